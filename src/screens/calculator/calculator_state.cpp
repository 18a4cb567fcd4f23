/*
 * Turns the typed texts of a loan form into figures and formats them for the view. Each setter
 * filters and stores its text first, then one of the three change handlers brings the credit and
 * the real amount into line and ends in recalc(), which refills m_result. m_realFocused decides
 * which of the two amounts is derived from the other. Tiles and schedule rows are built anew when
 * read, and the view learns of it through the one changed() signal.
 */
#include "calculator_state.h"
#include "amount_sync.h"
#include "theme.h"

#include <QDateTime>
#include <algorithm>

namespace {

double number(const QString &text) { return AmountSync::readAmount(text); }

// Amounts of the tiles and the table: exactly two decimals and a point.
QString fixed2(double v) { return QString::number(v, 'f', 2); }
QString manat(double v) { return fixed2(v) + QStringLiteral(" ₼"); }

CalculatorTile tile(const QString &label, const QString &value, const QColor &color) { return {label, value, color}; }

// The outer braces build the row, the inner ones its list of two tiles.
CalculatorTileRow twoTiles(CalculatorTile left, CalculatorTile right)
{
    return CalculatorTileRow {{std::move(left), std::move(right)}};
}

} // namespace

CalculatorState::CalculatorState(QObject *parent) : QObject(parent)
{
    // Two tiles are in the text colours of the theme.
    connect(&appTheme(), &AppThemeNotifier::changed, this, &CalculatorState::changed);
}

// "12 500,50 ₼" becomes "12500,50", and "-5" becomes "5", so no field can hold a negative number.
// Repeated separators pass; judging them is left to the number readers.
QString CalculatorState::digitsAndSeparators(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.') || ch == QLatin1Char(','))
            out += ch;
    return out;
}

void CalculatorState::store(QString &field, const QString &text)
{
    field = digitsAndSeparators(text);
    // Also when the filter left the field as it was: the view drops what was
    // filtered out.
    Q_EMIT changed();
}

void CalculatorState::setCredit(const QString &text)
{
    store(m_credit, text);
    onCreditChanged();
}

void CalculatorState::setRate(const QString &text)
{
    store(m_rate, text);
    onParamChanged();
}

void CalculatorState::setTerm(const QString &text)
{
    store(m_term, text);
    onParamChanged();
}

void CalculatorState::setCommission(const QString &text)
{
    store(m_commission, text);
    onParamChanged();
}

void CalculatorState::setAppraiserFee(const QString &text)
{
    store(m_fee, text);
    onParamChanged();
}

// While the field lacks the focus the text is stored, but onRealChanged() returns at once and the
// credit stays.
void CalculatorState::setReal(const QString &text)
{
    store(m_real, text);
    onRealChanged();
}

// Weight and price do not enter the loan computation; they matter only to the pledge tiles, which
// read them directly.
void CalculatorState::setWeight(const QString &text)
{
    store(m_weight, text);
    onParamChanged();
}

void CalculatorState::setPricePerGram(const QString &text)
{
    store(m_price, text);
    onParamChanged();
}

void CalculatorState::setRealFocused(bool focused)
{
    if (focused == m_realFocused)
        return;
    // Only the direction changes here: neither amount is recomputed until a field changes next.
    m_realFocused = focused;
    Q_EMIT changed();
}

double CalculatorState::creditNumber() const { return number(m_credit); }

int CalculatorState::termNumber() const
{
    // A separator makes the term 0 instead of a rounded one: "1.5" is not read as 1 month.
    if (m_term.isEmpty() || m_term.contains(QLatin1Char('.')) || m_term.contains(QLatin1Char(',')))
        return 0;
    // An unreadable term is 0, and the limit is applied before the narrowing to int, so a very
    // long number cannot overflow it.
    const std::optional<qint64> t = AmountSync::readWhole(m_term);
    // Beyond the longest term LoanMath builds, any longer term answers the same.
    return t ? int(std::min<qint64>(*t, LoanMath::MaxTermMonths + 1)) : 0;
}

double CalculatorState::commissionAmount() const
{
    const double c = number(m_commission);
    // Written as a negation so that a NaN also ends here.
    if (!(c > 0))
        return 0;
    // With a credit of 2000, a commission of 1.5 is 30 in percent mode and 1.5 in money mode.
    return m_percent ? creditNumber() * c / 100 : c;
}

bool CalculatorState::commissionInvalid() const
{
    return AmountSync::commissionTooHigh(number(m_commission), m_percent);
}

double CalculatorState::netDisbursed() const
{
    // A credit of 1000 with 2 percent commission and a fee of 15 gives 1000 - 20 - 15 = 965. The
    // floor at 0 below applies only while the commission is invalid.
    const double net = creditNumber() - commissionAmount() - number(m_fee);
    return commissionInvalid() && net < 0 ? 0 : net;
}

double CalculatorState::pledgeValue() const { return number(m_weight) * number(m_price); }

void CalculatorState::onCreditChanged()
{
    syncReal();
    recalc();
}

// With the focus on the real amount, that amount is the fixed one and the credit is worked out
// again; otherwise the credit is fixed and the real amount moves.
void CalculatorState::onParamChanged()
{
    if (m_realFocused) {
        onRealChanged();
        return;
    }
    syncReal();
    recalc();
}

