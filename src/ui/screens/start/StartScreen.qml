import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// The first page while the counter starts.
Page {
    objectName: "startScreen"
    background: Rectangle { color: ColorResources.scaffoldBackgroundColor }

    Column {
        anchors.centerIn: parent
        spacing: 24

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/assets/image/main_logo.png"
            sourceSize.width: 400
            fillMode: Image.PreserveAspectFit
        }
        CustomCircularIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Translations.get("welcome_to_brimvale")
            color: ColorResources.textColor
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
    }
}
