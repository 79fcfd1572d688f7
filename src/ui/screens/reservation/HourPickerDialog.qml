import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Whole hours on a twelve-hour wheel with an AM/PM choice; "ok" reports the
// hour of the day (0-23), "cancel" or a tap outside reports nothing.
Popup {
    id: root

    signal hourChosen(int hourOfDay)

    function openNow() {
        picker.open()
        wheel.currentIndex = picker.initialIndex()
        root.open()
    }

    objectName: "hourPickerDialog"
    // Named for assistive technology on the popup's own item (what a
    // screen reader reads as the dialog).
    readonly property string accessibleName: Translations.get("select_reservation_time")
    function _nameItem() {
        PopupNames.name(root, root.accessibleName)
    }
    onAccessibleNameChanged: _nameItem()
    onContentItemChanged: _nameItem()
    Component.onCompleted: _nameItem()
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 2)
    width: 320
    padding: 24
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle {
        color: ColorResources.scaffoldBackgroundColor
        radius: 12
    }

    HourPicker { id: picker; objectName: "hourPicker" }

    component Chip: AbstractButton {
        id: chip

        required property string label
        required property bool value

        readonly property bool selected: picker.isAM === value

        implicitWidth: 64
        implicitHeight: 36
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.RadioButton
        Accessible.checkable: true
        Accessible.checked: chip.selected
        Accessible.name: chip.label
        onClicked: picker.isAM = value
        background: Rectangle {
            radius: 18
            color: chip.selected ? ColorResources.primaryColor : "transparent"
            border.color: chip.selected ? ColorResources.primaryColor : ColorResources.borderColor
        }
        contentItem: Label {
            text: chip.label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: chip.selected ? ColorResources.onPrimaryTextColor : ColorResources.textColor
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 20

        Label {
            text: Translations.get("select_reservation_time")
            color: ColorResources.textColor
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 24

            Tumbler {
                id: wheel
                objectName: "hourWheel"
                Accessible.name: Translations.get("hour")
                Layout.preferredWidth: 100
                Layout.preferredHeight: 150
                model: picker.openingHoursList
                visibleItemCount: 3
                wrap: true
                onMovingChanged: if (!moving) picker.wheelStopped(currentIndex)

                // One hour per notch of a mouse wheel (or the equivalent
                // travel of a touchpad); down turns to the later hours.
                property real _wheelTravel: 0
                WheelHandler {
                    objectName: "hourWheelHandler"
                    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                    onWheel: (event) => {
                        wheel._wheelTravel += event.angleDelta.y
                        const steps = Math.trunc(wheel._wheelTravel / 120)
                        if (steps === 0)
                            return
                        wheel._wheelTravel -= steps * 120
                        const count = picker.openingHoursList.length
                        wheel.currentIndex = ((wheel.currentIndex - steps) % count + count) % count
                        picker.wheelStopped(wheel.currentIndex)
                    }
                }

                delegate: Label {
                    required property string modelData
                    required property int index

                    readonly property int hour: Number(modelData.split(":")[0])

                    text: hour
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: hour === picker.selectedHour ? ColorResources.primaryTextColor : ColorResources.textColor
                    font.pixelSize: 34
                    font.weight: Font.DemiBold
                    opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
                }
            }
            ColumnLayout {
                spacing: 10

                Chip { objectName: "amChip"; label: Translations.get("hour_am"); value: true }
                Chip { objectName: "pmChip"; label: Translations.get("hour_pm"); value: false }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            CustomButton {
                objectName: "hourCancelButton"
                Layout.preferredWidth: 1
                buttonHeight: 44
                label: Translations.get("cancel")
                backgroundColor: "transparent"
                borderColor: ColorResources.primaryColor
                textColor: ColorResources.primaryTextColor
                callback: () => root.close()
            }
            CustomButton {
                objectName: "hourOkButton"
                Layout.preferredWidth: 1
                buttonHeight: 44
                label: Translations.get("ok")
                callback: () => {
                    root.close()
                    root.hourChosen(picker.hourOfDay())
                }
            }
        }
    }
}
