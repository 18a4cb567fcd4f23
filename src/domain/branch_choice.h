#pragma once

#include "json_util.h"

// Which branches a user is offered: the branch selector of the frame and
// every form that makes a record of a branch (a customer, a contract, an
// expense, a staff account) list the same ones. A paused branch (its
// `is_active` not true) takes no new records, and a record without an id
// cannot be chosen.
namespace BranchChoice {

bool offered(const json::value &branch);

} // namespace BranchChoice
