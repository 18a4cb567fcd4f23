#pragma once

#include "accounts_state.h"

// The deposit accounts: GET /deposits and /deposits/journal.
class DepositsState : public AccountsState
{
    Q_OBJECT
    QML_ELEMENT

public:
    // Starts the first load.
    explicit DepositsState(QObject *parent = nullptr);
};
