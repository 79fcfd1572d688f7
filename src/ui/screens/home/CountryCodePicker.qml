import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimvale.Ui

// The calling code of the checkout panel's phone number: a flat button with
// the selected country's dial code that opens a searchable list of every
// country. `selection` may be a two-letter code, an English name or a dial
// code; the first country it matches is the one shown and reported.
Item {
    id: root

    property string selection: "GB"
    readonly property string dialCode: countries.dialCodeFor(root.selection)

    // Whether creation is over: selections given at creation are reported
    // once, by Component.onCompleted.
    property bool _completed: false

    // The selected country's dial code: once at start, then at every change
    // of `selection` and every pick from the list. Nothing while `selection`
    // matches no country.
    signal countryPicked(string dialCode)

    function open() { dialog.open() }

    function _report() {
        const code = countries.dialCodeFor(root.selection)
        if (code.length > 0)
            root.countryPicked(code)
    }

    function _pick(code) {
        dialog.close()
        if (root.selection !== code)
            root.selection = code // reported by onSelectionChanged
        else
            root._report()
    }

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    onSelectionChanged: {
        if (root._completed)
            root._report()
    }
    Component.onCompleted: {
        root._completed = true
        root._report()
    }

    CountryCodeModel { id: countries }

    Button {
        id: button
        objectName: "countryCodeButton"
        anchors.fill: parent
        flat: true
        text: root.dialCode
        implicitWidth: Math.max(56, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: 48
        topInset: 0
        bottomInset: 0
        leftPadding: 12
        rightPadding: 12
        focusPolicy: Qt.StrongFocus
        Accessible.name: Translations.get("country_code").arg(root.dialCode)
        onClicked: dialog.open()

        background: Rectangle {
            radius: 8
            color: button.down ? Qt.rgba(0.5, 0.5, 0.5, 0.16)
                 : button.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
            border.color: ThemeProvider.focusColor
            border.width: button.visualFocus ? 2 : 0
        }
        contentItem: Label {
            text: button.text
            color: ColorResources.textColor
            font.pixelSize: 14
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Popup {
        id: dialog
        objectName: "countryCodeDialog"
        // Named for assistive technology on the popup's own item (what a
        // screen reader reads as the dialog).
        readonly property string accessibleName: countryDialogTitle.text
        function _nameItem() {
            PopupNames.name(dialog, dialog.accessibleName)
        }
        onAccessibleNameChanged: _nameItem()
        onContentItemChanged: _nameItem()
        Component.onCompleted: _nameItem()
        parent: Overlay.overlay
        modal: true
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: 350
        height: 500
        padding: 16
        Material.theme: ColorResources.dark ? Material.Dark : Material.Light
        Material.accent: ColorResources.primaryColor

        background: Rectangle {
            radius: 12
            color: ColorResources.scaffoldBackgroundColor
            border.color: ColorResources.borderColor
            border.width: ColorResources.dark ? 1 : 0
        }

        // Every opening starts from the whole list, on the selected country.
        onAboutToShow: {
            searchField.text = ""
            countries.filter = ""
            list.currentIndex = countries.rowOf(root.selection)
            list.positionViewAtIndex(Math.max(0, list.currentIndex), ListView.Center)
        }
        onOpened: searchField.forceActiveFocus()

        ColumnLayout {
            anchors.fill: parent
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Label {
                    id: countryDialogTitle
                    objectName: "countryDialogTitle"
                    Layout.fillWidth: true
                    text: Translations.get("select_country")
                    color: ColorResources.textColor
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }

                ToolButton {
                    objectName: "countryDialogClose"
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    focusPolicy: Qt.NoFocus
                    Accessible.name: Translations.get("close")
                    onClicked: dialog.close()
                    contentItem: Item {
                        PathIcon {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            path: Icons.close
                            color: ColorResources.textColor
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 44
                radius: 22
                color: ColorResources.cardColor
                border.color: searchField.activeFocus ? ThemeProvider.focusColor : ColorResources.borderColor
                border.width: 1

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    spacing: 0

                    TintedIcon {
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        source: "qrc:/assets/icon/search_icon.png"
                        color: ColorResources.hintColor
                    }

                    CustomTextField {
                        id: searchField
                        objectName: "countrySearchField"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        hintText: Translations.get("write_country")
                        inputAction: "search"
                        focus: true

                        onChanged: value => {
                            countries.filter = value
                            list.currentIndex = list.count > 0 ? 0 : -1
                            list.positionViewAtBeginning()
                        }
                        onSubmitted: {
                            const code = countries.codeAt(list.currentIndex)
                            if (code.length > 0)
                                root._pick(code)
                        }
                        Keys.onDownPressed: list.incrementCurrentIndex()
                        Keys.onUpPressed: list.decrementCurrentIndex()
                    }
                }
            }

            ListView {
                id: list
                objectName: "countryList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: countries
                boundsBehavior: Flickable.StopAtBounds
                highlightMoveDuration: 0
                // Rows are cheap to make; without a buffer none is being made
                // in the background when a new filter resets the model.
                cacheBuffer: 0
                keyNavigationWraps: false
                ScrollBar.vertical: ScrollBar {}

                delegate: ItemDelegate {
                    id: row

                    required property int index
                    required property string code
                    required property string name
                    required property string dialCode

                    objectName: "countryRow_" + code
                    width: ListView.view.width
                    height: 44
                    leftPadding: 12
                    rightPadding: 12
                    topInset: 0
                    bottomInset: 0
                    focusPolicy: Qt.NoFocus
                    Accessible.name: name + " " + dialCode
                    onClicked: root._pick(code)

                    background: Rectangle {
                        color: row.ListView.isCurrentItem
                               ? Qt.rgba(ColorResources.primaryColor.r, ColorResources.primaryColor.g,
                                         ColorResources.primaryColor.b, 0.14)
                               : row.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"

                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: 1
                            color: ColorResources.borderColor
                        }
                    }

                    contentItem: RowLayout {
                        spacing: 12

                        Label {
                            Layout.fillWidth: true
                            text: row.name
                            color: ColorResources.textColor
                            font.pixelSize: 14
                            elide: Text.ElideRight
                        }
                        Label {
                            text: row.dialCode
                            color: ColorResources.hintColor
                            font.pixelSize: 14
                        }
                    }
                }
            }
        }
    }
}
