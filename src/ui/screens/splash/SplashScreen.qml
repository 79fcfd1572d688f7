import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// The home page: the logo while the app decides where to go, and the page's
// own notices when the connection changes.
Page {
    id: root

    objectName: "splashScreen"
    background: Rectangle { color: ColorResources.scaffoldBackgroundColor }

    SplashController {
        id: controller
        online: OnlineStatus
        auth: CustomAuthProvider
        main: MainProvider
        config: ConfigProvider
        navigator: Navigator
        onNoticeShown: (text, connected, durationMs) => notice.show(text, connected, durationMs)
    }

    Component.onCompleted: controller.start()

    TintedIcon {
        objectName: "splashLogo"
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.5, 480)
        height: width * 0.3
        source: "qrc:/assets/image/main_logo.png"
        color: ColorResources.primaryColor
        Accessible.role: Accessible.Graphic
        Accessible.name: "Brimvale"
    }

    // The splash page's message area.
    Rectangle {
        id: notice

        function show(text, connected, durationMs) {
            label.text = text
            color = connected ? ColorResources.successFillColor : ColorResources.errorFillColor
            opacity = 1
            hideTimer.interval = durationMs
            hideTimer.restart()
        }

        objectName: "splashNotice"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 48
        opacity: 0
        visible: opacity > 0
        Accessible.role: Accessible.AlertMessage
        Accessible.name: label.text

        Behavior on opacity { NumberAnimation { duration: 150 } }

        Timer {
            id: hideTimer
            onTriggered: notice.opacity = 0
        }

        Label {
            id: label
            objectName: "splashNoticeText"
            anchors.centerIn: parent
            color: ColorResources.onStatusFillTextColor
            font.pixelSize: 14
        }
    }
}
