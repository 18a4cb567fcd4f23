#pragma once

#include <functional>

class QQuickWindow;

// The program's body after the application object exists: the settings of
// the installation, fonts, locale, the start-up steps and the root window.
// The benchmark of the first frame runs exactly this.
namespace AppMain {

int exec(std::function<void(QQuickWindow *)> windowShown = nullptr);

} // namespace AppMain
