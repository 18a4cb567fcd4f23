import QtQuick
import Varnel

// The barrier behind modal dialogs and sheets: black at 54 % in both themes
// (the Material style of Qt 6.4 would lay a light grey over the dark theme).
//   Popup { modal: true; Overlay.modal: ModalBarrier { } }
// AppWindow makes it the default of every modal popup of the window.
Rectangle {
    color: App.barrier
}
