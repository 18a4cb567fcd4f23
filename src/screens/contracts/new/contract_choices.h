#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "choice.h"
#include "customer_options.h"
#include "json_util.h"
#include "send_state.h"

// The appraiser (jeweller) drop-down of the contract forms with its quick
// add: the server's list in its order, the chosen id and the name sent with
// the contract.
class AppraiserChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the form's state")
    // The appraisers' ids (null when none) and names; the first entry is
    // "— seçin —" with a null value.
    Q_PROPERTY(QList<Choice> options READ options NOTIFY changed)
    // The entry shown: -1 when the chosen id is none of the listed ones.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)

public:
    explicit AppraiserChoice(QObject *parent = nullptr);

    QList<Choice> options() const;
    int currentIndex() const;
    QString name() const { return m_name; }
    std::optional<qint64> id() const { return m_id; }
    const json::array &records() const { return m_records; }

    void setRecords(const json::array &records);
    // An entry of the drop-down: 0 is "— seçin —" (no appraiser).
    Q_INVOKABLE void choose(int index);
    // A created appraiser: joins the list, which is then sorted by name, and
    // becomes the choice.
    void add(const json::value &record);
    // The name a stored contract carries: kept as the choice, shown as the
    // first listed appraiser of that name (letter case aside) once the list
    // is there.
    void setStoredName(const QString &name);
    // What the quick-add dialog is opened with beside its target.
    void setDialogProperties(const QVariantMap &properties) { m_dialogProperties = properties; }

    // The quick-add dialog, owned by the form this choice belongs to (its
    // QObject parent): it opens over the form's window and goes with the
    // form. The appraiser it creates becomes the choice.
    Q_INVOKABLE void quickAdd();
    QCoro::Task<> quickAddTask();

    static QString placeholder() { return QStringLiteral("— seçin —"); }

Q_SIGNALS:
    void changed();

private:
    json::array m_records;
    std::optional<qint64> m_id;
    QString m_name;
    bool m_matchStoredName = false;
    QVariantMap m_dialogProperties;
};

// The quick-add dialog "Yeni zərgər" (AppraiserDialog.qml): checks the name,
// sends POST /appraisers as SendState sends and hands the created record to
// the dialog.
class AppraiserDialogState : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString emptyNameMessage MEMBER m_emptyNameMessage NOTIFY busyChanged)
    // The drop-down that takes the created appraiser.
    Q_PROPERTY(AppraiserChoice *target READ target WRITE setTarget NOTIFY busyChanged)

public:
    explicit AppraiserDialogState(QObject *parent = nullptr);

    AppraiserChoice *target() const { return m_target; }
    void setTarget(AppraiserChoice *target) { m_target = target; }
    // "Əlavə et".
    Q_INVOKABLE void submit(const QString &name, const QString &phone);
    QCoro::Task<bool> submitTask(QString name, QString phone);

    // The body sent: name and phone trimmed, is_active true.
    static json::object body(const QString &name, const QString &phone);

Q_SIGNALS:
    // The server created the appraiser, which the target took: the dialog closes.
    void created();
    // The change was queued while the server cannot be reached: the dialog
    // closes without a record.
    void queued();

private:
    // The answer: the created record to the target, or the queued change.
    QCoro::Task<> hand(json::value answer);

    QPointer<AppraiserChoice> m_target;
    QString m_emptyNameMessage = QStringLiteral("Ad soyad ata adı boş ola bilməz");
};
