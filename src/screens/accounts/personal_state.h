#pragma once

#include <optional>

#include "accounts_state.h"

// The personal advance accounts: GET /personal and /personal/journal; the
// journal can be narrowed to one customer by tapping a balance row.
class PersonalState : public AccountsState
{
    Q_OBJECT
    QML_ELEMENT
    // The customer the journal shows; null when it shows everyone.
    Q_PROPERTY(QVariant filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(bool filtered READ filtered NOTIFY filterChanged)

public:
    // Starts the first load.
    explicit PersonalState(QObject *parent = nullptr);

    QVariant filter() const;
    bool filtered() const { return m_filter.has_value(); }

    // A balance row was tapped: its customer becomes the filter, or the
    // filter goes when it already held that customer; then loads again.
    Q_INVOKABLE void toggleFilter(int row);
    // "Filtri sıfırla": the whole journal again.
    Q_INVOKABLE void clearFilter();

Q_SIGNALS:
    void filterChanged();

protected:
    QString journalQuery() const override;

private:
    std::optional<qint64> m_filter;
};
