#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "choice.h"
#include "json_util.h"
#include "load_state.h"
#include "page_record.h"
#include "send_state.h"

// What the contract page's forms share: the contract as the page loaded it
// (read once, when they are given it), the page that opened them (whose
// toast and reload follow a change) and the path of the contract on the
// server.
class ContractForm : public SendState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the contract page's forms")
    Q_PROPERTY(PageRecord contract READ contract WRITE setContract NOTIFY contractChanged)
    // The contract page: its toast and reload follow the change, and the
    // form's outcome goes with it.
    Q_PROPERTY(LoadState *opener READ opener WRITE setOpener NOTIFY openerChanged)
    // "<number> · <customer>", each empty when absent.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contractChanged)

public:
    using SendState::SendState;

    PageRecord contract() const { return PageRecord(m_record); }
    // The record and, unless one was given by itself, its saved id.
    void setContract(const PageRecord &contract);
    void setOpener(LoadState *opener);
    QString subtitle() const;

    // An amount the user typed, read as every amount field reads it.
    static std::optional<double> typedAmount(const QString &text);

Q_SIGNALS:
    void contractChanged();
    void openerChanged();

protected:
    // Reads what the form needs of the record (once, when it opens).
    virtual void fill() { }
    const json::value &record() const { return m_record; }
    std::optional<qint64> recordId() const { return m_givenId ? m_givenId : m_recordId; }
    // The record and its integer id as given together (tests).
    void setRecord(json::value record, std::optional<qint64> id);
    // The contract's id given apart from its record; it wins over the
    // record's own.
    void setGivenId(std::optional<qint64> id);
    // "/contracts/<id>" of the contract's integer id, or nothing.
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
    json::value m_record;
    std::optional<qint64> m_recordId, m_givenId;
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
    Q_PROPERTY(QString summary READ summary NOTIFY contractChanged)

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

// A line of the full close's summary.
struct CloseSummaryRow
{
    Q_GADGET
    QML_VALUE_TYPE(closeSummaryRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString kind MEMBER kind)

public:
    QString label;
    QString value;
    // "plain", "interest", "penalty", "total", or "divider" (a line with no texts).
    QString kind;

    bool operator==(const CloseSummaryRow &other) const = default;
};

// A pledge as the full close lists it.
struct ClosePledgeRow
{
    Q_GADGET
    QML_VALUE_TYPE(closePledgeRow)
    Q_PROPERTY(QString n MEMBER n)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString value MEMBER value)

public:
    // Its place in the list, from 1.
    QString n;
    // The type and the karat.
    QString title;
    // The net weight and the count.
    QString detail;
    // The liquid price as money.
    QString value;

    bool operator==(const ClosePledgeRow &other) const = default;
};

// The full close ("Tam bağla"): the figures computed once when it opens, the
// close mode, the hand-over mark, the waiver, the cash taken and the note.
class FullCloseForm : public ContractForm
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int closeModeIndex MEMBER m_modeIndex NOTIFY changed)
    Q_PROPERTY(QList<Choice> closeModes READ closeModes CONSTANT)
    Q_PROPERTY(bool handedOver MEMBER m_handedOver NOTIFY changed)
    Q_PROPERTY(bool waived READ waived WRITE setWaived NOTIFY changed)
    Q_PROPERTY(QString cash MEMBER m_cash NOTIFY changed)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY changed)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY contractChanged)
    Q_PROPERTY(QString interestNotice READ interestNotice NOTIFY contractChanged)
    Q_PROPERTY(bool hasPenalty READ hasPenalty NOTIFY contractChanged)
    Q_PROPERTY(QList<CloseSummaryRow> summaryRows READ summaryRows NOTIFY changed)
    Q_PROPERTY(QList<ClosePledgeRow> pledgeRows READ pledgeRows NOTIFY contractChanged)
    Q_PROPERTY(QString debtNotice READ debtNotice NOTIFY contractChanged)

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

    QList<Choice> closeModes() const;
    bool waived() const { return m_waived; }
    void setWaived(bool waived);
    int dayCount() const { return m_figures.days; }
    QString interestNotice() const;
    bool hasPenalty() const { return m_figures.penalty > 0; }
    double total() const;
    QList<CloseSummaryRow> summaryRows() const;
    QList<ClosePledgeRow> pledgeRows() const;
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
