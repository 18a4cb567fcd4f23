#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include "json_util.h"

// Settings of the installation (not of the user): the server's base URL, the
// update server's address and the few other values an installer may set.
// Compile-time defaults, overridden by installation.json (see defaultFile()).
namespace Installation {

struct Settings
{
    QString apiBaseUrl;    // ends in /api/v1
    QString updateBaseUrl; // the update server's address
    json::object values;   // every key of the file, for the other settings
    QStringList problems;  // what the last load refused, one line each
};

const Settings &settings();

// The file is read only when it is a regular file of at most this size.
constexpr qint64 maxFileBytes = 64 * 1024;

// Reads the file when it exists. A file that cannot be read, or a value that
// is not acceptable, is refused; a build without a server address of its own
// also refuses a missing file, or one that names no api_base_url, since the
// program would talk to no server. Each is refused (the default stays) and reported in the
// answer, one line per problem, in the words the start-up dialog shows; the
// same lines stay in settings().problems.
QStringList load(const QString &file);
// The file beside the running program when there is one (a build folder:
// ./run writes it there), else the system's file (an installed program:
// /etc/varnel-rorozuv/installation.json on Linux; Windows has none, the
// file beside the program is the only one).
QString defaultFile();
// The same choice for a program in `programDir`; `systemFile` may be empty.
QString fileFor(const QString &programDir, const QString &systemFile);
// The system's file, or nothing where there is none.
QString systemFile();

// A text setting of the file, or the fallback.
QString value(std::string_view key, const QString &fallback);

// Plain http only for loopback hosts; anything else must be https.
bool acceptableServerUrl(const QUrl &url);
// Why a server address is refused, or nothing when it is acceptable: https
// (or http to this computer), no user name or password, no query and no
// fragment, and, when `path` is given, exactly that path.
QString refusal(const QString &address, const QString &path = {});

// Tests point the program at their fake server.
void setForTesting(const Settings &s);

} // namespace Installation
