#include "contract_terms.h"

#include "amount_sync.h"
#include "readers.h"
#include "theme.h"

using namespace AmountSync;

ContractTerms::ContractTerms(QObject *parent)
    : QObject(parent), m_drivenCaptionLead(QStringLiteral("Ayırılan kredit avtomatik yenilənir"))
{ }

void ContractTerms::setCredit(const QString &text)
{
    if (text == m_credit)
        return;
    m_credit = text;
    // Typed by the user, not written by the synchronisation: the credit drives.
    m_creditWorkedOut = m_syncing;
    if (!m_syncing)
        m_realDriven = false;
    syncRealFromCredit();
    notify();
}

void ContractTerms::setTerm(const QString &text)
{
    if (text == m_term)
        return;
    m_term = text;
    Q_EMIT changed();
}

void ContractTerms::setRate(const QString &text)
{
    if (text == m_rate)
        return;
    m_rate = text;
    Q_EMIT changed();
}

void ContractTerms::setCommission(const QString &text)
{
    if (text == m_commission)
        return;
    m_commission = text;
    reapplySync();
    notify();
}

void ContractTerms::setCommissionType(const QString &type)
{
    if (type != QLatin1String("fixed") && type != QLatin1String("percent"))
        return;
    if (type == m_commissionType)
        return;
    m_commissionType = type;
    if (m_reapplyOnModeSwitch)
        reapplySync();
    notify();
}

void ContractTerms::setAppraiserFee(const QString &text)
{
    if (text == m_appraiserFee)
        return;
    m_appraiserFee = text;
    reapplySync();
    notify();
}

void ContractTerms::setPenalty(const QString &text)
{
    if (text == m_penalty)
        return;
    m_penalty = text;
    Q_EMIT changed();
}

void ContractTerms::setGrace(const QString &text)
{
    if (text == m_grace)
        return;
    m_grace = text;
    Q_EMIT changed();
}

void ContractTerms::setCurrency(const QString &currency)
{
    const QString c = currency.isEmpty() ? QStringLiteral("AZN") : currency;
    if (!currencies().contains(c) || c == m_currency)
        return;
    m_currency = c;
    Q_EMIT changed();
}

void ContractTerms::setReal(const QString &text)
{
    if (text == m_real)
        return;
    m_real = text;
    m_realWorkedOut = m_syncing;
    if (!m_syncing)
        m_realDriven = true;
    syncCreditFromReal();
    notify();
}

void ContractTerms::notify()
{
    // A field written by the synchronisation is told with the change that
    // started it, once.
    if (!m_syncing)
        Q_EMIT changed();
}

void ContractTerms::writeReal(const QString &text) { setReal(text); }
void ContractTerms::writeCredit(const QString &text) { setCredit(text); }

void ContractTerms::setRealDriven(bool realDriven)
{
    if (realDriven == m_realDriven)
        return;
    m_realDriven = realDriven;
    Q_EMIT changed();
}

void ContractTerms::fillStored(const Stored &stored)
{
    m_credit = stored.credit;
    m_term = stored.term;
    m_rate = stored.rate;
    m_real = stored.real;
    m_commission = stored.commission;
    m_appraiserFee = stored.appraiserFee;
    m_penalty = stored.penalty;
    m_grace = stored.grace;
    m_realDriven = false; // the stored credit, until the user types an amount
    m_creditWorkedOut = m_realWorkedOut = false;
    Q_EMIT changed();
}

void ContractTerms::setDrivenCaptionLead(const QString &lead)
{
    m_drivenCaptionLead = lead;
    Q_EMIT changed();
}

void ContractTerms::syncRealFromCredit()
{
    if (m_syncing || m_realDriven)
        return;
    // A refused percent gives no amount handed out: one the synchronisation
    // wrote is emptied (it came from a percent no longer typed); one typed
    // or stored stays as it is. The figures say "—".
    const bool refused = commissionInvalid();
    if (refused && !m_realWorkedOut)
        return;
    m_syncing = true;
    writeReal(refused ? QString()
                      : AmountSync::syncRealFromCredit(m_credit, m_commission, m_commissionType, m_appraiserFee));
    m_syncing = false;
}

void ContractTerms::syncCreditFromReal()
{
    if (m_syncing || !m_realDriven)
        return;
    const std::optional<QString> credit
        = AmountSync::syncCreditFromReal(m_real, m_commission, m_commissionType, m_appraiserFee);
    // No credit leaves this amount after a percent of 100 or more: a credit
    // the synchronisation wrote is emptied rather than keep one worked out
    // from a percent no longer typed; a credit typed or stored stays as it
    // is. The figures worked out from it say "—" until the percent is
    // corrected.
    if (!credit && !m_creditWorkedOut)
        return;
    m_syncing = true;
    writeCredit(credit.value_or(QString()));
    m_syncing = false;
}

