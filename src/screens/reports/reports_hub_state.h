#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The reports hub's entries and the page shown. The hub sends nothing; each
// page loads its own report.
class ReportsHubState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // [{ label, sub, icon, active }] in the order of the pages.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    Q_PROPERTY(int selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QColor chosenTint READ chosenTint CONSTANT)

public:
    explicit ReportsHubState(QObject *parent = nullptr) : QObject(parent) { }

    static QVariantList entries();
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
