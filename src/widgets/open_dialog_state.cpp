/*
 * Lists one folder at a time and keeps which of its files are chosen. Presses work out a new set
 * of rows and hand it to setChosen(), which stores it, marks the model's entries and signals the
 * change. The choice and the anchor are row numbers of the present listing, so list() drops both
 * whenever it reads the folder again. Paths and addresses are built from those rows when asked
 * for.
 */
#include "open_dialog_state.h"

#include <QDir>
#include <QGuiApplication>
#include <algorithm>

#include "file_dialogs.h"

int FolderEntries::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }

QVariant FolderEntries::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    switch (role) {
    case NameRole:
        return e.name;
    case FolderRole:
        return e.folder;
    case ChosenRole:
        return e.chosen;
    default:
        return {};
    }
}

QHash<int, QByteArray> FolderEntries::roleNames() const
{
    return {{NameRole, "name"}, {FolderRole, "folder"}, {ChosenRole, "chosen"}};
}

void FolderEntries::reset(QList<Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void FolderEntries::choose(const QList<int> &rows)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const bool chosen = rows.contains(i);
        // Only rows whose mark differs are signalled, so a view updates those entries and isn't
        // reset by a press.
        if (m_entries[i].chosen == chosen)
            continue;
        m_entries[i].chosen = chosen;
        const QModelIndex at = index(i);
        Q_EMIT dataChanged(at, at, {ChosenRole});
    }
}

OpenDialogState::OpenDialogState(QObject *parent) : QObject(parent) { }

void OpenDialogState::setFolder(const QString &folder)
{
    // One spelling for each path, so that the comparison below works: "/a/b/../c" becomes "/a/c".
    // Links are not resolved.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (clean == m_folder)
        return;
    m_folder = clean;
    list();
}

void OpenDialogState::setNameFilters(const QStringList &filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    // Filters set before there is a folder are only kept; the first setFolder() lists with them.
    if (!m_folder.isEmpty())
        list();
}

bool OpenDialogState::atRoot() const { return QDir(m_folder).isRoot(); }

QStringList OpenDialogState::chosenPaths() const
{
    QStringList paths;
    const QDir dir(m_folder);
    // The rows are valid here because a new listing clears m_chosen, and they are ascending, which
    // gives the folder's order.
    for (int row : m_chosen)
        paths << dir.filePath(m_entries.entries().at(row).name);
    return paths;
}

QList<QUrl> OpenDialogState::chosenUrls() const
{
    QList<QUrl> urls;
    for (const QString &path : chosenPaths())
        urls << QUrl::fromLocalFile(path);
    return urls;
}

void OpenDialogState::propose(const QUrl &folder)
{
    if (folder.isLocalFile())
        setFolder(folder.toLocalFile());
}

void OpenDialogState::up()
{
    QDir dir(m_folder);
    // At the root cdUp() fails and the folder stays as it is.
    if (dir.cdUp())
        setFolder(dir.absolutePath());
}

bool OpenDialogState::isFile(int row) const
{
    return row >= 0 && row < m_entries.entries().size() && !m_entries.entries().at(row).folder;
}

void OpenDialogState::press(int row) { pressWith(row, int(QGuiApplication::keyboardModifiers())); }

void OpenDialogState::pressWith(int row, int modifiers)
{
    const auto &entries = m_entries.entries();
    if (row < 0 || row >= entries.size())
        return;
    const auto mods = Qt::KeyboardModifiers(modifiers);
    const bool control = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (entries.at(row).folder) {
        // A folder is opened by a press of its own; one with Ctrl or Shift
        // held belongs to a choice being made, and folders are not chosen.
        if (!control && !shift)
            setFolder(QDir(m_folder).filePath(entries.at(row).name));
        // Once the folder was opened, `entries` refers to the new listing and `row` no longer
        // means the entry pressed, so nothing may follow.
        return;
    }
    // Ctrl starts from the present choice; without it the press replaces the choice.
    QList<int> rows = control ? m_chosen : QList<int>();
    // The anchor may lie on either side: anchor 5 and a press on 3 give 3, 4 and 5. It isn't
    // moved, so a Shift press on 7 next gives 5 to 7. With no anchor yet (-1), the press is
    // handled as one without Shift.
    if (shift && isFile(m_anchor)) {
        for (int i = std::min(m_anchor, row); i <= std::max(m_anchor, row); ++i)
            if (isFile(i) && !rows.contains(i))
                rows << i;
    } else if (control && rows.contains(row)) {
        rows.removeOne(row);
        m_anchor = row;
    } else {
        rows << row;
        m_anchor = row;
    }
    setChosen(rows);
}

// Being a file isn't enough: one that a Ctrl press has just taken out of the choice answers false.
bool OpenDialogState::activate(int row) const { return isFile(row) && m_chosen.contains(row); }

void OpenDialogState::chooseAll()
{
    QList<int> rows;
    for (int i = 0; i < m_entries.entries().size(); ++i)
        if (isFile(i))
            rows << i;
    setChosen(rows);
}

void OpenDialogState::setChosen(QList<int> rows)
{
    // Sorted so that the same files pressed in another order compare equal: 4 then 2 is kept as 2,
    // 4.
    std::sort(rows.begin(), rows.end());
    if (rows == m_chosen)
        return;
    m_chosen = rows;
    // The marks are set before the signal, so a listener finds the entries and the choice in
    // agreement.
    m_entries.choose(m_chosen);
    Q_EMIT choiceChanged();
}

void OpenDialogState::list()
{
    const QDir dir(m_folder);
    const auto order = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;
    QList<FolderEntries::Entry> entries;
    // Folders are read without the name filters, so that the user can go into one whatever the
    // filters let through.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, order))
        entries.append({info.fileName(), true, false});
    for (const QFileInfo &info : dir.entryInfoList(FileDialogs::filterPatterns(m_filters), QDir::Files, order))
        entries.append({info.fileName(), false, false});
    // These rows belong to the old listing; kept, they would point at other files or past the end
    // of the new one.
    m_chosen.clear();
    m_anchor = -1;
    m_entries.reset(std::move(entries));
    Q_EMIT folderChanged();
    Q_EMIT choiceChanged();
}
