#include "payment_types.h"

const QList<PaymentType> &PaymentType::all()
{
    static const QList<PaymentType> types {
        {QStringLiteral("interest"), QStringLiteral("Aylıq ödəniş")},
        {QStringLiteral("partial"), QStringLiteral("Qismən")},
        {QStringLiteral("full"), QStringLiteral("Tam bağlama")},
        {QStringLiteral("prolongation"), QStringLiteral("Uzatma")},
        {QStringLiteral("commission"), QStringLiteral("Komissiya")},
    };
    return types;
}
