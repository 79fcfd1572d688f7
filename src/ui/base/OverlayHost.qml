import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// Shows the navigator's dialogs and bottom sheets above the pages. Each
// route file is a Popup; the topmost closes when the navigator pops it, and
// one closed by the user (outside tap, Escape) is reported back.
QtObject {
    id: host

    property Item parentItem: null
    property var open: []

    function show(name, args, asSheet) {
        const component = Qt.createComponent(Routes.url(name))
        if (component.status !== Component.Ready) {
            console.error("cannot open", name, component.errorString())
            return
        }
        const props = Object.assign({ routeName: name, isBottomSheet: asSheet }, args)
        const popup = component.createObject(host.parentItem, props)
        if (!popup) {
            console.error("cannot create", name)
            return
        }
        popup.closed.connect(() => { if (host) host._closed(popup) })
        host.open.push(popup)
        popup.open()
    }

    function closeTop() {
        const popup = host.open.pop()
        if (popup) {
            popup.popped = true
            popup.close()
        }
    }

    function _closed(popup) {
        const index = host.open.indexOf(popup)
        if (index >= 0) {
            host.open.splice(index, 1)
            if (!popup.popped)
                Navigator.routeDismissed(popup.routeName)
        }
        popup.destroy()
    }
}
