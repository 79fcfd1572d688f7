import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// The window's message area: one-line bars from the messenger, red for
// errors and green otherwise, each shown for four seconds.
Item {
    id: root

    property string message: ""
    property bool isError: true
    readonly property bool shown: bar.opacity > 0

    objectName: "snackBarHost"
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: 48
    z: 1000

    Connections {
        target: Messenger
        function onMessageShown(message, isError) {
            root.message = message
            root.isError = isError
            bar.opacity = 1
            hideTimer.restart()
        }
    }

    Timer {
        id: hideTimer
        interval: 4000
        onTriggered: bar.opacity = 0
    }

    Rectangle {
        id: bar
        objectName: "snackBar"
        anchors.fill: parent
        opacity: 0
        visible: opacity > 0
        color: root.isError ? ColorResources.errorFillColor : ColorResources.successFillColor
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.message

        Behavior on opacity { NumberAnimation { duration: 150 } }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            text: root.message
            color: ColorResources.onStatusFillTextColor
            font.pixelSize: 14
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
