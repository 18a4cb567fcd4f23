import QtQuick
import QtQuick.Controls
import Varnel

// A modal bottom sheet: rises from the foot of the window (at most 640
// logical pixels wide, at most 90 % of its height), closed by a tap outside
// it, by Escape or by dragging it down. Its one child fills its width; a
// child taller than the sheet scrolls (drag, wheel, touchpad), so that its
// last button can always be reached. A child that is a Flickable itself is
// given the sheet's height and scrolls on its own. Its `title` is the name a
// screen reader reads it by.
//   BottomSheet { id: sheet; title: "Qəbz"; ColumnLayout { ... } }   sheet.open()
Popup {
    id: sheet
    default property Item child
    property string title
    readonly property AccessibleName reads: AccessibleName { target: sheet; name: sheet.title }
    // How far down a drag must go (part of the sheet's height) to close it.
    property real closeFraction: 0.3
    // The part of the window's height it may take, and its top corners.
    property real heightFraction: 0.9
    property real cornerRadius: 28

    property real slide: 0       // 0 hidden .. 1 fully up
    property real dragOffset: 0

    parent: Overlay.overlay
    modal: true
    Overlay.modal: ModalBarrier { }
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    width: Math.min(parent ? parent.width : 640, 640)
    height: Math.min(implicitHeight, parent ? parent.height * heightFraction : implicitHeight)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height * slide + dragOffset : 0

    enter: Transition {
        NumberAnimation { property: "slide"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slide"; to: 0; duration: 200; easing.type: Easing.InCubic }
    }
    onAboutToShow: dragOffset = 0
    onClosed: dragOffset = 0

    NumberAnimation {
        id: springBack
        target: sheet
        property: "dragOffset"
        to: 0
        duration: 180
        easing.type: Easing.OutCubic
    }

    background: Item {
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + radius
            radius: sheet.cornerRadius
            color: App.cardColor
            border.width: App.dark ? 1 : 0
            border.color: App.darkCardBorder
        }
    }

    onChildChanged: {
        if (child) {
            child.parent = sheet.childScrolls ? holder : holder.contentItem
            child.width = Qt.binding(function() { return holder.width })
        }
    }
    readonly property bool childScrolls: child instanceof Flickable

    // Made as a property of its own and handed over as the content item: the
    // parts of a deferred property such as contentItem cannot be named.
    contentItem: panel
    readonly property Item panel: Item {
        id: frame
        implicitWidth: sheet.child ? sheet.child.implicitWidth : 0
        implicitHeight: handleArea.height + (sheet.child ? sheet.child.implicitHeight : 0)

        Item {
            id: handleArea
            objectName: "sheetHandle"
            width: parent.width
            height: 28
            Rectangle {
                anchors.centerIn: parent
                width: 32
                height: 4
                radius: 2
                color: App.subtextColor
                opacity: 0.6
            }
        }

        Flickable {
            id: holder
            objectName: "sheetBodyScroller"
            y: handleArea.height
            width: parent.width
            height: parent.height - y
            interactive: !sheet.childScrolls && contentHeight > height
            contentWidth: width
            contentHeight: sheet.child && !sheet.childScrolls ? sheet.child.height : height
            clip: !sheet.childScrolls
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { }
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            onTranslationChanged: if (active) sheet.dragOffset = Math.max(0, translation.y)
            onActiveChanged: {
                if (active) {
                    springBack.stop()
                    return
                }
                if (sheet.dragOffset > sheet.height * sheet.closeFraction || centroid.velocity.y > 900)
                    sheet.close()
                else
                    springBack.start()
            }
        }
    }
}
