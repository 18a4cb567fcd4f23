#pragma once

#include <QString>
#include <QUrl>

#include "json_util.h"

// Settings of the installation (not of the user): the server's base URL, the
// update server's address and the few other values an installer may set.
// Compile-time defaults, overridden by installation.json beside the program.
namespace Installation {

struct Settings
{
    QString apiBaseUrl;    // ends in /api/v1
    QString updateBaseUrl; // the update server's address
    json::object values;   // every key of the file, for the other settings
};

const Settings &settings();

// Reads the file when it exists. A value that is not acceptable is ignored and
// reported in the answer (one line per problem); the default stays.
QStringList load(const QString &file);
// The file beside the running program.
QString defaultFile();

// A text setting of the file, or the fallback.
QString value(std::string_view key, const QString &fallback);

// Plain http only for loopback hosts; anything else must be https.
bool acceptableServerUrl(const QUrl &url);

// Tests point the program at their fake server.
void setForTesting(const Settings &s);

} // namespace Installation
