/*
 * Makes paths first and then tightens their modes through one shared step, chmodIfOwn. A mode
 * change that is skipped or fails is not reported, so true from makeFolder() or createFile() says
 * that the path is there, not that it is private.
 */
#include "private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void chmodIfOwn(const QString &path, mode_t mode)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st
    { };
    // lstat looks at a link itself, so links and paths of another user keep their mode.
    if (::lstat(p.constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::getuid())
        return;
    if ((st.st_mode & 07777) != mode)
        ::chmod(p.constData(), mode);
}

} // namespace

namespace PrivateFiles {

bool makeFolder(const QString &path)
{
    const QFileInfo info(path);
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(path))
        return false;
    chmodIfOwn(path, 0700);
    if (QFileInfo(parent).fileName() == QCoreApplication::organizationName())
        chmodIfOwn(parent, 0700);
    return true;
}

bool createFile(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    // Without O_TRUNC an existing file keeps its contents; 0600 applies only to a new one, hence
    // the chmodIfOwn below.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    chmodIfOwn(path, 0600);
    return true;
}

void restrictFile(const QString &path) { chmodIfOwn(path, 0600); }

void makeSettingsPrivate(const QString &fileName)
{
    // The store writes through a temporary file that takes the mode of the
    // file it replaces, so a private file stays private.
    if (makeFolder(QFileInfo(fileName).absolutePath()))
        createFile(fileName);
}

} // namespace PrivateFiles
