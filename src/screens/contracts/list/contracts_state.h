#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "choice.h"
#include "contract_rows.h"
#include "load_state.h"

// The contract list: one load of /contracts, narrowed on the spot by a search
// text and a status chip without asking the server again.
class ContractsState : public LoadState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ContractRows *rows READ rows CONSTANT)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY statusFilterChanged)
    // The status chips: the status key tapChip takes and the chip's label.
    Q_PROPERTY(QList<Choice> chips READ chips CONSTANT)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)

public:
    // Starts the first load.
    explicit ContractsState(QObject *parent = nullptr);

    ContractRows *rows() { return &m_rows; }
    QString search() const { return m_search; }
    void setSearch(const QString &text);
    QString statusFilter() const { return m_statusFilter; }
    // The status chips in order, "Hamısı" (the key "") first.
    static QList<Choice> chips();
    bool canCreate() const;

    // A tap on a chip: selects it, or selects "Hamısı" when it was selected.
    Q_INVOKABLE void tapChip(const QString &key);
    Q_INVOKABLE void clearSearch() { setSearch(QString()); }
    // A tap on the row at this view position: asks for its detail page when
    // it is a saved contract; a contract created offline opens nothing.
    Q_INVOKABLE void open(int row);
    // "Yeni müqavilə": asks for the new-contract page.
    Q_INVOKABLE void newContract();
    // The new-contract page closed; `saved`: a contract was made, whose list
    // is then shown from the top once it has loaded again.
    Q_INVOKABLE void createClosed(bool saved);

Q_SIGNALS:
    void searchChanged();
    void statusFilterChanged();
    void canCreateChanged();
    // The view pushes the detail page for this contract.
    void openContract(qint64 contractId);
    // The view pushes the new-contract page.
    void openCreate();
    // The load after a save on the new-contract page has shown its rows: the
    // view shows the first ones, where the server lists the newest contract.
    void newestInView();

protected:
    QCoro::Task<Phase> fetch(LoadTicket &ticket) override;
    void failed(const QString &text) override;

private:
    void refilter();

    ContractRows m_rows;
    QString m_search;
    QString m_statusFilter = QStringLiteral(""); // never null: QML compares it with the chips' keys
    bool m_newestWanted = false; // a contract was made: its list is to be shown from the top
};
