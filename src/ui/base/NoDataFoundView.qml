import QtQuick
import QtQuick.Controls
import Brimvale.Ui

// Empty-state message, optionally above the no-data picture.
Item {
    id: root

    required property string title
    property bool showPicture: true

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 12

        TintedIcon {
            objectName: "noDataPicture"
            visible: root.showPicture
            width: 100
            height: 100
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/assets/icon/no_data_found_icon.png"
            color: ColorResources.textColor
        }

        Label {
            objectName: "noDataTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: Translations.get(root.title)
            color: ColorResources.textColor
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
    }
}
