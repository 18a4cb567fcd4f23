#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "json_util.h"
#include "send_state.h"

class ContractDetailState;
Q_MOC_INCLUDE("contract_detail_state.h")

// What the contract page's forms share: the page that opened them (whose
// record they read once, when they are given it) and the path of the
// contract on the server. The payment page is given the record and the id
// by itself.
class ContractForm : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the contract page's forms")
    Q_PROPERTY(ContractDetailState *detail READ detail WRITE setDetail NOTIFY detailChanged)
    // "<number> · <customer>", each empty when absent.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY detailChanged)

public:
    using SendState::SendState;

    ContractDetailState *detail() const;
    void setDetail(ContractDetailState *detail);
    QString subtitle() const;

    // An amount the user typed, read as every amount field reads it.
    static std::optional<double> typedAmount(const QString &text);

Q_SIGNALS:
    void detailChanged();

protected:
    // Reads what the form needs of the record (once, when it opens).
    virtual void fill() { }
    const json::value &record() const { return m_record; }
    std::optional<qint64> recordId() const { return m_id; }
    // The record and its integer id, given otherwise than by a page.
    void setRecord(json::value record, std::optional<qint64> id);
    // "/contracts/<id>" of the page's integer id, or nothing.
    std::optional<QString> contractPath() const;
    // What a change of this contract is, in words: its title and the money
    // it moves, with the contract's number and its customer's name.
    ChangeAbout aboutThis(QString title, std::optional<double> amount = std::nullopt,
        ChangeAbout::Kind kind = ChangeAbout::Kind::Other) const;
    // The money of a checked body at `key`, when it passed.
    static std::optional<double> amountIn(const Checked &checked, std::string_view key);
    // Sends the checked body as a POST to the contract's path followed by
    // `tail` (dated: with the moment it was made), named as `about` says:
    // nothing while busy or without an integer id, the refusal shown when
    // the check refused.
    QCoro::Task<bool> postChecked(
        QString tail, Checked checked, Options options, ChangeAbout about, bool dated = false);

private:
    QPointer<ContractDetailState> m_detail;
    json::value m_record;
    std::optional<qint64> m_id;
};

// The extension ("Uzat"): months, fee and notes.
class ExtensionForm : public ContractForm
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString months MEMBER m_months NOTIFY changed)
    Q_PROPERTY(QString fee MEMBER m_fee NOTIFY changed)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY changed)

public:
    using ContractForm::ContractForm;
    Checked check() const;
    Q_INVOKABLE void submit();
    QCoro::Task<bool> send();

Q_SIGNALS:
    void changed();

private:
    QString m_months = QStringLiteral("1");
    QString m_fee = QStringLiteral("0");
    QString m_notes;
};

// The auction ("Hərraca çıxar"): the sale amount and notes.
class AuctionForm : public ContractForm
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString saleAmount MEMBER m_sale NOTIFY changed)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY changed)

public:
    using ContractForm::ContractForm;
    Checked check() const;
    Q_INVOKABLE void submit();
    QCoro::Task<bool> send();

Q_SIGNALS:
    void changed();

private:
    QString m_sale, m_notes;
};

// The request for management's approval ("Müdriyyətə göndər"); it reloads nothing.
class ApprovalForm : public ContractForm
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString note MEMBER m_note NOTIFY changed)
    // "<number> — <customer>\nKredit: <money>"
    Q_PROPERTY(QString summary READ summary NOTIFY detailChanged)

public:
    using ContractForm::ContractForm;
    QString summary() const;
    Q_INVOKABLE void submit();
    QCoro::Task<bool> send();

Q_SIGNALS:
    void changed();

private:
    QString m_note;
};

// The full close ("Tam bağla"): the figures computed once when it opens, the
// close mode, the hand-over mark, the waiver, the cash taken and the note.
class FullCloseForm : public ContractForm
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int closeModeIndex MEMBER m_modeIndex NOTIFY changed)
    Q_PROPERTY(QVariantList closeModes READ closeModes CONSTANT)
    Q_PROPERTY(bool handedOver MEMBER m_handedOver NOTIFY changed)
    Q_PROPERTY(bool waived READ waived WRITE setWaived NOTIFY changed)
    Q_PROPERTY(QString cash MEMBER m_cash NOTIFY changed)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY changed)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY detailChanged)
    Q_PROPERTY(QString interestNotice READ interestNotice NOTIFY detailChanged)
    Q_PROPERTY(bool hasPenalty READ hasPenalty NOTIFY detailChanged)
    // [{ label, value, kind: "plain"|"interest"|"penalty"|"total"|"divider" }]
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY changed)
    // [{ n, title, detail, value }]
    Q_PROPERTY(QVariantList pledgeRows READ pledgeRows NOTIFY detailChanged)
    Q_PROPERTY(QString debtNotice READ debtNotice NOTIFY detailChanged)

public:
    using ContractForm::ContractForm;

    struct Figures
    {
        double credit = 0, rate = 0, remaining = 0, currentDebt = 0, penalty = 0;
        int overdueDays = 0, days = 0;
        double daily = 0, accrued = 0;
        QString currency;
    };
    // The figures of a record at a moment (local time).
    static Figures figuresOf(const json::value &contract, const QDateTime &now);

    QVariantList closeModes() const;
    bool waived() const { return m_waived; }
    void setWaived(bool waived);
    int dayCount() const { return m_figures.days; }
    QString interestNotice() const;
    bool hasPenalty() const { return m_figures.penalty > 0; }
    double total() const;
    QVariantList summaryRows() const;
    QVariantList pledgeRows() const;
    QString debtNotice() const;

    Checked check() const;
    // "Krediti bağla".
    Q_INVOKABLE void submit();
    QCoro::Task<bool> send();

    // For tests: the figures at another moment than the present.
    void fillAt(const QDateTime &now);

Q_SIGNALS:
    void changed();

protected:
    void fill() override { fillAt(QDateTime::currentDateTime()); }

private:
    Figures m_figures;
    int m_modeIndex = 0;
    bool m_handedOver = false, m_waived = false;
    QString m_cash, m_note;
};
