// The branches against the local demo server: a branch added with its
// manager, whose sign-in then works, and its password changed only when typed.
#include <QSignalSpy>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "errors.h"
#include "qml_harness.h"
#include "branches_state.h"
#include "test_env.h"
#include "toast_queue.h"
#include "session.h"
#include "toasts.h"

namespace {

// Whether this e-mail and password sign in (the session is left signed in when they do).
bool signsIn(const QString &email, const QString &password)
{
    // Only an AppError counts as a refused sign-in; another exception goes on to the caller.
    try {
        await(Api::login(email, password));
        return true;
    } catch (const AppError &) {
        return false;
    }
}

// Finds the row by its name, so the test does not depend on where the server puts a new branch; -1
// when there is none.
int rowNamed(BranchesState &s, const QString &name)
{
    for (int i = 0; i < s.rows()->rowCount(); ++i)
        if (s.rows()->data(s.rows()->index(i), BranchRows::NameRole).toString() == name)
            return i;
    return -1;
}

} // namespace

// Follows one branch through the demo server, which keeps its data between requests: the owner
// adds it, its manager signs in, and two edits show when the password changes. The steps build on
// each other, and each sign-in replaces the session that later requests use.
class BranchesDemoTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

    void saveAndWait(BranchEditor &e, BranchesState &list)
    {
        QSignalSpy saved(&e, &BranchEditor::saved);
        // Toasts pile up over the test, so the wait is for one more than now.
        const qsizetype toasts = ToastQueue::instance()->posted().size();
        e.save();
        // A refused save posts a toast too, so the wait ends either way and the saved count then
        // tells which it was.
        QTRY_COMPARE(ToastQueue::instance()->posted().size(), toasts + 1);
        QCOMPARE(saved.size(), 1);
        // Saving reloads the list the editor was given; callers read its rows right after this.
        QTRY_VERIFY(!list.loading());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(demo.start()); }
    void newBranchManagerSignsIn();
};

void BranchesDemoTest::newBranchManagerSignsIn()
{
    fx.signInTo(demo, QStringLiteral("owner@varnel.az"));
    BranchesState list;
    QTRY_COMPARE(list.phase(), BranchesState::Shown);
    const int before = list.rows()->rowCount();
    QVERIFY(before >= 3);

    BranchEditor e;
    e.setList(&list);
    e.setProperty("name", QStringLiteral("Şəmkir filialı"));
    e.setProperty("city", QStringLiteral("Şəmkir"));
    e.setProperty("managerName", QStringLiteral("Vüsal Kərimov"));
    e.setProperty("managerEmail", QStringLiteral("semkir@varnel.az"));
    e.setPassword(QStringLiteral("semkir-2026"));
    saveAndWait(e, list);
    QCOMPARE(Toasts::last(), QStringLiteral("Filial əlavə edildi"));
    QCOMPARE(list.rows()->rowCount(), before + 1);
    const int row = rowNamed(list, QStringLiteral("Şəmkir filialı"));
    QVERIFY(row >= 0);
    QVERIFY(!list.rows()->data(list.rows()->index(row), BranchRows::CodeRole).toString().isEmpty());
    // The manager's account, made together with the branch, is its one member of staff.
    QCOMPARE(list.rows()->data(list.rows()->index(row), BranchRows::StaffRole).toString(), QStringLiteral("1 işçi"));
    // The branch never holds the password: it went to the manager's account.
    for (const auto &b : demo.collection("branches"))
        QVERIFY(!Json::write(b).contains(QStringLiteral("semkir-2026")));

    // The manager signs in, in the new branch.
    QVERIFY(signsIn(QStringLiteral("semkir@varnel.az"), QStringLiteral("semkir-2026")));
    // The session now belongs to the manager, so the owner has to sign in again before the next
    // edit.
    QCOMPARE(Json::text(*Session::user(), "role"), QStringLiteral("filial_muduru"));
    QCOMPARE(Json::text(*Json::get(*Session::user(), "branch"), "name"), QStringLiteral("Şəmkir filialı"));

    // Edited without a password: the sign-in stays; with one: only the new one works.
    fx.signInTo(demo, QStringLiteral("owner@varnel.az"));
    // A new list, loaded under the owner's new session, so the edit starts from what the server
    // stored.
    BranchesState again;
    QTRY_COMPARE(again.phase(), BranchesState::Shown);
    BranchEditor edit;
    edit.setList(&again);
    edit.editRow(rowNamed(again, QStringLiteral("Şəmkir filialı")));
    QCOMPARE(edit.property("managerEmail").toString(), QStringLiteral("semkir@varnel.az"));
    // Only the phone changes; setPassword is not called, so the request has no manager_password.
    edit.setProperty("managerPhone", QStringLiteral("050 111 22 33"));
    saveAndWait(edit, again);
    QCOMPARE(Toasts::last(), QStringLiteral("Filial yeniləndi"));
    QVERIFY(signsIn(QStringLiteral("semkir@varnel.az"), QStringLiteral("semkir-2026")));

    fx.signInTo(demo, QStringLiteral("owner@varnel.az"));
    BranchesState third;
    QTRY_COMPARE(third.phase(), BranchesState::Shown);
    BranchEditor change;
    change.setList(&third);
    change.editRow(rowNamed(third, QStringLiteral("Şəmkir filialı")));
    change.setPassword(QStringLiteral("yeni-parol-1"));
    saveAndWait(change, third);
    // The old password is tried first and the new one last, so the session ends up with the
    // manager, which the refused save below needs.
    QVERIFY(!signsIn(QStringLiteral("semkir@varnel.az"), QStringLiteral("semkir-2026")));
    QVERIFY(signsIn(QStringLiteral("semkir@varnel.az"), QStringLiteral("yeni-parol-1")));

    // A manager cannot add branches.
    BranchEditor refused;
    // With a name given, the editor's own check passes and the refusal comes from the server.
    refused.setProperty("name", QStringLiteral("Başqa"));
    refused.save();
    QTRY_VERIFY(!refused.saving());
    QCOMPARE(Toasts::last(), QStringLiteral("Exception: Bu əməliyyat üçün icazəniz yoxdur."));
}

VARNEL_TEST_MAIN(BranchesDemoTest)
#include "tst_branches_demo.moc"
