import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimvale.Ui

// The day report: a chosen day's sales from this till's file. Print an X
// report at any time, close the day with a numbered Z report (kept and
// reprintable), or export the figures as CSV.
Page {
    id: root

    readonly property bool wide: width >= 1100

    objectName: "dayReportScreen"
    background: Rectangle { color: ColorResources.secondaryScaffoldBackgroundColor }

    ReceiptDesk {
        id: receipts
        orders: OrderProvider
        config: ConfigProvider
        till: TillSettings
        messenger: Messenger
    }
    DayReportController {
        id: controller
        objectName: "dayReportController"
        book: DayBook
        clock: Clock
        messenger: Messenger
        config: ConfigProvider
        receipts: receipts
    }

    Component.onCompleted: {
        controller.start()
        previousButton.forceActiveFocus()
    }

    header: Rectangle {
        implicitHeight: 60
        color: ColorResources.scaffoldBackgroundColor

        CustomAppBar {
            anchors.fill: parent
            title: "day_report"
        }
    }

    component ReportCard: Rectangle {
        id: card
        default property alias content: column.data
        property string heading

        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 32
        radius: 14
        color: ColorResources.cardColor
        border.color: ColorResources.borderColor

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 8

            Label {
                text: card.heading
                visible: text.length > 0
                color: ColorResources.textColor
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
        }
    }

    component FigureRow: RowLayout {
        id: figure
        required property string label
        required property string value
        property bool strong: false

        Layout.fillWidth: true
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: figure.label
            elide: Text.ElideRight
            color: figure.strong ? ColorResources.primaryTextColor : ColorResources.textColor
            font.pixelSize: figure.strong ? 18 : 15
            font.weight: figure.strong ? Font.Bold : Font.Normal
        }
        Label {
            text: figure.value
            color: figure.strong ? ColorResources.primaryTextColor : ColorResources.textColor
            font.pixelSize: figure.strong ? 18 : 15
            font.weight: figure.strong ? Font.Bold : Font.DemiBold
            Accessible.name: figure.label + " " + figure.value
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        // The day and what can be done with it.
        Flow {
            objectName: "dayReportToolbar"
            Layout.fillWidth: true
            spacing: 10

            RowLayout {
                spacing: 4

                ToolButton {
                    id: previousButton
                    objectName: "previousDayButton"
                    text: "‹"
                    font.pixelSize: 22
                    Accessible.name: Translations.get("previous_day")
                    ToolTip.visible: hovered
                    ToolTip.text: Translations.get("previous_day")
                    onClicked: controller.previousDay()
                }
                Label {
                    objectName: "reportDayText"
                    Layout.minimumWidth: 230
                    horizontalAlignment: Text.AlignHCenter
                    text: controller.dayText
                    color: ColorResources.textColor
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                }
                ToolButton {
                    objectName: "nextDayButton"
                    text: "›"
                    font.pixelSize: 22
                    enabled: controller.canGoForward
                    Accessible.name: Translations.get("next_day")
                    ToolTip.visible: hovered
                    ToolTip.text: Translations.get("next_day")
                    onClicked: controller.nextDay()
                }
            }
            ActionButton {
                objectName: "printXReportButton"
                text: Translations.get("x_report")
                enabled: !controller.loading && !receipts.printing
                Accessible.name: text
                onClicked: controller.printX()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            ActionButton {
                objectName: "closeDayButton"
                text: Translations.get("z_report")
                highlighted: true
                Material.accent: ColorResources.primaryColor
                // Off once the day is closed, until something new is sold.
                enabled: controller.canCloseDay
                Accessible.name: text
                onClicked: zConfirm.open()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            ActionButton {
                objectName: "exportCsvButton"
                text: Translations.get("export_csv")
                enabled: !controller.loading
                Accessible.name: text
                onClicked: csvChooser.chooseSaveFile(Translations.get("export_csv"), controller.suggestedFileName(),
                                                     [Translations.get("csv_files") + " (*.csv)"])
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }

        CustomCircularIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: controller.loading
        }

        ScrollView {
            id: scroll
            objectName: "dayReportScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !controller.loading
            contentWidth: availableWidth
            clip: true

            GridLayout {
                width: scroll.availableWidth - 12
                columns: root.wide ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    spacing: 16

                    ReportCard {
                        objectName: "reportSummary"
                        heading: ""
                        Repeater {
                            model: controller.summary
                            delegate: FigureRow {
                                required property var modelData
                                required property int index
                                label: modelData.label
                                value: modelData.value
                                strong: index === controller.summary.length - 1
                            }
                        }
                        Label {
                            objectName: "noOrdersThatDay"
                            visible: !controller.hasOrders
                            text: Translations.get("no_orders_that_day")
                            color: ColorResources.hintColor
                            font.pixelSize: 15
                        }
                    }
                    ReportCard {
                        objectName: "reportByMethod"
                        heading: Translations.get("report_by_method")
                        Repeater {
                            model: controller.methods
                            delegate: FigureRow {
                                required property var modelData
                                label: modelData.label + " (" + modelData.count + ")"
                                value: modelData.amount
                            }
                        }
                        FigureRow {
                            objectName: "cashExpectedRow"
                            label: Translations.get("report_cash_expected")
                            value: controller.cashExpectedText
                            strong: true
                        }
                        FigureRow {
                            objectName: "voidsRow"
                            label: Translations.get("report_voids")
                            value: controller.voidsText
                        }
                    }
                    ReportCard {
                        objectName: "reportClosings"
                        visible: controller.closings.length > 0
                        heading: Translations.get("z_reports")
                        Repeater {
                            model: controller.closings
                            delegate: RowLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                Label {
                                    Layout.fillWidth: true
                                    text: modelData.text
                                    elide: Text.ElideRight
                                    color: ColorResources.textColor
                                    font.pixelSize: 15
                                }
                                ActionButton {
                                    objectName: "reprintZButton_" + modelData.number
                                    text: Translations.get("reprint")
                                    flat: true
                                    Accessible.name: text + " Z " + modelData.number
                                    onClicked: controller.reprintZ(modelData.number)
                                    Keys.onReturnPressed: clicked()
                                    Keys.onEnterPressed: clicked()
                                }
                            }
                        }
                    }
                }
                ReportCard {
                    objectName: "reportByProduct"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    heading: Translations.get("report_by_product")
                    RowLayout {
                        Layout.fillWidth: true
                        Label { Layout.fillWidth: true; text: ""; }
                        Label {
                            Layout.preferredWidth: 60
                            horizontalAlignment: Text.AlignRight
                            text: Translations.get("report_quantity")
                            color: ColorResources.hintColor
                        }
                        Label {
                            Layout.preferredWidth: 100
                            horizontalAlignment: Text.AlignRight
                            text: Translations.get("report_amount")
                            color: ColorResources.hintColor
                        }
                    }
                    Repeater {
                        model: controller.products
                        delegate: RowLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            Label {
                                Layout.fillWidth: true
                                text: modelData.name
                                wrapMode: Text.Wrap
                                color: ColorResources.textColor
                                font.pixelSize: 15
                            }
                            Label {
                                Layout.preferredWidth: 60
                                horizontalAlignment: Text.AlignRight
                                text: modelData.quantity
                                color: ColorResources.textColor
                                font.pixelSize: 15
                            }
                            Label {
                                Layout.preferredWidth: 100
                                horizontalAlignment: Text.AlignRight
                                text: modelData.amount
                                color: ColorResources.textColor
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }
        }
    }

    AppDialog {
        id: zConfirm
        objectName: "closeDayDialog"
        width: Math.min(480, root.width - 40)
        title: Translations.get("z_report")
        closePolicy: Popup.CloseOnEscape
        onOpened: confirmClose.forceActiveFocus()
        // A screen reader reads the title as the dialog's name.
        onTitleChanged: PopupNames.name(zConfirm, zConfirm.title)
        Component.onCompleted: PopupNames.name(zConfirm, zConfirm.title)

        ColumnLayout {
            anchors.fill: parent
            spacing: 16

            Label {
                Layout.fillWidth: true
                text: Translations.get("z_confirm")
                wrapMode: Text.Wrap
                color: ColorResources.textColor
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Item { Layout.fillWidth: true }
                ActionButton {
                    objectName: "closeDayCancelButton"
                    text: Translations.get("cancel")
                    flat: true
                    Accessible.name: text
                    onClicked: zConfirm.close()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
                ActionButton {
                    id: confirmClose
                    objectName: "closeDayConfirmButton"
                    text: Translations.get("z_report")
                    highlighted: true
                    Accessible.name: text
                    onClicked: {
                        zConfirm.close()
                        controller.closeDay()
                    }
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
            }
        }
    }

    FileChooser {
        id: csvChooser
        objectName: "csvFileChooser"
        messenger: Messenger
        onChosen: path => controller.exportCsv(path)
    }
}
