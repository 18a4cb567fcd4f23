#pragma once

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The name a screen reader reads for a control or a popup that cannot name
// itself in its own lines: the field that follows a caption,
//   Label { id: caption; text: "Məbləğ (₼)"; AccessibleName { after: caption; name: caption.text } }
// or a dialog or a sheet, named as the window's item that shows it (its
// Accessible.name in its own lines would go to the popup, which is no item
// and is not read),
//   Popup { id: sheet; readonly property AccessibleName reads: AccessibleName { target: sheet; name: "Qəbz" } }
// `after` names the item that follows it among its parent's children when
// that one is a control that Tab reaches and is not named in its own lines
// (a group of buttons after a caption keeps its buttons' own names); the
// name a control gives itself (a drop-down its choice) is replaced. The name given
// is the interface's Accessible.name: what the control's or the style's own
// name would be is replaced. A field that hides what is typed (a password)
// is read with no name whatever it is given (Qt withholds it, so that none
// of it is read out): it is given the name as its description too, which the
// reader reads after it, and again whenever its hint, which Qt gives as its
// description, changes.
//   TextField { id: input; echoMode: TextInput.Password; AccessibleName { target: input; name: "Şifrə" } }
class AccessibleName : public QObject, public QQmlParserStatus, public QAccessible::ActivationObserver
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QQuickItem *after READ after WRITE setAfter NOTIFY afterChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    explicit AccessibleName(QObject *parent = nullptr);
    ~AccessibleName() override;

    QObject *target() const { return m_target; }
    void setTarget(QObject *target);
    QQuickItem *after() const { return m_after; }
    void setAfter(QQuickItem *after);
    QString name() const { return m_name; }
    void setName(const QString &name);

    void classBegin() override { }
    void componentComplete() override;
    // A reader that starts gets the controls to name themselves, fields
    // their hint as their description: what was given goes back after.
    void accessibilityActiveChanged(bool active) override;

    // The item a popup shows in (the one the accessibility interface reads),
    // or null while it has none.
    static QQuickItem *popupItem(QObject *popup);

Q_SIGNALS:
    void targetChanged();
    void afterChanged();
    void nameChanged();

private Q_SLOTS:
    void applyLater();

private:
    void apply();
    QQuickItem *named() const;

    QPointer<QObject> m_target;
    QPointer<QQuickItem> m_after;
    QPointer<QQuickItem> m_written; // the control last given the name
    QMetaObject::Connection m_siblings;
    QMetaObject::Connection m_shows;
    QString m_name;
    bool m_complete = false;
    bool m_pending = false;
};
