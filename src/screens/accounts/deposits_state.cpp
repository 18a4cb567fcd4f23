/*
 * Points the shared accounts screen at /deposits and loads at once.
 */
#include "deposits_state.h"

DepositsState::DepositsState(QObject *parent) : AccountsState(QStringLiteral("/deposits"), parent) { reload(); }
