import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The "reservation" tab: books a table for a customer. The entries are
// checked in a fixed order on Save; the first problem is shown as a message.
Item {
    id: root

    objectName: "reservationView"

    ReservationFormController {
        id: form
        onlineStatus: OnlineStatus
        reservations: ReservationProvider
        navigator: Navigator
        messenger: Messenger
        session: SplashProvider
        localization: LocalizationProvider
        clock: Clock
        onFieldsCleared: {
            requestsField.text = ""
            nameField.editor.text = ""
            phoneField.editor.text = ""
            guestsField.editor.text = ""
        }
    }

    Component.onCompleted: form.start()

    function clearFocus() { root.forceActiveFocus() }

    DatePickerDialog {
        id: dayPicker
        firstDate: form.firstDate
        lastDate: form.lastDate
        initialDate: form.initialDate
        onPicked: (year, month, day) => {
            form.chooseDate(year, month, day)
            root.clearFocus()
        }
    }
    HourPickerDialog {
        id: hourPicker
        onHourChosen: (hourOfDay) => form.chooseHour(hourOfDay)
    }

    Label {
        objectName: "reservationOfflineText"
        anchors.centerIn: parent
        visible: !form.online
        text: Translations.get("no_internet_text")
        color: ColorResources.textColor
        font.pixelSize: 16
    }

    component FieldLabel: Label {
        color: ColorResources.textColor
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }

    component PickerBox: AbstractButton {
        id: box

        required property string placeholder
        required property string value
        // What the box is for, for assistive technology.
        property string label

        Layout.fillWidth: true
        Accessible.role: Accessible.Button
        Accessible.name: box.label + ": " + (box.value.length > 0 ? box.value : box.placeholder)
        Layout.preferredHeight: 50
        background: Rectangle {
            radius: 25
            color: "transparent"
            border.color: box.activeFocus ? ColorResources.primaryColor : ColorResources.borderColor
        }
        contentItem: Label {
            leftPadding: 12
            verticalAlignment: Text.AlignVCenter
            text: box.value.length > 0 ? box.value : box.placeholder
            color: box.value.length > 0 ? ColorResources.textColor : ColorResources.hintColor
            font.pixelSize: 15
        }
    }

    FormScrollView {
        id: scroller
        anchors.fill: parent
        visible: form.online

        ColumnLayout {
            width: scroller.availableWidth - 40
            x: 20
            spacing: 12

            Item { Layout.preferredHeight: 4 }

            Label {
                objectName: "showReservationsLink"
                Layout.alignment: Qt.AlignRight
                text: Translations.get("show_reservations")
                color: ColorResources.primaryTextColor
                font.pixelSize: 14
                font.underline: true

                MouseArea {
                    objectName: "showReservationsArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    Accessible.role: Accessible.Link
                    Accessible.name: parent.text
                    onClicked: Navigator.push("AllReservationScreen")
                }
            }

            Label {
                text: Translations.get("customer_info")
                color: ColorResources.textColor
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            CustomTextField {
                id: nameField
                objectName: "reservationNameField"
                hintText: Translations.get("customer_name")
                inputType: "name"
                isShowBorder: true
                nextFocus: phoneField
                maximumLength: 100
            }
            Text {
                objectName: "reservationNameLimitText"
                visible: nameField.limitReached
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: Translations.get("customer_name_too_long").arg(100)
                color: ColorResources.dark ? "#FF8A80" : "#C62828"
                font.pixelSize: 13
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                radius: 25
                color: "transparent"
                border.color: ColorResources.borderColor

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    spacing: 0

                    CountryCodePicker {
                        objectName: "reservationCountryPicker"
                        selection: form.dialCode
                        onCountryPicked: (dialCode) => form.dialCode = dialCode
                    }
                    CustomTextField {
                        id: phoneField
                        objectName: "reservationPhoneField"
                        Layout.fillWidth: true
                        hintText: Translations.get("customer_phone")
                        inputType: "phone"
                        dialCode: form.dialCode
                        nextFocus: guestsField
                    }
                }
            }

            FieldLabel { text: Translations.get("capacity") }
            CustomTextField {
                id: guestsField
                objectName: "reservationGuestsField"
                hintText: Translations.get("enter_capacity")
                inputType: "number"
                isShowBorder: true
                nextFocus: requestsField
            }

            FieldLabel { text: Translations.get("reservation_day") }
            PickerBox {
                objectName: "reservationDayBox"
                label: Translations.get("reservation_day")
                placeholder: Translations.get("select_date")
                value: form.dayText
                onClicked: {
                    root.clearFocus()
                    dayPicker.openOn()
                }
            }

            FieldLabel { text: Translations.get("reservation_time") }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                PickerBox {
                    objectName: "reservationTimeBox"
                    label: Translations.get("reservation_time")
                    placeholder: Translations.get("select_reservation_time")
                    value: form.hourText
                    onClicked: hourPicker.openNow()
                }
                ToolButton {
                    objectName: "changeTimeButton"
                    visible: form.hasHour
                    Accessible.name: Translations.get("change_the_time")
                    onClicked: hourPicker.openNow()
                    contentItem: Item {
                        PathIcon {
                            anchors.centerIn: parent
                            path: Icons.clock
                            color: ColorResources.primaryColor
                        }
                    }
                }
            }

            FieldLabel {
                text: Translations.get("special_requests") + " (" + Translations.get("optional").toLowerCase() + ")"
            }
            CustomTextField {
                id: requestsField
                objectName: "reservationRequestsField"
                Layout.fillWidth: true
                hintText: Translations.get("write_here")
                isShowBorder: true
                radius: 16
                maxLines: 5
                inputAction: "done"
            }

            CustomCircularIndicator {
                objectName: "reservationSaving"
                Layout.alignment: Qt.AlignHCenter
                visible: form.loading
            }
            CustomButton {
                objectName: "reservationSaveButton"
                visible: !form.loading
                label: Translations.get("save")
                callback: () => {
                    root.clearFocus()
                    form.save(nameField.text, phoneField.text, guestsField.text, requestsField.text)
                }
            }

            Item { Layout.preferredHeight: 16 }
        }
    }
}
