#include "shell_actions.h"

#include <QQuickItem>

#include "async.h"
#include "profile_state.h"
#include "update_check.h"

void ShellActions::showProfile(QQuickItem *context) { showProfileSheet(context); }

void ShellActions::checkForUpdate(QQuickItem *context) { fireAndForget(manualCheckForUpdate(context)); }
