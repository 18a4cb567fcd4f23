// Defaults of the sanitizers for every program of the instrumented build
// (-DVARNEL_SANITIZE=ON), read by their run-time libraries at start.

extern "C" {

// Undefined behaviour is reported with where it happened.
const char *__ubsan_default_options() { return "print_stacktrace=1"; }

// Memory that Qt's own graphics libraries keep until the process ends and
// never give back: Qt 6.4 loses the textures and image data of every QML
// Image this way (a ten-line program with one Image shows it), and PDFium the
// loader of a document read in pieces. The Qt stacks are matched by library
// because their frames carry no frame pointers, so that a Qt allocation shows
// hardly more than the library it came from. Memory this program allocates
// is still reported, unless Qt Gui or Qt Quick called the code that did.
// GLib, under libsecret's talk to the Secret Service, registers its types
// and keeps its D-Bus connection for the life of the process in the same way.
const char *__lsan_default_suppressions()
{
    return "leak:libQt6Gui.so\n"
           "leak:libQt6Quick.so\n"
           "leak:libQt6Pdf.so\n"
           "leak:libglib-2.0.so\n";
}

} // extern "C"
