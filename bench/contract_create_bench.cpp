// The new-contract form with 20 pledges: one keystroke in a pledge field, in
// the credit and in the term recomputes the live calculation (the pledges'
// total value, the loan arithmetic, the nine figures and the schedule rows),
// on the state alone and on the screen with its bindings.
#include <QElapsedTimer>
#include <QQuickItem>
#include <algorithm>
#include <cstdio>

#include "bench_util.h"
#include "api.h"
#include "api_fixture.h"
#include "contract_create_state.h"
#include "qml_harness.h"
#include "test_env.h"

using namespace Bench;

namespace {

// Both the filling and the typing depend on this number: typeInto picks its pledge by counting
// back from it.
constexpr int pledges = 20;

// Must run before a state or screen is created, as these are the lists they load at the start.
void serve(ApiFixture &fx)
{
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/customers"), 200,
        Json::parse(R"({"data":[{"id":1,"full_name":"Əhmədova Aysel","fin":"53K0P9Q"}]})"));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/gold-prices"), 200,
        Json::parse(R"({"data":[{"karat":585,"price_per_gram":83.3},{"karat":750,"price_per_gram":106.8}]})"));
    fx.server.reply(QStringLiteral("GET"), QStringLiteral("/api/v1/appraisers"), 200,
        Json::parse(R"({"data":[{"id":5,"name":"Səbinə Rzayeva"}]})"));
}

// Fills the form: 20 pledges, every fourth a vehicle, and a 12-month credit.
void fill(ContractCreateState &s)
{
    // Starts from the count already there, so pledges the new form brings along are kept and only
    // the missing ones are added.
    for (int i = s.pledges()->count(); i < pledges; ++i)
        s.pledges()->append();
    for (int i = 0; i < pledges; ++i) {
        PledgeForm *f = s.pledges()->at(i);
        // Rows 3, 7, 11, 15 and 19 become vehicles, with market values from 3300 to 4900. The
        // other fifteen get weights, from 5 in row 0 to 23 in row 18.
        if (i % 4 == 3) {
            f->chooseCategory(1);
            f->setMarketValue(QString::number(3000 + i * 100));
            f->setAttribute(QStringLiteral("brand"), QStringLiteral("Toyota"));
        } else {
            f->setTotalWeight(QString::number(5 + i));
            // Written with a decimal comma, as the weights typed below are.
            f->setStoneWeight(QStringLiteral("0,5"));
        }
    }
    s.terms()->setTerm(QStringLiteral("12"));
    s.terms()->setCredit(QStringLiteral("5000"));
}

// The keystrokes: typing a weight into the last pledge, then a credit, then a term.
void typeInto(ContractCreateState &s, Stats &pledge, Stats &credit, Stats &term, const std::function<void()> &after)
{
    // Index 18, the last pledge with a weight field: index 19 is a vehicle, because 19 % 4 is 3.
    // With another number of pledges, check that this index still avoids the vehicles.
    PledgeForm *last = s.pledges()->at(pledges - 2);
    for (const char *text : {"1", "12", "12,", "12,5", "12,", "12", "1", ""}) {
        QElapsedTimer t;
        t.start();
        last->setTotalWeight(QString::fromLatin1(text));
        // The time is taken as soon as the setter returns, so it holds only the work done within
        // the call. What after() does is left out.
        pledge.add(ms(t));
        after();
    }
    // Types and deletes an amount, then jumps from 6 to 5000, the credit that fill() set, so the
    // next round begins with the same credit.
    for (const char *text : {"6", "60", "600", "6000", "600", "60", "6", "5000"}) {
        QElapsedTimer t;
        t.start();
        s.terms()->setCredit(QString::fromLatin1(text));
        credit.add(ms(t));
        after();
    }
    // Passes through an empty term on the way and ends on 12, again the value from fill().
    for (const char *text : {"2", "24", "2", "", "1", "12"}) {
        QElapsedTimer t;
        t.start();
        s.terms()->setTerm(QString::fromLatin1(text));
        term.add(ms(t));
        after();
    }
}

// Callers pad the label to six characters ("state " and "screen") so that the two reports line up.
void report(const char *what, Stats &pledge, Stats &credit, Stats &term)
{
    std::printf("%s, pledge field: median %7.3f ms  max %7.3f ms  (limit 2 ms)\n", what, pledge.median(), pledge.max());
    std::printf("%s, credit:       median %7.3f ms  max %7.3f ms\n", what, credit.median(), credit.max());
    std::printf("%s, term:         median %7.3f ms  max %7.3f ms\n", what, term.median(), term.max());
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnv::prepare();
    QApplication app(argc, argv);
    TestEnv::afterApp();
    ApiFixture fx;
    fx.reset(std::chrono::seconds(15));
    fx.signIn(ApiFixture::user());
    serve(fx);

    {
        ContractCreateState s;
        // Filling waits for the lists, so that their arrival does not fall into a timed keystroke.
        // Each pass handles events for at most about 5 ms before looking again.
        while (s.loading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        fill(s);
        Stats pledge, credit, term, warmUp;
        // One untimed round first: all three kinds of keystroke go into a single Stats that is
        // never printed.
        typeInto(s, warmUp, warmUp, warmUp, [] {});
        for (int round = 0; round < 20; ++round)
            typeInto(s, pledge, credit, term, [] {});
        // Twenty rounds give 160 timings each for the pledge and the credit, and 120 for the term.
        report("state ", pledge, credit, term);
    }

    {
        QmlHarness h;
        QObject *screen = h.create(QStringLiteral("ContractCreateScreen { anchors.fill: parent }"), 1280, 900);
        auto *s = screen ? qobject_cast<ContractCreateState *>(h.find(QStringLiteral("contractCreateState"))) : nullptr;
        // Also true when the screen itself was not created.
        if (!s) {
            std::printf("screen: did not load\n");
            return 0;
        }
        while (s->loading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        fill(*s);
        // Lets the screen take in the 20 filled pledges first; otherwise the first keystroke's
        // frame would carry that work.
        QCoreApplication::processEvents();
        Stats pledge, credit, term, frames, warmUp;
        typeInto(*s, warmUp, warmUp, warmUp, [] { QCoreApplication::processEvents(); });
        for (int round = 0; round < 5; ++round)
            typeInto(*s, pledge, credit, term, [&] {
                // Runs after each keystroke and times the event pass by itself, so the setter's
                // cost and the view's later work stay apart. The frames of all three fields go
                // into one Stats.
                QElapsedTimer t;
                t.start();
                QCoreApplication::processEvents();
                frames.add(ms(t));
            });
        report("screen", pledge, credit, term);
        std::printf("  then the view's next frame: median %7.3f ms  max %7.3f ms\n", frames.median(), frames.max());
    }
    return 0;
}
