/*
 * Both calls pass this object on; the update check is not awaited.
 */
#include "shell_actions.h"

#include "async.h"
#include "profile_state.h"
#include "update_check.h"

void ShellActions::showProfile() { showProfileSheet(this); }

void ShellActions::checkForUpdate() { fireAndForget(manualCheckForUpdate(this)); }
