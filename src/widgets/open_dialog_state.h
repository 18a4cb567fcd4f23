#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The entries of the folder an open dialog shows: its folders first, then
// the files the name filters let through, each marked while it is chosen.
class FolderEntries : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { NameRole = Qt::UserRole + 1, FolderRole, ChosenRole };

    struct Entry
    {
        QString name;
        bool folder = false;
        bool chosen = false;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Entry> &entries() const { return m_entries; }
    void reset(QList<Entry> entries);
    // Marks the rows of `rows` chosen and every other row not.
    void choose(const QList<int> &rows);

private:
    QList<Entry> m_entries;
};

// The program's own dialog that opens several files (OpenFilesDialog.qml),
// where the system has no native one: the folder shown with a way up and its
// entries, of which the user chooses files as in a desktop's file manager.
// A press on a file chooses it alone, with Ctrl added to the choice or taken
// out of it again, with Shift the files from the last one pressed to it
// (with Ctrl+Shift those too); Ctrl+A takes every file of the folder. A
// press on a folder opens it. Space and Return on a focused entry press it,
// with the modifiers held.
class OpenDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY folderChanged)
    Q_PROPERTY(FolderEntries *entries READ entries CONSTANT)
    Q_PROPERTY(bool atRoot READ atRoot NOTIFY folderChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY folderChanged)
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY choiceChanged)
    // The chosen files' addresses, in the folder's order.
    Q_PROPERTY(QList<QUrl> chosenUrls READ chosenUrls NOTIFY choiceChanged)

public:
    explicit OpenDialogState(QObject *parent = nullptr);

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QStringList nameFilters() const { return m_filters; }
    void setNameFilters(const QStringList &filters);
    FolderEntries *entries() { return &m_entries; }
    bool atRoot() const;
    QUrl folderUrl() const { return QUrl::fromLocalFile(m_folder); }
    int chosenCount() const { return int(m_chosen.size()); }
    QList<QUrl> chosenUrls() const;
    // The chosen files' paths, in the folder's order.
    QStringList chosenPaths() const;

    // The folder the dialog starts in.
    Q_INVOKABLE void propose(const QUrl &folder);
    Q_INVOKABLE void up();
    // An entry pressed, with the keyboard's modifiers held now.
    Q_INVOKABLE void press(int row);
    // The same with these modifiers (Qt::KeyboardModifiers).
    Q_INVOKABLE void pressWith(int row, int modifiers);
    // A double press on an entry: true when it was on a chosen file, which
    // opens the choice.
    Q_INVOKABLE bool activate(int row) const;
    // Ctrl+A: every file of the folder.
    Q_INVOKABLE void chooseAll();

Q_SIGNALS:
    void folderChanged();
    void choiceChanged();

private:
    void list();
    bool isFile(int row) const;
    void setChosen(QList<int> rows);

    QString m_folder;
    QStringList m_filters;
    FolderEntries m_entries;
    QList<int> m_chosen; // rows, ascending
    int m_anchor = -1;   // the file pressed last without Shift
};
