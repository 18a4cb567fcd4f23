#pragma once

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "json_util.h"

class FirstFrame;

// An entry of the branch selector's menu.
struct BranchMenuEntry
{
    Q_GADGET
    QML_VALUE_TYPE(branchMenuEntry)
    Q_PROPERTY(QVariant id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool chosen MEMBER chosen)

public:
    QVariant id;   // the branch id (an integer), null for every branch
    QString label; // "🏢 Bütün filiallar", or "🏬 " and the branch's name
    QString name;  // the label without its emoji: what a screen reader reads
    bool chosen = false; // the branch worked in

    bool operator==(const BranchMenuEntry &) const = default;
};

// One navigation entry of the home frame.
struct NavEntry
{
    QString label;
    QString icon;         // while not chosen
    QString selectedIcon; // while chosen
    QString page;         // the QML type of the entry's page, a file of src/screens/
    // The page's key with the branch worked in: a page with a prefix is made
    // anew when the branch changes; one without is made once, whatever the
    // branch.
    QString prefix;
    QString title;
    QString subtitle;
};

// The entries in order, for the side panel, the bottom bar and the page stack.
// An entry's page exists once it is "made": the chosen one at once, the others
// after the frame's first frame, one after another.
class NavEntryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        LabelRole = Qt::UserRole + 1,
        IconRole,
        SelectedIconRole,
        PageRole,
        IdentityRole,
        TitleRole,
        SubtitleRole,
        PageUrlRole,
        MadeRole
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<NavEntry> &entries() const { return m_entries; }
    // Replaces the entries: rows that leave are removed and new ones inserted,
    // so the rows that stay keep their delegates.
    void update(const QList<NavEntry> &entries, const QString &branchKey);
    QString identity(int row) const;

    bool made(int row) const;
    // Lets the row's page be made; a page once made stays made, whatever the rebuilds.
    void make(int row);
    // The first row whose page is not made yet, or -1.
    int firstUnmade() const;

private:
    QList<NavEntry> m_entries;
    QString m_branchKey;
    QSet<QString> m_made; // by page
};

// The home frame: which entries the user gets, the chosen one, the branch
// selector, the shortcuts' actions and sign-out.
class HomeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavEntryModel *entries READ entries CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    Q_PROPERTY(bool branchSelectorShown READ branchSelectorShown NOTIFY changed)
    Q_PROPERTY(QString branchLabel READ branchLabel NOTIFY changed)
    Q_PROPERTY(QList<BranchMenuEntry> branchMenu READ branchMenu NOTIFY changed)
    Q_PROPERTY(int branchMenuIndex READ branchMenuIndex NOTIFY changed)
    Q_PROPERTY(bool canCreateContract READ canCreateContract NOTIFY changed)

public:
    explicit HomeState(QObject *parent = nullptr);

    NavEntryModel *entries() { return &m_model; }
    int currentIndex() const;
    QString title() const;
    QString subtitle() const;
    QString userName() const;
    QString initial() const;
    bool branchSelectorShown() const;
    QString branchLabel() const;
    // Every branch first, then the branches offered, in the list's order.
    QList<BranchMenuEntry> branchMenu() const;
    // The position of the chosen entry in branchMenu (the menu opens on it).
    int branchMenuIndex() const;
    bool canCreateContract() const;

    // The frame was shown for the first time.
    Q_INVOKABLE void start();
    // The pages not shown are made once the first frame of the frame's view
    // (the item the state sits in) is on screen.
    Q_INVOKABLE void makePagesAfterFirstFrame();
    // From now on the pages not made yet are made in order, each once the one
    // before it is ready.
    Q_INVOKABLE void firstFrameShown();
    // The page of this position finished loading (or failed to).
    Q_INVOKABLE void pageReady(int position);
    // The shell's selection (and the shortcuts, through nav()).
    Q_INVOKABLE void select(int position);
    Q_INVOKABLE void nav(int position);
    // The dashboard's callback: an entry by its label, nothing when absent.
    Q_INVOKABLE void navByLabel(const QString &label);
    // A branch id, or null for every branch.
    Q_INVOKABLE void chooseBranch(const QVariant &id);
    Q_INVOKABLE void logout();
    Q_INVOKABLE void syncNow();
    // The frame's shortcuts: Ctrl+1..9 the first to ninth entry, Ctrl+N a new
    // contract (when allowed), Esc back to the first entry; the entry they
    // show takes the focus into its page. True when handled.
    Q_INVOKABLE bool handleKey(int key, int modifiers);

    // The entries of a user, in order (a plain function of the gates).
    static QList<NavEntry> entriesFor();
    static QString greetingName(const QString &name);
    // The file of a page named by its QML type (ScreenRegistry); empty when
    // there is none.
    static QUrl pageSource(const QString &page);
    // The page the frame shows first (its first entry's), made with the frame.
    static QUrl firstPageSource();

    QCoro::Task<> loadBranches();
    QCoro::Task<> logoutTask();

Q_SIGNALS:
    void changed();
    // Sign-out finished while the frame was shown: the sign-in page takes its place.
    void loggedOut();
    // Ctrl+N: the new-contract form over the frame.
    void newContractRequested();
    // A shortcut chose the entry now shown: its page takes the focus.
    void pageFocusWanted();

private:
    void rebuild();
    void makeNextPage();
    // A branch the selector offers: one of the list, active.
    bool isChoice(qint64 id) const;

    NavEntryModel m_model;
    int m_index = 0;
    QString m_chosen; // the page of the entry last chosen, followed through rebuilds
    json::array m_branches;
    bool m_pagesFollow = false;  // after the first frame
    QString m_pending;           // the page being made in the background
    FirstFrame *m_firstFrame; // tells when the frame's first frame is on screen
};