void ContractTerms::reapplySync()
{
    if (m_syncing)
        return;
    if (m_realDriven)
        syncCreditFromReal();
    else
        syncRealFromCredit();
}

QString ContractTerms::commissionLabel() const
{
    return isPercent(m_commissionType) ? QStringLiteral("Komissiya %") : QStringLiteral("Komissiya ₼");
}

bool ContractTerms::commissionInvalid() const
{
    return AmountSync::commissionTooHigh(readAmount(m_commission), isPercent(m_commissionType));
}

QString ContractTerms::commissionMessage() const
{
    return commissionInvalid() ? QStringLiteral("Komissiya faizi 100-dən az olmalıdır") : QString();
}

QString ContractTerms::realCaption() const
{
    // No figure of a refused percent; the field says why under it.
    if (commissionInvalid())
        return {};
    const QString commission = money(commissionAmount()), fee = money(appraiserFeeAmount());
    if (m_realDriven)
        return m_drivenCaptionLead + QStringLiteral(" · komissiya (") + commission + QStringLiteral(") + zərgər (")
            + fee + QStringLiteral(")");
    return QStringLiteral("Kredit − komissiya (") + commission + QStringLiteral(") − zərgər (") + fee
        + QStringLiteral(")");
}

QStringList ContractTerms::currencies()
{
    return {QStringLiteral("AZN"), QStringLiteral("USD"), QStringLiteral("EUR")};
}

QList<Choice> ContractTerms::currencyOptions()
{
    QList<Choice> out;
    for (const QString &c : currencies())
        out.append({c, c});
    return out;
}

void ContractTerms::chooseCurrency(int index)
{
    const QStringList all = currencies();
    setCurrency(index >= 0 && index < all.size() ? all.at(index) : QString());
}

double ContractTerms::creditAmount() const { return readAmount(m_credit); }
double ContractTerms::commissionAmount() const
{
    return AmountSync::commissionAmount(m_commission, m_credit, m_commissionType);
}
double ContractTerms::appraiserFeeAmount() const { return readAmount(m_appraiserFee); }

double ContractTerms::netDisbursed() const
{
    const double r = readAmount(m_real);
    return r < 0 ? 0 : r;
}

int ContractTerms::previewTermMonths() const
{
    const std::optional<qint64> t = readWhole(m_term);
    // A term beyond what a schedule is built for gives no schedule either way.
    if (!t || *t < 0)
        return 0;
    return int(std::min<qint64>(*t, maxTermMonths + 1));
}

double ContractTerms::annualRate() const { return m_rate.trimmed().isEmpty() ? 45 : readAmount(m_rate); }

json::value ContractTerms::annualRateValue() const
{
    if (m_rate.trimmed().isEmpty())
        return json::value(std::int64_t(45));
    return json::value(readAmount(m_rate));
}

double ContractTerms::dailyPenaltyRate() const { return readAmount(m_penalty); }

int ContractTerms::termMonths() const
{
    const std::optional<qint64> t = readWhole(m_term);
    return t && *t >= 1 && *t <= maxTermMonths ? int(*t) : 1;
}

qint64 ContractTerms::graceMonths() const { return readWhole(m_grace).value_or(0); }

std::optional<FieldRefusal> ContractTerms::check() const
{
    // First: with the amount handed out driving, such a percent leaves no credit.
    if (commissionInvalid())
        return FieldRefusal {QStringLiteral("commissionField"), commissionMessage()};
    const std::optional<double> credit = Readers::typed(m_credit);
    if (!credit || *credit <= 0)
        return FieldRefusal {QStringLiteral("creditField"), QStringLiteral("Kredit məbləğini daxil edin")};
    const std::optional<qint64> term = readWhole(m_term);
    if (!term || *term < 1 || *term > maxTermMonths)
        return FieldRefusal {QStringLiteral("termField"), QStringLiteral("Müddəti düzgün daxil edin")};
    const QString negative = readAmount(m_commission) < 0 ? QStringLiteral("commissionField")
        : readAmount(m_appraiserFee) < 0                  ? QStringLiteral("feeField")
        : readAmount(m_real) < 0                          ? QStringLiteral("realField")
                                                          : QString();
    if (!negative.isEmpty())
        return FieldRefusal {negative, QStringLiteral("Mənfi məbləğ olmaz")};
    return std::nullopt;
}
