#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "field_refusal.h"
#include "json_util.h"

class ContractTerms;

// What the new-contract form and the correction of a contract share: the act
// number and the two dates, their checks in the order both forms make them,
// and the fields of the request body made from them, the terms and the
// appraiser's name.
struct ContractFields
{
    QString act;
    QDate start = today();
    QDate firstPayment = firstOfNextMonth(start);

    // A date picked in one of the two boxes (year-month-day); false when it
    // does not read. A contract date past the first payment date moves the
    // first payment date to the first day of the following month.
    bool pickStart(const QString &date);
    bool pickFirstPayment(const QString &date);

    // The first failed check of the act, the appraiser, the dates and the
    // terms, or none.
    std::optional<FieldRefusal> check(const QString &appraiserName, const ContractTerms &terms) const;

    // The body's fields from "credit_amount" to "first_payment_date", in the
    // order sent; the currency follows the rate where the form sends it.
    void writeBody(json::object &o, const ContractTerms &terms, json::value realAmount,
        const std::optional<QString> &currency, const QString &appraiserName) const;

    // Year-month-day, as the boxes, the requests and the preview write dates.
    static QString dateText(const QDate &d);
    // The first day of the month after the date's month.
    static QDate firstOfNextMonth(const QDate &d);
    // The range the date boxes offer.
    static QString firstSelectableDate();
    static QString lastSelectableDate();

    // The day the forms count from: today unless a test sets it before the
    // form is made.
    static QDate today();
    static std::optional<QDate> todayForTesting();
    static void setTodayForTesting(std::optional<QDate> today);
};
