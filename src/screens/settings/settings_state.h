#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "choice.h"
#include "json_util.h"
#include "load_state.h"
#include "send_state.h"

// A branch of the general scope's list of the branches whose news reach the
// owner's numbers.
struct NotifyBranch
{
    Q_GADGET
    QML_VALUE_TYPE(notifyBranch)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool ticked MEMBER ticked)

public:
    qint64 id = 0;
    QString name;
    // Its news are sent while not every branch's are.
    bool ticked = false;

    bool operator==(const NotifyBranch &other) const = default;
};
Q_DECLARE_METATYPE(NotifyBranch)

// A switch kept on this computer: a field of the global search, or a module
// of the sidebar.
struct SettingSwitch
{
    Q_GADGET
    QML_VALUE_TYPE(settingSwitch)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(bool on MEMBER on)

public:
    // The key it is stored under (SearchPrefs, ModuleKey).
    QString key;
    QString label;
    // The icon beside a module's switch; empty for a search field.
    QString icon;
    bool on = false;

    bool operator==(const SettingSwitch &other) const = default;
};
Q_DECLARE_METATYPE(SettingSwitch)

// The settings screen: the server's settings of one scope (a branch, or the
// owner's general scope, branch id 0), read and saved as one flat map of
// texts; the search switches and the module switches kept on this computer;
// and the gold prices per gram of the four finenesses, read and saved on
// their own.
class SettingsState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // The last load of the scope failed: a save is refused until one succeeds.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY valuesChanged)

    // The scope card: shown for the owner or when more than one branch is
    // listed; its entries (the value a branch id, 0 for the general scope) and
    // the place of the scope in them.
    Q_PROPERTY(bool scopeCardShown READ scopeCardShown NOTIFY valuesChanged)
    Q_PROPERTY(QList<Choice> scopeEntries READ scopeEntries NOTIFY valuesChanged)
    Q_PROPERTY(int scopeIndex READ scopeIndex NOTIFY valuesChanged)
    // The general scope (0) is shown: its blocks in place of the branch's.
    Q_PROPERTY(bool generalScope READ generalScope NOTIFY valuesChanged)

    // Text key to the text of its field; flag key to on/off. Maps, as the
    // fields and switches of the page look themselves up by the key they
    // stand for, the one the save sends (textKeys(), flagTable()).
    Q_PROPERTY(QVariantMap fields READ fields NOTIFY valuesChanged)
    Q_PROPERTY(QVariantMap flags READ flags NOTIFY valuesChanged)
    // The general scope's branches: all of them, or the ticked ones.
    Q_PROPERTY(bool allBranchesNotify READ allBranchesNotify WRITE setAllBranchesNotify NOTIFY valuesChanged)
    Q_PROPERTY(QList<NotifyBranch> notifyBranches READ notifyBranches NOTIFY valuesChanged)

    // In the services' order.
    Q_PROPERTY(QList<SettingSwitch> searchServices READ searchServices NOTIFY searchChanged)
    // For the owner only.
    Q_PROPERTY(bool modulesShown READ modulesShown NOTIFY accessChanged)
    Q_PROPERTY(QList<SettingSwitch> modules READ modules NOTIFY modulesChanged)

    // The gold prices, under gold_prices.view: the four inputs in the order
    // 999, 750, 585, 375, the one currency and its field suffix ("USD/q").
    Q_PROPERTY(bool goldShown READ goldShown NOTIFY accessChanged)
    Q_PROPERTY(QStringList goldKarats READ goldKarats CONSTANT)
    Q_PROPERTY(QStringList goldInputs READ goldInputs NOTIFY goldChanged)
    // The currency dropdown's entries.
    Q_PROPERTY(QList<Choice> goldCurrencies READ goldCurrencies CONSTANT)
    Q_PROPERTY(QString goldCurrency READ goldCurrency NOTIFY goldChanged)
    // -1 while the currency is none of the offered ones (a loaded one).
    Q_PROPERTY(int goldCurrencyIndex READ goldCurrencyIndex NOTIFY goldChanged)
    Q_PROPERTY(QString goldSuffix READ goldSuffix NOTIFY goldChanged)
    Q_PROPERTY(bool goldSaving READ goldSaving NOTIFY goldSavingChanged)

