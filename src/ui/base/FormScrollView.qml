import QtQuick
import QtQuick.Controls

// A scroll view for forms: whatever inside it takes the keyboard focus is
// scrolled into view (Tab through a form taller than the window never
// leaves the focus out of sight), and its vertical bar stays shown while
// the content is taller than the view, so a cut form reads as one that
// scrolls.
ScrollView {
    id: view

    /// Space kept between a revealed item and the edge of the view.
    property real revealMargin: 12

    contentWidth: availableWidth
    clip: true
    // Follows the bar's own size: the bar takes the same room either way,
    // so the content's layout never depends on this choice.
    ScrollBar.vertical.policy: ScrollBar.vertical.size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

    /// Scrolls so that `item`, when it lies inside this view, is shown whole
    /// (or from its top, when it is taller than the view).
    function reveal(item: Item) {
        const flick = view.contentItem as Flickable
        if (!flick || !item)
            return
        let inside = false
        for (let p = item.parent; p; p = p.parent) {
            if (p === flick.contentItem) {
                inside = true
                break
            }
        }
        if (!inside)
            return
        const top = item.mapToItem(flick.contentItem, 0, 0).y
        const bottom = top + item.height
        let y = flick.contentY
        if (bottom + revealMargin > y + flick.height)
            y = bottom + revealMargin - flick.height
        if (top - revealMargin < y)
            y = top - revealMargin
        flick.contentY = Math.max(0, Math.min(y, flick.contentHeight - flick.height))
    }

    Connections {
        target: view.Window.window
        function onActiveFocusItemChanged() {
            view.reveal(view.Window.activeFocusItem)
        }
    }
}