void CalculatorState::onRealChanged()
{
    if (!m_realFocused)
        return;
    const double r = number(m_real);
    // An emptied or zero real amount clears the credit too, or the result would still show the
    // loan of the earlier text.
    if (!(r > 0)) {
        m_credit.clear();
    } else if (const std::optional<double> credit = AmountSync::creditFor(r, number(m_commission), number(m_fee), m_percent)) {
        // The credit is stored as text with two decimals, and recalc() reads that text: 1020.408
        // is computed as 1020.41.
        m_credit = fixed2(*credit);
    }
    // A percent commission of 100 or more leaves the credit as it is.
    Q_EMIT changed();
    recalc();
}

void CalculatorState::syncReal()
{
    // Writing here during typing would replace the user's text under the cursor.
    if (m_realFocused)
        return;
    // Without a credit the field is emptied; otherwise a fee of 15 alone would show as "-15.00".
    m_real = creditNumber() > 0 ? fixed2(netDisbursed()) : QString();
    Q_EMIT changed();
}

void CalculatorState::recalc()
{
    // The present moment is passed along with the term, credit and rate, so a result belongs to
    // the time of its last recomputation.
    m_result = LoanMath::compute(termNumber(), creditNumber(), number(m_rate), QDateTime::currentDateTime());
    Q_EMIT changed();
}

void CalculatorState::choosePercent()
{
    // Set before onParamChanged(), whose conversions read the mode.
    m_percent = true;
    Q_EMIT changed();
    onParamChanged();
}

void CalculatorState::chooseMoney()
{
    m_percent = false;
    Q_EMIT changed();
}

void CalculatorState::toggleSchedule()
{
    m_scheduleShown = !m_scheduleShown;
    Q_EMIT changed();
}

// The result is reset directly, without recalc(). The focus flag is left alone because it reports
// the view's state, not an input.
void CalculatorState::clear()
{
    for (QString *f : {&m_rate, &m_term, &m_commission, &m_fee, &m_weight, &m_price, &m_credit, &m_real})
        f->clear();
    m_percent = false;
    m_scheduleShown = false;
    m_result = LoanResult();
    Q_EMIT changed();
}

QList<CalculatorTileRow> CalculatorState::kpiRows() const
{
    QList<CalculatorTileRow> rows;
    if (m_result.isEmpty())
        return rows;
    const QColor amber(Palette::brandAmber), red(Palette::errorRed);
    rows.append(twoTiles(tile(QStringLiteral("Aylıq ödəniş"), manat(m_result.monthlyPayment), amber),
        tile(QStringLiteral("Ümumi ödəniləcək"), manat(m_result.totalPayment), textColor())));
    rows.append(twoTiles(tile(QStringLiteral("Ümumi faiz"), manat(m_result.totalInterest), red),
        tile(QStringLiteral("Effektiv faiz"), fixed2(m_result.effectiveRate) + QLatin1Char('%'),
            QColor(Palette::darkAmber))));
    // Read from the fields, not from m_result, so these tiles follow a change of mode even without
    // a recomputation.
    const double commission = commissionAmount(), fee = number(m_fee);
    if (commission > 0 || fee > 0) {
        rows.append(twoTiles(tile(QStringLiteral("Komissiya"), manat(commission), subtextColor()),
            tile(QStringLiteral("Zərgər xidməti"), manat(fee), subtextColor())));
        rows.append(twoTiles(tile(QStringLiteral("Real verilən"), manat(netDisbursed()), amber),
            tile(QStringLiteral("Tutulma cəmi"), manat(commission + fee), red)));
    }
    // The test also guards the division. With 10 grams at 100 the pledge is 1000, and a credit of
    // 850 gives "85.0%" in the danger colour; exactly 0.8 still counts as good.
    if (const double pledge = pledgeValue(); pledge > 0) {
        const double ratio = creditNumber() / pledge;
        rows.append(twoTiles(tile(QStringLiteral("Girov dəyəri"), manat(pledge), subtextColor()),
            tile(QStringLiteral("LTV"), QString::number(ratio * 100, 'f', 1) + QLatin1Char('%'),
                QColor(ratio > 0.8 ? Palette::dangerRed : Palette::successGreen))));
    }
    return rows;
}

QString CalculatorState::scheduleTitle() const
{
    return QStringLiteral("Ödəniş cədvəli (") + QString::number(m_result.schedule.size()) + QStringLiteral(" ay)");
}

// The settled mark compares the number itself, not its text: a balance of 0.004 prints as "0.00"
// but is not settled.
QList<CalculatorScheduleRow> CalculatorState::scheduleRows() const
{
    QList<CalculatorScheduleRow> out;
    out.reserve(m_result.schedule.size());
    for (const ScheduleRow &r : m_result.schedule)
        out.append(CalculatorScheduleRow {
            QString::number(r.instalmentNo),
            r.dueDate.date().toString(QStringLiteral("dd.MM.yyyy")),
            fixed2(r.payment),
            fixed2(r.principalPart),
            fixed2(r.interestPart),
            fixed2(r.balanceAfter),
            r.balanceAfter == 0,
        });
    return out;
}
