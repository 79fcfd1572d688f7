import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// A month calendar to pick one day between `firstDate` and `lastDate`
// ("yyyy-MM-dd"), in the theme's colours (light and dark alike).
Popup {
    id: root

    property string firstDate
    property string lastDate
    property string initialDate
    property int shownYear: 2000
    property int shownMonth: 0 // 0-11, as the calendar counts
    property int selectedYear: 0
    property int selectedMonth: 0
    property int selectedDay: 0

    // Names of months and days in the counter's language.
    readonly property var shownLocale: Qt.locale(Translations.localeName)

    signal picked(int year, int month, int day)

    // (Bindings: the calendar types' locale property is unknown to qmllint.)
    Binding { target: grid; property: "locale"; value: root.shownLocale }
    Binding { target: weekDays; property: "locale"; value: root.shownLocale }

    function parts(text) {
        const p = text.split("-")
        return [Number(p[0]), Number(p[1]) - 1, Number(p[2])]
    }
    function dayNumber(y, m, d) { return y * 10000 + m * 100 + d }
    function monthIndex(text) {
        const p = parts(text)
        return p[0] * 12 + p[1]
    }
    function inRange(y, m, d) {
        const first = parts(root.firstDate)
        const last = parts(root.lastDate)
        const n = dayNumber(y, m, d)
        return n >= dayNumber(first[0], first[1], first[2]) && n <= dayNumber(last[0], last[1], last[2])
    }
    function openOn() {
        const start = parts(root.initialDate)
        root.shownYear = start[0]
        root.shownMonth = start[1]
        root.selectedYear = start[0]
        root.selectedMonth = start[1]
        root.selectedDay = start[2]
        root.open()
    }
    function step(months) {
        let m = root.shownMonth + months
        let y = root.shownYear
        while (m < 0) { m += 12; y -= 1 }
        while (m > 11) { m -= 12; y += 1 }
        root.shownMonth = m
        root.shownYear = y
    }

    objectName: "datePickerDialog"
    // Named for assistive technology on the popup's own item (what a
    // screen reader reads as the dialog).
    readonly property string accessibleName: Translations.get("choose_date")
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
    width: 360
    padding: 20
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle {
        color: ColorResources.scaffoldBackgroundColor
        radius: 12
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 10

        Label {
            objectName: "datePickerSelection"
            text: root.selectedDay > 0
                  ? new Date(root.selectedYear, root.selectedMonth, root.selectedDay)
                        .toLocaleDateString(root.shownLocale, "ddd, d MMM yyyy")
                  : ""
            color: ColorResources.textColor
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                objectName: "datePickerMonth"
                Layout.fillWidth: true
                text: new Date(root.shownYear, root.shownMonth, 1).toLocaleDateString(root.shownLocale, "MMMM yyyy")
                color: ColorResources.textColor
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            ToolButton {
                objectName: "datePickerPrevious"
                text: "‹"
                Accessible.name: Translations.get("previous_month")
                font.pixelSize: 22
                enabled: root.shownYear * 12 + root.shownMonth > root.monthIndex(root.firstDate)
                onClicked: root.step(-1)
            }
            ToolButton {
                objectName: "datePickerNext"
                text: "›"
                Accessible.name: Translations.get("next_month")
                font.pixelSize: 22
                enabled: root.shownYear * 12 + root.shownMonth < root.monthIndex(root.lastDate)
                onClicked: root.step(1)
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            id: weekDays
            delegate: Label {
                required property string shortName
                text: shortName
                horizontalAlignment: Text.AlignHCenter
                color: ColorResources.hintColor
                font.pixelSize: 12
            }
        }

        MonthGrid {
            id: grid
            objectName: "datePickerGrid"
            Layout.fillWidth: true
            month: root.shownMonth
            year: root.shownYear

            delegate: AbstractButton {
                id: dayCell

                required property var model
                readonly property bool inMonth: model.month === grid.month
                readonly property bool allowed: inMonth && root.inRange(model.year, model.month, model.day)
                readonly property bool chosen: model.year === root.selectedYear && model.month === root.selectedMonth
                                               && model.day === root.selectedDay

                objectName: "day_" + model.year + "_" + (model.month + 1) + "_" + model.day
                implicitHeight: 40
                Accessible.role: Accessible.Button
                Accessible.name: new Date(model.year, model.month, model.day)
                                 .toLocaleDateString(root.shownLocale, "d MMMM yyyy")
                Accessible.selected: chosen
                enabled: allowed
                opacity: inMonth ? 1 : 0
                onClicked: {
                    root.selectedYear = model.year
                    root.selectedMonth = model.month
                    root.selectedDay = model.day
                }

                background: Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: dayCell.chosen ? ColorResources.primaryColor : "transparent"
                    border.color: dayCell.model.today && !dayCell.chosen ? ColorResources.primaryColor : "transparent"
                }
                contentItem: Label {
                    text: dayCell.model.day
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: dayCell.chosen ? ColorResources.onPrimaryTextColor
                           : dayCell.allowed ? ColorResources.textColor : ColorResources.hintColor
                    opacity: dayCell.allowed ? 1 : 0.45
                    font.pixelSize: 14
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            ActionButton {
                objectName: "datePickerCancel"
                flat: true
                text: Translations.get("cancel")
                onClicked: root.close()
            }
            ActionButton {
                objectName: "datePickerOk"
                flat: true
                text: Translations.get("ok")
                enabled: root.selectedDay > 0 && root.inRange(root.selectedYear, root.selectedMonth, root.selectedDay)
                onClicked: {
                    root.close()
                    root.picked(root.selectedYear, root.selectedMonth + 1, root.selectedDay)
                }
            }
        }
    }
}
