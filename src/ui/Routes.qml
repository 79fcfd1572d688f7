pragma Singleton
import QtQuick

// Every screen, dialog and bottom sheet the navigator can show, by route name.
QtObject {
    readonly property var table: ({
        "StartScreen": "screens/start/StartScreen.qml"
    })

    function url(name: string): url {
        const path = table[name]
        if (path === undefined) {
            console.error("unknown route", name)
            return Qt.resolvedUrl("screens/start/StartScreen.qml")
        }
        return Qt.resolvedUrl(path)
    }
}
