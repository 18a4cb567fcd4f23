#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// An entry of the reports hub: the side panel's line and the chip bar's chip.
struct ReportsHubEntry
{
    Q_GADGET
    QML_VALUE_TYPE(reportsHubEntry)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString sub MEMBER sub)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString active MEMBER active)

public:
    QString label;
    // The line under the label in the side panel.
    QString sub;
    // The icon font's names: while not chosen, and while chosen.
    QString icon;
    QString active;

    bool operator==(const ReportsHubEntry &other) const = default;
};

// The reports hub's entries and the page shown. The hub sends nothing; each
// page loads its own report.
class ReportsHubState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // In the order of the pages.
    Q_PROPERTY(QList<ReportsHubEntry> entries READ entries CONSTANT)
    Q_PROPERTY(int selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QColor chosenTint READ chosenTint CONSTANT)

public:
    explicit ReportsHubState(QObject *parent = nullptr) : QObject(parent) { }

    static QList<ReportsHubEntry> entries();
    int selected() const { return m_selected; }
    // The selected entry's background: the brand colour at 8 %.
    static QColor chosenTint();
    // The width from which the side panel stands in place of the chip bar.
    Q_INVOKABLE static bool wide(qreal width) { return width >= 760; }

    // An entry or a chip; an index outside the table changes nothing.
    Q_INVOKABLE void select(int index);

Q_SIGNALS:
    void selectedChanged();

private:
    int m_selected = 0;
};
