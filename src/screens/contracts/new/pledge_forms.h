#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "attachments.h"
#include "choice.h"
#include "json_util.h"

class PledgeForms;

// One detail field of a pledge's category (a vehicle's brand, a flat's
// area): what the card draws and the text it holds. The card writes a typed
// text back through PledgeForm::setAttribute under the field's key.
struct PledgeDetailField
{
    Q_GADGET
    QML_VALUE_TYPE(pledgeDetailField)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool numeric MEMBER numeric)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString key;          // the attribute's key as sent ("brand", "area")
    QString label;        // the field's label
    bool numeric = false; // a number field
    QString value;        // the text typed so far; empty when none

    bool operator==(const PledgeDetailField &other) const = default;
};

// One pledge being entered on the new-contract form: its category, the
// fields of every category (kept when the category changes, so that
// switching back restores them), its value and its photographs.
class PledgeForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PledgeForms")
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(bool gold READ isGold NOTIFY changed)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)
    Q_PROPERTY(QString karat READ karat NOTIFY changed)
    Q_PROPERTY(QString pricePerGram READ pricePerGram WRITE setPricePerGram NOTIFY changed)
    Q_PROPERTY(QString totalWeight READ totalWeight WRITE setTotalWeight NOTIFY changed)
    Q_PROPERTY(QString stoneWeight READ stoneWeight WRITE setStoneWeight NOTIFY changed)
    Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY changed)
    Q_PROPERTY(QString marketValue READ marketValue WRITE setMarketValue NOTIFY changed)
    Q_PROPERTY(QString brilliantQuality READ brilliantQuality WRITE setBrilliantQuality NOTIFY changed)
    Q_PROPERTY(QString condition READ condition NOTIFY changed) // empty: none chosen
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(bool hasBrilliant READ hasBrilliant WRITE setHasBrilliant NOTIFY changed)
    Q_PROPERTY(AttachmentsController *photos READ photos CONSTANT)
    // What the card shows.
    Q_PROPERTY(QString valueText READ valueText NOTIFY changed)
    Q_PROPERTY(bool autoPrice READ autoPrice NOTIFY changed)
    // The drop-downs' entries shown: indexes into the tables of PledgeForms.
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
    Q_PROPERTY(int typeIndex READ typeIndex NOTIFY changed)
    Q_PROPERTY(int karatIndex READ karatIndex NOTIFY changed)
    Q_PROPERTY(int conditionIndex READ conditionIndex NOTIFY changed) // 0: "—"
    Q_PROPERTY(int currencyIndex READ currencyIndex NOTIFY changed)
    // The detail fields of the category, with the texts they hold.
    Q_PROPERTY(QList<PledgeDetailField> attributeFields READ attributeFields NOTIFY categoryChanged)

public:
    explicit PledgeForm(PledgeForms *list);

    QString category() const { return m_category; }
    bool isGold() const { return m_category == QLatin1String("gold"); }
    QString type() const { return m_type; }
    QString karat() const { return m_karat; }
    QString pricePerGram() const { return m_ppg; }
    QString totalWeight() const { return m_tw; }
    QString stoneWeight() const { return m_sw; }
    QString quantity() const { return m_qty; }
    QString marketValue() const { return m_mv; }
    QString brilliantQuality() const { return m_bq; }
    QString condition() const { return m_condition; }
    QString currency() const { return m_currency; }
    bool hasBrilliant() const { return m_hasBrilliant; }
    AttachmentsController *photos() { return &m_photos; }

    // An empty category is gold.
    void setCategory(const QString &category);
    void setType(const QString &type);
    void setPricePerGram(const QString &text);
    void setTotalWeight(const QString &text);
    void setStoneWeight(const QString &text);
    void setQuantity(const QString &text);
    void setMarketValue(const QString &text);
    void setBrilliantQuality(const QString &text);
    // Empty: no condition.
    void setCondition(const QString &condition);
    void setCurrency(const QString &currency);
    void setHasBrilliant(bool on);
    // A karat chosen: stored, and its known price per gram written over the
    // typed one; an unknown price leaves the typed one.
    void applyGoldPrice(const QString &karat);
    // The price per gram of the karat when it is still blank.
    void fillBlankPrice();

    Q_INVOKABLE void chooseCategory(int index);
    Q_INVOKABLE void chooseType(int index);
    Q_INVOKABLE void chooseKarat(int index);
    Q_INVOKABLE void chooseCondition(int index); // 0: "—"
    Q_INVOKABLE void chooseCurrency(int index);
    Q_INVOKABLE QString attribute(const QString &key) const;
    Q_INVOKABLE void setAttribute(const QString &key, const QString &text);

    int categoryIndex() const;
    int typeIndex() const;
    int karatIndex() const;
    int conditionIndex() const;
    int currencyIndex() const;
    QList<PledgeDetailField> attributeFields() const;

    // Gold: the net weight (total − stones, not below 0) times the price per
    // gram; any other category: the market value. The quantity takes no part.
    double value() const;
    QString valueText() const;
    bool autoPrice() const;
    // What is sent for the pledge with the contract.
    json::object payload() const;

