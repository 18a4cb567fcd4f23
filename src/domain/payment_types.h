#pragma once

#include <QList>
#include <QString>

// The kinds of a contract's payment: the key the server takes (`type`) and
// the name shown for it, in the order the payment forms offer them. The
// payment page offers them all, the contract page's quick payment the first
// two.
struct PaymentType
{
    QString key;
    QString label;
    // What a payment of the kind is called where the changes are listed
    // (the queue, the refused ones): "Qismən ödəniş".
    QString change;

    static const QList<PaymentType> &all();
    // How many of them the quick payment offers (the monthly and the partial).
    static constexpr int quickCount = 2;
};
