#include "save_dialog_state.h"

#include <QDir>
#include <QFileInfo>

#include "file_dialogs.h"

SaveDialogState::SaveDialogState(QObject *parent)
    : QObject(parent)
{
}

void SaveDialogState::setFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (clean == m_folder)
        return;
    m_folder = clean;
    list();
    setProblem(QString());
    Q_EMIT nameChanged(); // the path follows the folder
}

void SaveDialogState::setNameFilters(const QStringList &filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    list();
}

bool SaveDialogState::atRoot() const { return QDir(m_folder).isRoot(); }

void SaveDialogState::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    setProblem(QString());
    Q_EMIT nameChanged();
}

bool SaveDialogState::canSave() const { return !m_name.trimmed().isEmpty(); }

QString SaveDialogState::path() const { return FileDialogs::savePath(m_folder, m_name).value_or(QString()); }

QUrl SaveDialogState::fileUrl() const
{
    const QString p = path();
    return p.isEmpty() ? QUrl() : QUrl::fromLocalFile(p);
}

void SaveDialogState::propose(const QUrl &folder, const QUrl &file)
{
    if (folder.isLocalFile())
        setFolder(folder.toLocalFile());
    else if (file.isLocalFile())
        setFolder(QFileInfo(file.toLocalFile()).absolutePath());
    if (file.isLocalFile())
        setName(QFileInfo(file.toLocalFile()).fileName());
}

void SaveDialogState::up()
{
    QDir dir(m_folder);
    if (dir.cdUp())
        setFolder(dir.absolutePath());
}

void SaveDialogState::pick(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    const SaveDialogEntry entry = m_entries.at(index);
    if (entry.folder)
        setFolder(QDir(m_folder).filePath(entry.name));
    else
        setName(entry.name);
}

QString SaveDialogState::accept()
{
    const std::optional<QString> target = FileDialogs::savePath(m_folder, m_name);
    if (!target)
        return QString();
    const QFileInfo info(*target);
    if (info.isDir()) {
        // A folder typed as the name is opened, and the name emptied for
        // the file's own.
        setFolder(info.absoluteFilePath());
        setName(QString());
        return QString();
    }
    if (!info.absoluteDir().exists()) {
        setProblem(QStringLiteral("Qovluq tapılmadı: ") + QDir::toNativeSeparators(info.absolutePath()));
        return QString();
    }
    return *target;
}

void SaveDialogState::list()
{
    const QStringList patterns = FileDialogs::filterPatterns(m_filters);
    QList<SaveDialogEntry> entries;
    const QDir dir(m_folder);
    const auto add = [&entries](const QFileInfoList &infos, bool folder) {
        for (const QFileInfo &info : infos)
            entries.append(SaveDialogEntry {info.fileName(), folder});
    };
    add(dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware), true);
    add(dir.entryInfoList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware), false);
    m_entries = entries;
    Q_EMIT folderChanged();
}

void SaveDialogState::setProblem(const QString &problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    Q_EMIT problemChanged();
}
