import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Varnel

// The frame of the root window: applies the light or the dark theme of
// appTheme through the Material style's attached properties, shows every
// label as it is written (the Material style would put button labels in
// capitals with a mapping that ignores Azerbaijani), hosts the floating
// messages and the support dialog, keeps the focused field in sight,
// keeps a double-click from closing the popup its first click opened, lets
// the wheel scroll the popup on top, gives the focus back when a popup closes
// and gives every control its desktop keys.
// VarnelApp and varnel-shot are AppWindows.
ApplicationWindow {
    id: window

    color: App.pageBackground
    // A change of theme eases the page background over 200 ms.
    Behavior on color { ColorAnimation { duration: 200 } }
    // Inherited by every control and popup of the window, this keeps labels
    // in the case in which they are written.
    font.capitalization: Font.MixedCase

    Material.theme: App.dark ? Material.Dark : Material.Light
    Material.primary: App.appBarBackground
    // Accents (checked controls, highlighted buttons, focused fields) are the
    // brand amber in both themes; it carries white text.
    Material.accent: App.brandAmber
    Material.background: App.pageBackground
    Material.foreground: App.scheme.onSurface

    // The barrier behind modal dialogs and sheets: black at 54 % in both themes.
    Component {
        id: modalBarrier
        ModalBarrier { }
    }
    Component.onCompleted: Overlay.overlay.modal = modalBarrier

    ToastHost { }

    // The focused field is always in sight: scrolling forms, pages and
    // sheets follow Tab.
    FocusInView { target: window }

    // Every button shows the focus that came by Tab: a ring round it.
    FocusRings { target: window }

    // A double-click on a control that opens a dialog or a sheet leaves it
    // open: the second press, outside it, closes nothing.
    DoubleClickGuard { overlay: window.Overlay.overlay }

    // The wheel over the popup on top scrolls it, also over another popup.
    PopupWheel { overlay: window.Overlay.overlay }

    // A closed dialog, sheet or file dialog gives the focus back to the
    // control that opened it; Return presses the focused button, and Tab
    // leaves a text of several lines.
    FocusReturn { overlay: window.Overlay.overlay }
    WindowKeys { target: window }

    // Made when first asked for: its shadows are costly to build, and the
    // first frame should not wait for them.
    Loader {
        id: supportDialog
        onLoaded: (item as Popup).open()
    }

    Connections {
        target: App
        function onSupportDialogRequested() {
            if (supportDialog.item)
                (supportDialog.item as Popup).open()
            else
                supportDialog.source = "qrc:/qt/qml/Varnel/widgets/SupportDialog.qml"
        }
    }
}