public:
    // Starts the search switches' load, the settings load of the branch
    // selected in the frame and, under gold_prices.view, the gold prices.
    explicit SettingsState(QObject *parent = nullptr);

    // The keys in the order in which they are sent.
    static const QList<const char *> &textKeys();
    struct Flag
    {
        const char *key;
        bool start;
    };
    static const QList<Flag> &flagTable();
    static const QList<int> &karats();

    static inline const QString generalEntry = QStringLiteral("Ümumi (rəhbər bildirişləri)");
    static inline const QString savedText = QStringLiteral("Tənzimləmələr yadda saxlanıldı");
    static inline const QString notLoadedText = QStringLiteral("Tənzimləmələr yüklənmədi, yenidən cəhd edin");
    static inline const QString goldSavedText = QStringLiteral("Qızıl qiymətləri yeniləndi");
    static inline const QString goldEmptyText = QStringLiteral("Ən azı bir qiymət daxil edin");
    // A gold field that does not read as a price above 0.
    static QString goldRefusedText(int karat)
    {
        return QString::number(karat) + QStringLiteral(" əyarının qiymətini düzgün daxil edin");
    }
    // The objectName of a fineness's field on the page, which a message about
    // it names (its toast then leaves the field in sight).
    static QString goldFieldName(int karat) { return QStringLiteral("gold_") + QString::number(karat); }

    bool saving() const { return m_send->busy(); }
    bool loadFailed() const { return m_loadFailed; }
    std::optional<qint64> scope() const { return m_scope; }
    bool scopeCardShown() const;
    QList<Choice> scopeEntries() const;
    int scopeIndex() const;
    bool generalScope() const { return m_scope == 0; }

    QVariantMap fields() const;
    QVariantMap flags() const;
    QString field(const QString &key) const;
    bool flag(const QString &key) const;
    bool allBranchesNotify() const { return m_allBranches; }
    void setAllBranchesNotify(bool on);
    QList<qint64> notifyingBranches() const { return m_notifying; }
    QList<NotifyBranch> notifyBranches() const;

    QList<SettingSwitch> searchServices() const;
    bool modulesShown() const;
    QList<SettingSwitch> modules() const;

    bool goldShown() const;
    QStringList goldKarats() const;
    QStringList goldInputs() const { return m_gold; }
    QList<Choice> goldCurrencies() const;
    QString goldCurrency() const { return m_goldCurrency; }
    int goldCurrencyIndex() const;
    QString goldSuffix() const { return m_goldCurrency + QStringLiteral("/q"); }
    bool goldSaving() const { return m_goldSend->busy(); }

    // An entry of the scope card was chosen: its settings are loaded.
    Q_INVOKABLE void chooseScope(int index);
    Q_INVOKABLE void setField(const QString &key, const QString &text);
    Q_INVOKABLE void setFlag(const QString &key, bool on);
    Q_INVOKABLE void setBranchTicked(qint64 id, bool ticked);
    // Takes effect and is stored at once; not part of the save.
    Q_INVOKABLE void setSearchService(const QString &key, bool on);
    Q_INVOKABLE void setModule(const QString &key, bool on);
    // "Yadda saxla".
    Q_INVOKABLE void save();

    Q_INVOKABLE void setGoldInput(int index, const QString &text);
    Q_INVOKABLE void chooseGoldCurrency(int index);
    // "Qiymətləri yenilə".
    Q_INVOKABLE void saveGold();

    // The steps behind the buttons and the gold load, to their end (tests).
    QCoro::Task<> saveSettings();
    QCoro::Task<> loadGold();
    QCoro::Task<> sendGold();
    // The body of a save of the scope shown, in the order sent.
    json::object body() const;

Q_SIGNALS:
    void savingChanged();
    void valuesChanged();
    void searchChanged();
    void accessChanged();
    void modulesChanged();
    void goldChanged();
    void goldSavingChanged();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    // Typed values and gold prices would be put back: a change taken leaves them.
    bool reloadsAfterChange() const override { return false; }
    // Nothing is shown but the page; the save stays refused.
    void failed(const QString &text) override;

private:
    QString query() const;
    QCoro::Task<> loadSearch();

    // The settings' save and the gold prices' save: each one at a time.
    SendState *m_send;
    SendState *m_goldSend;
    bool m_loadFailed = false;
    std::optional<qint64> m_scope;
    json::array m_branches;
    QList<QString> m_texts;
    QList<bool> m_flags;
    bool m_allBranches = true;
    QList<qint64> m_notifying;

    QStringList m_gold;
    QString m_goldCurrency = QStringLiteral("USD");
};
