#include "report_columns.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <numeric>

ReportColumns::ReportColumns(QObject *parent) : QObject(parent) { }

void ReportColumns::changed()
{
    m_dirty = true;
    Q_EMIT widthsChanged();
}

void ReportColumns::setShares(const QVariantList &shares)
{
    if (shares == m_shares)
        return;
    m_shares = shares;
    changed();
}

void ReportColumns::setTitles(const QStringList &titles)
{
    if (titles == m_titles)
        return;
    m_titles = titles;
    changed();
}

void ReportColumns::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    changed();
}

void ReportColumns::setDesignMetrics(bool on)
{
    if (on == m_designMetrics)
        return;
    m_designMetrics = on;
    changed();
}

void ReportColumns::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    changed();
}

qreal ReportColumns::widestWord(const QString &title, const QFont &font, bool designMetrics)
{
    qreal widest = 0;
    for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QTextLayout layout(word, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setUseDesignMetrics(designMetrics);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(1e9);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return widest;
}

QList<qreal> ReportColumns::share(const QList<qreal> &shares, const QList<qreal> &least, qreal width)
{
    const qsizetype n = shares.size();
    const qreal all = std::accumulate(shares.begin(), shares.end(), qreal(0));
    QList<qreal> byShares;
    for (const qreal s : shares)
        byShares << (all > 0 ? s * width / all : 0);
    QList<bool> pinned(n, false);
    while (true) {
        qreal free = width;
        qreal rest = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (pinned[i])
                free -= least.value(i);
            else
                rest += shares[i];
        }
        if (free < 0)
            return byShares;
        bool more = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (!pinned[i] && (rest <= 0 || shares[i] * free / rest < least.value(i))) {
                pinned[i] = true;
                more = true;
            }
        }
        if (more)
            continue;
        QList<qreal> out;
        for (qsizetype i = 0; i < n; ++i)
            out << (pinned[i] ? least.value(i) : shares[i] * free / rest);
        return out;
    }
}

QList<qreal> ReportColumns::widths() const
{
    if (!m_dirty)
        return m_widths;
    m_dirty = false;
    m_widths.clear();
    if (m_width <= 0)
        return m_widths;
    QList<qreal> shares, least;
    for (qsizetype i = 0; i < m_shares.size(); ++i) {
        shares << m_shares[i].toReal();
        // A pixel more than the word's own width: the label's layout rounds.
        least << std::ceil(widestWord(m_titles.value(i), m_font, m_designMetrics)) + 1 + cellMargin;
    }
    m_widths = share(shares, least, m_width);
    return m_widths;
}
