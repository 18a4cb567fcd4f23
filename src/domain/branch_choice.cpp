/*
 * Tests one branch record at a time; building the list stays with the caller.
 */
#include "branch_choice.h"

namespace BranchChoice {

bool offered(const json::value &branch)
{
    return Json::isTrue(branch, "is_active") && Json::integer(branch, "id").has_value();
}

} // namespace BranchChoice
