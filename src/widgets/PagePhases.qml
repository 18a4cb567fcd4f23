import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Varnel

// The phases of a page on a LoadState, drawn alike on every page: the
// spinner while it loads, the failure's text (pulled down to load again
// where the page offers it), the text of a list the server left empty, and
// what the page shows, under the line that says when it was stored when it
// comes from the response cache (CachedAtLine). What the page shows is the
// part's content, laid out in the room below that line:
//   PagePhases {
//       anchors.fill: parent
//       loadState: book
//       emptyText: "Hələ qeyd yoxdur"
//       ListView { anchors.fill: parent; anchors.margins: 16; ... }
//   }
// A page whose content stands for a phase of its own (a form shown while its
// load failed, a list kept over its reload) says when each part shows
// through loadingShown, failedShown, emptyShown and contentShown.
// With fitsContent the part stands in a column of a page under the parts
// that are always shown (a report's heading): its height is then its
// content's, one item as wide as the part, or the room of its spinner and
// texts.
// The parts keep the object names the screens' tests look for: loadingIndicator,
// errorText, emptyText and cachedAtLine.
Item {
    id: phases
    objectName: "pagePhases"

    property LoadState loadState

    // The text of an empty list; none when empty (the page draws its own).
    property string emptyText
    property color emptyColor: App.subtextColor
    property string emptyObjectName: "emptyText"
    // The failure's text can be pulled down (by a drag, the wheel or the
    // touchpad) to load again: the state itself, or, without retryReloads,
    // whatever the page does on retried().
    property bool failurePulls: false
    property bool retryReloads: true
    // The spinner's colour, when not the page's accent.
    property color spinnerColor: Material.accent
    // Room kept on each side of the line of the cache.
    property real lineMargin: 16
    property bool fitsContent: false

    readonly property int phase: loadState ? loadState.phase : LoadState.Loading
    property bool loadingShown: phase === LoadState.Loading
    property bool failedShown: phase === LoadState.Failed
    property bool emptyShown: phase === LoadState.Empty && emptyText !== ""
    property bool contentShown: phase === LoadState.Shown

    default property alias content: body.data

    implicitHeight: !fitsContent ? 0 : contentShown ? body.y + body.childrenRect.height : 120

    signal retried()

    function retry() {
        if (retryReloads && loadState)
            loadState.reload()
        retried()
    }

    CachedAtLine {
        id: line
        loadState: phases.contentShown ? phases.loadState : null
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: visible ? 12 : 0
        anchors.leftMargin: phases.lineMargin
        anchors.rightMargin: phases.lineMargin
    }

    Item {
        id: body
        objectName: "pageBody"
        anchors.top: line.visible ? line.bottom : parent.top
        anchors.topMargin: line.visible && phases.fitsContent ? 12 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        height: phases.fitsContent ? childrenRect.height : Math.max(0, phases.height - y)
        visible: phases.contentShown
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: phases.loadingShown
        running: visible
        Material.accent: phases.spinnerColor
    }

    // A failure: its text.
    Flickable {
        id: failure
        objectName: "failedView"
        anchors.fill: parent
        visible: phases.failedShown
        interactive: phases.failurePulls
        contentWidth: width
        contentHeight: height
        // Pulled although nothing is beyond its edges.
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        Label {
            objectName: "errorText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, failure.width - 48)
            text: phases.loadState ? phases.loadState.error : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: App.textColor
        }
    }
    PullToRefresh {
        flickable: failure
        anchors.fill: failure
        visible: failure.visible && phases.failurePulls
        onRefresh: phases.retry()
    }

    Label {
        objectName: phases.emptyObjectName
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        visible: phases.emptyShown
        text: phases.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: phases.emptyColor
    }
}
