pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Varnel

// Everything around the chosen page of the home frame: side panel and header
// from 820 logical pixels on, app bar and bottom bar below; the sync banner
// and the connection state in both. The page area stays the same item across
// the two layouts, so the pages keep their state.
Item {
    id: shell
    objectName: "appShell"

    property int selectedIndex: 0
    property var items            // the entries' model (label, icon, selectedIcon)
    property string title
    property string subtitle
    property string userName
    property string initial: "?"
    property var selectorHome: null   // the home state whose branch selector the bars show, or null
    default property alias body: bodyHost.data
    signal select(int position)
    signal logout()

    function showProfile() { shellActions.showProfile() }

    readonly property bool wide: App.isWide(width)
    // Until it is given its size the shell builds neither layout's bars, so
    // that the narrow ones are not made on the way to a wide window.
    readonly property bool sized: width > 0

    ShellActions { id: shellActions }

    Rectangle {
        anchors.fill: parent
        color: App.surfaceColor
    }

    // The page comes first of all that takes the keyboard focus: Tab goes
    // through the page's own controls, then the side panel's (or the bars'),
    // then the header's, and round to the page again.
    Item {
        id: bodyHost
        objectName: "pageArea"
        anchors.left: topArea.left
        anchors.right: parent.right
        anchors.top: banner.bottom
        anchors.bottom: shell.wide ? parent.bottom : bottomBar.top
    }

    // ---- wide: the side panel
    Rectangle {
        id: sidebar
        objectName: "sidebar"
        visible: shell.wide
        // Narrow, it takes no room at all: the bars and the page start at
        // the window's left edge.
        x: visible ? 12 : 0
        y: 12
        width: visible ? 120 : 0
        height: parent.height - 24
        radius: 24
        color: App.cardColor
        border.width: App.dark ? 1 : 0
        border.color: App.darkCardBorder

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: 14
            anchors.bottomMargin: 12
            spacing: 6

            Image {
                Layout.alignment: Qt.AlignHCenter
                source: "qrc:/assets/logo.png"
                sourceSize.width: 52
                sourceSize.height: 52
                fillMode: Image.PreserveAspectFit
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Rorozuv"
                textFormat: Text.PlainText
                font.pixelSize: Type.tiny
                font.weight: Font.Bold
                color: App.subtextColor
            }

            // The entries; when they do not all fit, they scroll without a
            // scroll bar, and an arrow towards each end beyond which more lie
            // shows that they do. The arrows have strips of their own above
            // and below the list, over no entry; one scrolls the entries by
            // most of a panel. The chosen entry is brought into view.
            Item {
                id: navBox
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 6
                readonly property bool overflows: navList.contentHeight > height + 1

                NavMore {
                    id: moreAbove
                    objectName: "navMoreAbove"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    visible: navBox.overflows && !navList.atYBeginning
                    icon: "keyboard_arrow_up"
                    onPicked: navList.page(-1)
                }
                ListView {
                    id: navList
                    objectName: "navList"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: navBox.overflows ? moreAbove.height : 0
                    anchors.bottom: parent.bottom
                    // Scrolled, it shows whole entries only: its height is a
                    // whole number of them and it comes to rest on an entry's
                    // edge, so no entry is cut beside an arrow.
                    anchors.bottomMargin: navBox.overflows
                                          ? navBox.height - anchors.topMargin - wholeHeight : 0
                    readonly property real step: count > 0 ? (contentHeight + spacing) / count : 0
                    readonly property real wholeHeight: {
                        const room = navBox.height - moreAbove.height - moreBelow.height
                        if (step <= 0)
                            return room
                        return Math.max(1, Math.floor((room + spacing) / step)) * step - spacing
                    }
                    snapMode: ListView.SnapToItem
                    clip: true
                    spacing: 2
                    boundsBehavior: Flickable.StopAtBounds
                    // Only the list of the layout shown makes its delegates;
                    // all of them, so that Tab meets every entry.
                    model: shell.wide ? shell.items : null
                    cacheBuffer: 100 * count
                    readonly property bool overflows: navBox.overflows
                    // Scrolls by most of what is shown, up (-1) or down (1).
                    function page(direction) {
                        const by = step > 0 ? Math.max(1, Math.round(height * 0.75 / step)) * step
                                            : height * 0.75
                        const from = step > 0 ? originY + Math.round((contentY - originY) / step) * step
                                              : contentY
                        pager.to = Math.max(originY, Math.min(originY + contentHeight - height,
                                                              from + direction * by))
                        pager.restart()
                    }
                    NumberAnimation { id: pager; target: navList; property: "contentY"; duration: 200; easing.type: Easing.OutCubic }
                    readonly property int chosen: shell.selectedIndex
                    function reveal() {
                        if (chosen >= 0 && chosen < count) {
                            pager.stop()
                            positionViewAtIndex(chosen, ListView.Contain)
                        }
                    }
                    onChosenChanged: reveal()
                    onCountChanged: reveal()
                    delegate: NavButton {
                        id: entry
                        required property int index
                        required property var model
                        label: model.label
                        iconName: model.icon
                        selectedIconName: model.selectedIcon
                        objectName: "nav_" + label
                        width: navList.width
                        chosen: index === shell.selectedIndex
                        onPicked: shell.select(entry.index)
                    }
                }
                NavMore {
                    id: moreBelow
                    objectName: "navMoreBelow"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    visible: navBox.overflows && !navList.atYEnd
                    icon: "keyboard_arrow_down"
                    onPicked: navList.page(1)
                }
            }

            ToolButton {
                objectName: "supportButton"
                Layout.alignment: Qt.AlignHCenter
                onClicked: App.showSupportDialog()
                ToolTip.visible: hovered
                ToolTip.text: "Dəstək xidməti"
                Accessible.name: ToolTip.text
                contentItem: AppIcon { name: "headset_mic"; size: 22; color: App.brandAmber }
            }
            ToolButton {
                objectName: "logoutButton"
                Layout.alignment: Qt.AlignHCenter
                onClicked: shell.logout()
                ToolTip.visible: hovered
                ToolTip.text: "Çıxış"
                Accessible.name: ToolTip.text
                contentItem: AppIcon { name: "logout"; size: 22; color: App.subtextColor }
            }
            PlainButton {
                id: avatar
                objectName: "avatar"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 36
                implicitHeight: 36
                text: "Profilim"
                onClicked: shellActions.showProfile()
                ToolTip.visible: hovered
                ToolTip.text: "Profilim"
                Rectangle {
                    anchors.fill: parent
                    radius: 18
                    color: App.tint(App.brandAmber, 0.18)
                    Label {
                        anchors.centerIn: parent
                        text: shell.initial
                        textFormat: Text.PlainText
                        color: App.brandAmber
                        font.weight: Font.Bold
                    }
                }
                FocusRing { control: avatar; radius: 21 }
            }
            PlainButton {
                id: versionButton
                objectName: "versionLabel"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: versionText.implicitWidth + 8
                implicitHeight: versionText.implicitHeight + 4
                text: App.versionText
                Accessible.description: "Yenilikləri yoxla"
                onClicked: shellActions.checkForUpdate()
                ToolTip.visible: hovered
                ToolTip.text: "Yenilikləri yoxla"
                Label {
                    id: versionText
                    anchors.centerIn: parent
                    text: App.versionText
                    textFormat: Text.PlainText
                    font.pixelSize: Type.tiny
                    color: App.subtextColor
                    opacity: 0.7
                }
                FocusRing { control: versionButton; radius: 6 }
            }
        }
    }

    // ---- wide: the header; narrow: the app bar
    Item {
        id: topArea
        anchors.left: sidebar.right
        anchors.leftMargin: shell.wide ? 12 : 0
        anchors.right: parent.right
        anchors.top: parent.top
        height: shell.wide ? header.implicitHeight + 24 : appBar.height

        RowLayout {
            id: header
            objectName: "header"
            visible: shell.wide
            anchors.fill: parent
            anchors.margins: 12
            anchors.rightMargin: 20
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "headerTitle"
                    text: shell.title
                    textFormat: Text.PlainText
                    font.pixelSize: Type.figureLarge
                    font.weight: Font.ExtraBold
                    color: App.textColor
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "headerSubtitle"
                    text: shell.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: Type.label
                    color: App.subtextColor
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }

            Flow {
                id: headerGroup
                Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
                Layout.preferredWidth: Math.min(shell.width * 0.55,
                                                themeButton.implicitWidth + connection.implicitWidth + headerActions.implicitWidth + 2 * spacing)
                spacing: 10
                ToolButton {
                    id: themeButton
                    objectName: "themeButton"
                    onClicked: App.toggleTheme()
                    ToolTip.visible: hovered
                    ToolTip.text: App.dark ? "Açıq rejim" : "Qaranlıq rejim"
                    Accessible.name: ToolTip.text
                    contentItem: AppIcon {
                        name: App.dark ? "light_mode" : "dark_mode"
                        size: 22
                        color: App.dark ? App.lightAmber : App.textColor
                    }
                }
                ConnectionIndicator { id: connection }
                SelectorSlot {
                    id: headerActions
                    active: shell.wide && shell.selectorHome !== null
                }
            }
        }

        // The narrow layout's app bar, made only while that layout is shown.
        Loader {
            id: appBar
            width: parent.width
            active: shell.sized && !shell.wide
            onActiveChanged: refresh()
            Component.onCompleted: refresh()
            function refresh() {
                if (active)
                    setSource("NarrowAppBar.qml", { shell: shell })
                else
                    source = ""
            }
        }
    }

    SyncBanner {
        id: banner
        anchors.left: topArea.left
        anchors.right: parent.right
        anchors.rightMargin: shell.wide ? 12 : 0
        anchors.top: topArea.bottom
    }

    // ---- narrow: the bottom navigation bar
    Rectangle {
        id: bottomBar
        objectName: "bottomBar"
        visible: !shell.wide
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? 68 : 0
        color: App.cardColor

        // The destinations; when they do not all fit, they scroll sideways
        // (drag, wheel, touchpad), and an arrow at each side beyond which
        // more lie shows that they do, as the side panel's arrows do. The
        // arrows have strips of their own beside the list; the chosen
        // destination is brought into view. Each is as wide as the longest
        // label, and scrolled, the list shows whole destinations only: it is
        // a whole number of them wide and comes to rest on their edges.
        readonly property real entryWidth: Math.max(76, Math.ceil(labelWidths.widest) + 12)
        readonly property bool overflows: destinations.count * entryWidth > width + 1
        readonly property int wholeShown: Math.max(1, Math.floor((width - moreBefore.width - moreAfter.width) / entryWidth))

        // The labels as the chosen destination draws them, measured.
        Item {
            id: labelWidths
            visible: false
            readonly property real widest: {
                let w = 0
                for (let i = 0; i < children.length; ++i)
                    w = Math.max(w, children[i].implicitWidth)
                return w
            }
            Repeater {
                model: destinations.model
                delegate: Text {
                    required property var model
                    text: model.label
                    textFormat: Text.PlainText
                    font.pixelSize: Type.tiny
                    font.weight: Font.Bold
                }
            }
        }

        NavMore {
            id: moreBefore
            objectName: "destMoreBefore"
            across: true
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            visible: bottomBar.overflows && !destinations.atXBeginning
            icon: "keyboard_arrow_left"
            onPicked: destinations.page(-1)
        }
        NavMore {
            id: moreAfter
            objectName: "destMoreAfter"
            across: true
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            visible: bottomBar.overflows && !destinations.atXEnd
            icon: "keyboard_arrow_right"
            onPicked: destinations.page(1)
        }
        WheelAcross { flickable: destinations }

        ListView {
            id: destinations
            objectName: "destinations"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            x: bottomBar.overflows ? Math.round((parent.width - width) / 2) : 0
            width: bottomBar.overflows ? bottomBar.wholeShown * bottomBar.entryWidth : parent.width
            orientation: ListView.Horizontal
            snapMode: ListView.SnapToItem
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: shell.sized && !shell.wide ? shell.items : null
            // Every destination is made, so that Tab meets each.
            cacheBuffer: 100 * count
            // Scrolls by most of what is shown, whole destinations, back (-1) or on (1).
            function page(direction) {
                const step = bottomBar.entryWidth
                const by = Math.max(1, Math.round(bottomBar.wholeShown * 0.75)) * step
                const from = originX + Math.round((contentX - originX) / step) * step
                sidePager.to = Math.max(originX, Math.min(originX + contentWidth - width, from + direction * by))
                sidePager.restart()
            }
            NumberAnimation { id: sidePager; target: destinations; property: "contentX"; duration: 200; easing.type: Easing.OutCubic }
            readonly property int chosen: shell.selectedIndex
            function reveal() {
                if (chosen >= 0 && chosen < count) {
                    sidePager.stop()
                    positionViewAtIndex(chosen, ListView.Contain)
                }
            }
            onChosenChanged: reveal()
            onCountChanged: reveal()
            delegate: PlainButton {
                id: dest
                required property int index
                required property var model
                readonly property string label: model.label
                objectName: "dest_" + label
                text: label
                onClicked: shell.select(dest.index)
                width: bottomBar.overflows ? bottomBar.entryWidth : destinations.width / Math.max(1, destinations.count)
                height: destinations.height
                readonly property bool chosen: index === shell.selectedIndex
                Column {
                    anchors.centerIn: parent
                    spacing: 2
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 30
                        radius: 15
                        color: dest.chosen ? App.tint(App.brandAmber, 0.22) : "transparent"
                        // The bar cuts what lies beyond its sides: the ring
                        // goes round the icon's pill.
                        FocusRing { control: dest; radius: 18 }
                        AppIcon {
                            anchors.centerIn: parent
                            name: dest.chosen ? dest.model.selectedIcon : dest.model.icon
                            size: 22
                            color: dest.chosen ? App.textColor : App.subtextColor
                        }
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: dest.width - 6
                        horizontalAlignment: Text.AlignHCenter
                        text: dest.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Type.tiny
                        font.weight: dest.chosen ? Font.Bold : Font.Normal
                        color: dest.chosen ? App.textColor : App.subtextColor
                    }
                }
            }
        }
    }

    // The branch selector, made from its file only where it is shown: a Loader
    // of this Qt cannot make an inline component from a bound context.
    component SelectorSlot: Loader {
        function refresh() {
            if (active)
                setSource("BranchSelector.qml", { home: shell.selectorHome })
            else
                source = ""
        }
        onActiveChanged: refresh()
        Component.onCompleted: refresh()
    }
}
