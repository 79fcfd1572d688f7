import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimvale.Ui

// The window's message area: one-line bars from the messenger, red for
// errors and green otherwise, each shown for four seconds. A message with
// an action ("Undo") shows its button and stays six seconds.
Item {
    id: root

    property string message: ""
    property bool isError: true
    property string actionLabel: ""
    property int actionId: 0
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
            root.actionLabel = ""
            root.actionId = 0
            hideTimer.interval = 4000
            bar.opacity = 1
            hideTimer.restart()
        }
        function onActionMessageShown(message, actionLabel, id) {
            root.message = message
            root.isError = false
            root.actionLabel = actionLabel
            root.actionId = id
            hideTimer.interval = 6000
            bar.opacity = 1
            hideTimer.restart()
        }
    }

    Timer {
        id: hideTimer
        interval: 4000
        onTriggered: {
            bar.opacity = 0
            root.actionId = 0
        }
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

        ActionButton {
            id: action
            objectName: "snackBarAction"
            visible: root.actionId !== 0
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 8
            flat: true
            text: root.actionLabel
            focusPolicy: Qt.NoFocus
            Material.foreground: ColorResources.onStatusFillTextColor
            font.weight: Font.DemiBold
            Accessible.name: text
            onClicked: {
                const id = root.actionId
                bar.opacity = 0
                root.actionId = 0
                Messenger.triggerAction(id)
            }
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: action.visible ? action.left : parent.right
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