Q_SIGNALS:
    void changed();
    void categoryChanged();

private:
    void set(QString &field, const QString &text);

    QPointer<PledgeForms> m_list;
    QString m_category = QStringLiteral("gold");
    QString m_type = QStringLiteral("ring");
    QString m_karat = QStringLiteral("k585");
    QString m_ppg, m_tw, m_sw = QStringLiteral("0"), m_qty = QStringLiteral("1"), m_mv, m_bq;
    QString m_condition;
    QString m_currency = QStringLiteral("AZN");
    bool m_hasBrilliant = false;
    // Detail values by key, in the order first typed.
    QList<QPair<QString, QString>> m_attrs;
    AttachmentsController m_photos;
};

// The pledges of the new-contract form, in the order shown and sent. Removing
// one leaves every other form (its fields and photographs) as it was. The
// list starts with one form and is never emptied.
class PledgeForms : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the form's state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The drop-downs' entries: the key sent and the label shown.
    Q_PROPERTY(QList<Choice> categoryOptions READ categoryOptions CONSTANT)
    Q_PROPERTY(QList<Choice> typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(QList<Choice> karatOptions READ karatOptions CONSTANT)
    Q_PROPERTY(QList<Choice> conditionOptions READ conditionOptions CONSTANT)
    Q_PROPERTY(QList<Choice> currencyOptions READ currencyOptions CONSTANT)

public:
    enum Role { FormRole = Qt::UserRole + 1 };

    explicit PledgeForms(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_forms.size()); }
    Q_INVOKABLE PledgeForm *at(int row) const;

    // "Əlavə et".
    Q_INVOKABLE PledgeForm *append();
    // The card's delete button; the last form stays.
    Q_INVOKABLE void remove(int row);

    void setGoldPrices(const QMap<QString, double> &prices);
    // The known price per gram of a karat key; only the gold finenesses
    // k375, k585, k750 and k999 have one, found under a price row of the
    // same fineness however the row names it (585, "585", "k585").
    std::optional<double> priceFor(const QString &karat) const;
    static std::optional<QString> pricedFineness(const QString &karat);

    // The sum of the forms' values, whatever their currencies.
    double totalValue() const;
    json::array payload() const;

    static QList<Choice> categoryOptions();
    static QList<Choice> typeOptions();
    static QList<Choice> karatOptions();
    static QList<Choice> conditionOptions(); // "—" (an empty key) first
    static QList<Choice> currencyOptions();
    // A price written into the price field: no decimals when whole, else two.
    static QString formatPrice(double price);

Q_SIGNALS:
    void countChanged();
    // A field of any form, or the list itself, changed.
    void changed();

private:
    void adopt(PledgeForm *form);

    QList<PledgeForm *> m_forms;
    QMap<QString, double> m_prices;
};
