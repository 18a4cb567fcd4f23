/*
 * Builds the table of payment kinds on the first call and hands out the same list afterwards. Rows
 * keep their order: the first quickCount, interest and partial, make up the quick payment.
 */
#include "payment_types.h"

const QList<PaymentType> &PaymentType::all()
{
    static const QList<PaymentType> types {
        {QStringLiteral("interest"), QStringLiteral("Aylıq ödəniş"), QStringLiteral("Aylıq ödəniş")},
        {QStringLiteral("partial"), QStringLiteral("Qismən"), QStringLiteral("Qismən ödəniş")},
        {QStringLiteral("full"), QStringLiteral("Tam bağlama"), QStringLiteral("Tam bağlama")},
        {QStringLiteral("prolongation"), QStringLiteral("Uzatma"), QStringLiteral("Uzatma ödənişi")},
        {QStringLiteral("commission"), QStringLiteral("Komissiya"), QStringLiteral("Komissiya ödənişi")},
    };
    return types;
}
