import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Brimvale.Ui

// The first-run download: progress in percent, its stage, and, when the
// download stopped, what went wrong with the way out.
Page {
    id: root

    // Tests show the page without running a download.
    property bool autoStart: true
    // Bound to the download; tests set them directly.
    property int progress: MainProvider.progress
    property string loadError: MainProvider.loadError
    readonly property bool stopped: root.loadError.length > 0 && !controller.running
    readonly property string messageKey: root.progress < 25 ? "initializing"
                                       : root.progress < 50 ? "fetching_data"
                                       : root.progress < 75 ? "processing"
                                       : root.progress < 100 ? "finalizing" : "complete"
    readonly property color onPrimary: ColorResources.onPrimaryTextColor

    objectName: "loadingScreen"
    background: Rectangle { color: ColorResources.primaryColor }

    LoadingController {
        id: controller
        profile: ProfileProvider
        main: MainProvider
        auth: CustomAuthProvider
        navigator: Navigator
        messenger: Messenger
        splash: SplashProvider
    }

    Component.onCompleted: if (root.autoStart) controller.start()

    ColumnLayout {
        anchors.centerIn: parent
        width: 420
        spacing: 0

        // The arc in its circle.
        Rectangle {
            objectName: "progressCircle"
            Layout.alignment: Qt.AlignHCenter
            width: 140
            height: 140
            radius: 70
            color: Qt.rgba(1, 1, 1, 0.1)
            border.color: Qt.rgba(0, 0, 0, 0.08)
            border.width: 1

            Item {
                id: arc

                property real value: root.progress / 100

                anchors.fill: parent
                anchors.margins: 20
                Behavior on value { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

                Shape {
                    anchors.fill: parent
                    layer.enabled: true
                    layer.samples: 4

                    ShapePath {
                        strokeColor: Qt.rgba(root.onPrimary.r, root.onPrimary.g, root.onPrimary.b, 0.3)
                        strokeWidth: 8
                        fillColor: "transparent"
                        PathAngleArc {
                            centerX: arc.width / 2
                            centerY: arc.height / 2
                            radiusX: arc.width / 2 - 4
                            radiusY: arc.height / 2 - 4
                            startAngle: 0
                            sweepAngle: 360
                        }
                    }
                    ShapePath {
                        strokeColor: "#8BC34A"
                        strokeWidth: 8
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: arc.width / 2
                            centerY: arc.height / 2
                            radiusX: arc.width / 2 - 4
                            radiusY: arc.height / 2 - 4
                            startAngle: -90
                            sweepAngle: 360 * arc.value
                        }
                    }
                }

                Label {
                    objectName: "progressText"
                    anchors.centerIn: parent
                    text: root.progress + "%"
                    color: root.onPrimary
                    font.pixelSize: 26
                    font.bold: true
                }
            }
        }

        Label {
            objectName: "progressMessage"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 20
            text: Translations.get(root.messageKey)
            color: root.onPrimary
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }

        Rectangle {
            objectName: "progressBar"
            Layout.fillWidth: true
            Layout.topMargin: 40
            height: 8
            radius: 4
            color: Qt.rgba(root.onPrimary.r, root.onPrimary.g, root.onPrimary.b, 0.2)
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.progress + "%"

            Rectangle {
                width: parent.width * arc.value
                height: parent.height
                radius: 4
                color: root.onPrimary
            }
        }

        // When the download stopped: why, and the two ways on.
        ColumnLayout {
            objectName: "loadErrorPanel"
            visible: root.stopped
            Layout.fillWidth: true
            Layout.topMargin: 32
            spacing: 16

            Label {
                objectName: "loadErrorText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.loadError
                color: root.onPrimary
                font.pixelSize: 16
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                CustomButton {
                    objectName: "retryLoadingButton"
                    Layout.preferredWidth: 1
                    label: Translations.get("try_again")
                    backgroundColor: root.onPrimary
                    textColor: ColorResources.primaryColor
                    callback: () => controller.retry()
                }
                CustomButton {
                    objectName: "signOutLoadingButton"
                    Layout.preferredWidth: 1
                    label: Translations.get("sign_out")
                    backgroundColor: "transparent"
                    borderColor: root.onPrimary
                    textColor: root.onPrimary
                    callback: () => controller.signOut()
                }
            }
        }
    }
}
