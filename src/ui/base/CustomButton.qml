import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Full-width button without elevation; `callback` runs on press. Without a
// callback the button is disabled.
Button {
    id: root

    required property string label
    property var callback: null
    property real buttonHeight: 50
    property real cornerRadius: 35
    property real fontSize: 16
    property color backgroundColor: ColorResources.primaryColor
    // On the primary fill the label takes the theme's on-primary text colour;
    // a sign-out button on any other fill keeps the screen's base colour.
    property color textColor: isSignOutIcon && !Qt.colorEqual(backgroundColor, ColorResources.primaryColor)
                              ? ColorResources.scaffoldBackgroundColor : ColorResources.onPrimaryTextColor
    property color borderColor: "transparent"
    property bool isSignOutIcon: false

    width: parent ? parent.width : implicitWidth
    implicitHeight: buttonHeight
    Layout.fillWidth: true
    Layout.preferredHeight: buttonHeight
    topInset: 0
    bottomInset: 0
    leftPadding: 12
    rightPadding: 12
    enabled: typeof callback === "function"
    text: label
    focusPolicy: Qt.StrongFocus
    Accessible.name: label

    onClicked: {
        const run = root.callback
        run()
    }

    background: Rectangle {
        radius: root.cornerRadius
        color: root.backgroundColor
        opacity: root.enabled ? (root.down ? 0.85 : 1.0) : 0.38
        border.color: root.visualFocus ? ThemeProvider.focusColor : root.borderColor
        border.width: root.visualFocus ? 2 : (root.borderColor.a > 0 ? 1 : 0)
    }

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: 8

            PathIcon {
                visible: root.isSignOutIcon
                anchors.verticalCenter: parent.verticalCenter
                width: root.fontSize + 4
                height: width
                path: Icons.signOut
                color: root.textColor
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                color: root.textColor
                opacity: root.enabled ? 1.0 : 0.6
                font.pixelSize: root.fontSize
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
    }
}
