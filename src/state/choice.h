#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// One entry of a drop-down or a row of chips: the value the state is given
// back and the text the user reads. A ComboBox takes a list of them with
// textRole "text" and valueRole "value"; a delegate reads modelData.text.
struct Choice
{
    Q_GADGET
    QML_VALUE_TYPE(choice)
    Q_PROPERTY(QVariant value MEMBER value)
    Q_PROPERTY(QString text MEMBER text)

public:
    QVariant value;
    QString text;

    bool operator==(const Choice &other) const = default;
};
