import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Page header: a back arrow that pops the page, then the translated title.
Item {
    id: root

    required property string title
    property color color: ColorResources.textColor

    implicitHeight: 60
    implicitWidth: row.implicitWidth
    Layout.fillWidth: true

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        spacing: 4

        ToolButton {
            objectName: "backButton"
            Accessible.name: Translations.get("back")
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            onClicked: Navigator.pop()
            contentItem: Item {
                PathIcon {
                    anchors.centerIn: parent
                    path: Icons.backArrow
                    color: root.color
                }
            }
        }

        Label {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            text: Translations.get(root.title)
            color: root.color
            font.pixelSize: 20
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }
}
