#pragma once

#include <QQuickItem>
#include <QString>
#include <QtTest>

#include "contract_detail_state.h"
#include "json_util.h"
#include "lifecycle_forms.h"
#include "payment_accept_state.h"
#include "sent_moment.h"
#include "toast_queue.h"
#include "waits.h"

// Shared by the tests of the contract page's forms.
namespace FormFixtures {

inline json::value withData(const json::value &record) { return json::object {{"data", record}}; }

// Opens the form on the contract page's record, as the page opens it.
inline void openOn(ContractForm &form, ContractDetailState *page)
{
    form.setOpener(page);
    form.setContract(page->pageRecord());
}

// Presses the form's main button, whichever form of the contract page it is.
inline void submit(ContractForm *form)
{
    if (auto *q = qobject_cast<PaymentAcceptState *>(form))
        q->submit();
    else if (auto *e = qobject_cast<ExtensionForm *>(form))
        e->submit();
    else if (auto *a = qobject_cast<AuctionForm *>(form))
        a->submit();
    else if (auto *p = qobject_cast<ApprovalForm *>(form))
        p->submit();
    else if (auto *c = qobject_cast<FullCloseForm *>(form))
        c->submit();
}

// The body as sent equals the expected one: the same keys in the same order,
// each of the same kind and value (an integer is not a real). An expected
// `occurred_at` of "<made>" stands for the moment of a change made within the
// last minute.
inline QString bodyMismatch(const json::value &body, const QString &expected)
{
    const json::value sent = SentMoment::checked(body, QDateTime::currentDateTime().addSecs(-60));
    const json::value want = Json::parse(expected);
    if (!sent.is_object() || !want.is_object())
        return QStringLiteral("not an object");
    QStringList got, wanted;
    for (const auto &kv : sent.as_object())
        got << Json::str(kv.key());
    for (const auto &kv : want.as_object())
        wanted << Json::str(kv.key());
    if (got != wanted)
        return got.join(',') + QStringLiteral(" != ") + wanted.join(',');
    if (sent != want)
        return Json::write(sent) + QStringLiteral(" != ") + expected;
    return {};
}

// Whether a picture under the item is still being read.
inline bool picturesLoading(QQuickItem *root)
{
    if (!root)
        return false;
    if (root->inherits("QQuickImageBase") && root->property("status").toInt() == 2 /* Image.Loading */)
        return true;
    for (QQuickItem *child : root->childItems())
        if (picturesLoading(child))
            return true;
    return false;
}

// For QTRY_VERIFY: whether the item stays where it is (the page's photo and
// pledge pictures load after the page and move what lies below them), so
// that a click lands on it: no picture of the window is being read, and the
// item has not moved over the window's next frame.
inline bool settled(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->window())
        return false;
    if (picturesLoading(item->window()->contentItem()))
        return false;
    const QPointF before = item->mapToScene(QPointF(0, 0));
    if (!Waits::nextFrame(item->window(), 2000))
        return false;
    return item->isVisible() && item->mapToScene(QPointF(0, 0)) == before
        && !picturesLoading(item->window()->contentItem());
}

} // namespace FormFixtures

#define COMPARE_BODY(sent, expected)                                                                                   \
    do {                                                                                                               \
        const QString mismatch = FormFixtures::bodyMismatch((sent), (expected));                                       \
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));                                                            \
    } while (false)
