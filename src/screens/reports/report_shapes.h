#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The records every report page hands its view: a cell of a table (of its
// lines and of its totals line), a column of a table, a figure card, a
// preset chip and a labelled amount.

// A cell of a report table as a report state makes it.
struct ReportCellValue
{
    Q_GADGET
    QML_VALUE_TYPE(reportCell)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool bold MEMBER bold)
    Q_PROPERTY(bool muted MEMBER muted)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor dot MEMBER dot)

public:
    QString text;
    // In the cells' extra-bold weight.
    bool bold = false;
    // In the secondary-text colour.
    bool muted = false;
    // The text's own colour; invalid: the text colour.
    QColor color;
    // The colour of a dot before the text; invalid: no dot.
    QColor dot;

    bool operator==(const ReportCellValue &other) const = default;
};

// A column of a report table: its title and its share of the line's width.
struct ReportColumn
{
    Q_GADGET
    QML_VALUE_TYPE(reportColumn)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int share MEMBER share)

public:
    QString title;
    int share = 1;

    bool operator==(const ReportColumn &other) const = default;
};

// A figure card of a report: its caption over its figure, both of its
// colour, and the icon on a square tinted with it.
struct ReportCard
{
    Q_GADGET
    QML_VALUE_TYPE(reportCard)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString caption;
    // The figure's and the icon's colour; invalid: the text colour.
    QColor color;
    // A name of the icon font; empty on a tile without one.
    QString icon;
    // The figure as it is shown ("1 234,50 ₼", "12").
    QString value;

    bool operator==(const ReportCard &other) const = default;
};

// A preset chip of a report's period: the key the state is given back
// (today, week, month, year) and the chip's label.
struct ReportPreset
{
    Q_GADGET
    QML_VALUE_TYPE(reportPreset)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString key;
    QString label;

    bool operator==(const ReportPreset &other) const = default;
};

// A line of a report that names an amount: the profit-and-loss card's lines
// and expense categories, the movement tab's payments by type.
struct ReportAmount
{
    Q_GADGET
    QML_VALUE_TYPE(reportAmount)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString tone MEMBER tone)

public:
    QString label;
    // The amount as it is shown.
    QString amount;
    // Where the line has one: "good" (green), "bad" (light red) or "muted"
    // (secondary text).
    QString tone;

    bool operator==(const ReportAmount &other) const = default;
};
