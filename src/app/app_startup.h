#pragma once

#include <QString>

class QGuiApplication;

// Names and style shared by the program, the tests and the benchmarks, set
// before the application object exists.
namespace AppStartup {

void setApplicationNames();
// The controls' style and the scene graph's texture sizes.
void setStyle();
// The QML type registrations of the Varnel module (a static library keeps
// them only when something refers to them).
void registerQmlTypes();

} // namespace AppStartup
