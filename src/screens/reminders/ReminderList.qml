import QtQuick
import QtQuick.Controls
import Varnel

// The reminder cards under their counters, as one list that makes only the
// cards on screen; the screen gives the delegate.
// Not a bound file: a ListView of Qt 6.4 makes its header in a context of
// its own, which a bound component refuses.
ListView {
    id: list
    required property RemindersState screenState
    model: screenState.cards
    spacing: 12
    clip: true
    reuseItems: true
    ScrollBar.vertical: ScrollBar { }
    header: RemindersTop { }
    onHeaderItemChanged: if (headerItem)
        (headerItem as RemindersTop).reminders = list.screenState
    // The page's margin below the last card.
    footer: Item { implicitHeight: 16 }
}
