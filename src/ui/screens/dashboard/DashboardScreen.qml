import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// The main window once signed in: the bar (branch, pages, online badge,
// clock, theme switch) above the selected page.
Page {
    id: root

    readonly property var pages: [
        { icon: "qrc:/assets/icon/home_icon.png", key: "home", page: "screens/home/HomeScreen.qml" },
        { icon: "qrc:/assets/icon/orders_icon.png", key: "order", page: "screens/order/TodayOrdersScreen.qml" },
        { icon: "qrc:/assets/icon/history_icon.png", key: "history", page: "screens/bill/HistoryOrdersScreen.qml" },
        { icon: "qrc:/assets/icon/bills_icon.png", key: "bills", page: "screens/bill/BillsScreen.qml" },
        { icon: "qrc:/assets/icon/settings_icon.png", key: "settings", page: "screens/settings/SettingsScreen.qml" }
    ]
    readonly property int pageIndex: MainProvider.dashboardPageIndex
    // Below 1280 the bar tightens (shorter branch name, the clock on two
    // lines) so that everything fits at 1024.
    readonly property bool compact: root.width < 1280
    // The page buttons drop their icons when the bar would otherwise cut the
    // branch name (the longer page names of some languages on a narrower
    // window). Reckoned from the parts' own widths, which the icons do not change.
    readonly property bool pageIconsShown: {
        let labels = 0
        for (const page of root.pages)
            labels += pageLabelFont.advanceWidth(Translations.get(page.key))
        const count = root.pages.length
        const buttons = labels + count * ((root.compact ? 12 : 20) + 26) + (count - 1) * (root.compact ? 2 : 8)
        const others = 30 + Math.min(branchName.implicitWidth, 260) + onlineBadge.implicitWidth
            + (backOfficeBadge.visible ? backOfficeBadge.implicitWidth + (root.compact ? 8 : 12) : 0)
            + clockBox.implicitWidth + 40 + 6 * (root.compact ? 8 : 12) + 2 * (root.compact ? 12 : 20)
        return buttons + others <= root.width
    }

    FontMetrics {
        id: pageLabelFont
        font.pixelSize: 16
        font.bold: true
    }

    objectName: "dashboardScreen"
    background: Rectangle { color: ColorResources.secondaryScaffoldBackgroundColor }

    DashboardController {
        id: controller
        onlineStatus: OnlineStatus
        clock: Clock
    }

    // The system back action is refused here.
    Connections {
        target: Navigator
        function onBackRefused(page) {
            if (page === "DashboardScreen")
                controller.backPressed()
        }
    }

    header: Rectangle {
        objectName: "dashboardBar"
        implicitHeight: 64
        color: ColorResources.scaffoldBackgroundColor

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: root.compact ? 12 : 20
            anchors.rightMargin: root.compact ? 12 : 20
            spacing: root.compact ? 8 : 12

            Image {
                objectName: "dashboardLogo"
                Layout.preferredHeight: 30
                Layout.preferredWidth: 30
                source: "qrc:/assets/image/logo.png"
                sourceSize.height: 60
                fillMode: Image.PreserveAspectFit
            }
            Label {
                id: branchName
                objectName: "branchNameText"
                // Whole when the bar has room, else cut before anything else is.
                Layout.fillWidth: true
                Layout.minimumWidth: Math.min(implicitWidth, 60)
                Layout.maximumWidth: Math.min(implicitWidth, 260)
                text: ConfigProvider.branchName
                color: ColorResources.primaryTextColor
                font.pixelSize: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            Item { Layout.fillWidth: true; Layout.minimumWidth: 0 }

            Row {
                objectName: "pageButtons"
                spacing: root.compact ? 2 : 8
                // The page buttons are tabs: their row is the tab list.
                Accessible.role: Accessible.PageTabList
                Accessible.name: Translations.get("page_tabs")

                Repeater {
                    model: root.pages

                    delegate: AbstractButton {
                        id: pageButton

                        required property int index
                        required property var modelData
                        readonly property bool selected: root.pageIndex === index

                        objectName: "pageButton_" + modelData.key
                        implicitHeight: 40
                        implicitWidth: (contentItem ? contentItem.children[0].implicitWidth : 80) + (root.compact ? 12 : 20)
                        // A click leaves the focus where the work is (the
                        // selling page's search); Tab still reaches the button.
                        focusPolicy: Qt.TabFocus
                        Accessible.role: Accessible.PageTab
                        Accessible.name: Translations.get(modelData.key)
                        Accessible.selected: selected
                        onClicked: {
                            MainProvider.setDashboardPageIndex(index)
                            // The page shown again puts the focus where it starts.
                            const page = pageLoader.item
                            if (page && typeof page["focusSearch"] === "function")
                                page["focusSearch"]()
                        }

                        background: Rectangle {
                            radius: 8
                            color: pageButton.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
                            border.color: ThemeProvider.focusColor
                            border.width: pageButton.visualFocus ? 2 : 0
                        }
                        contentItem: Item {
                            Row {
                                anchors.centerIn: parent
                                spacing: 6

                                TintedIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: root.pageIconsShown
                                    width: 20
                                    height: 20
                                    source: pageButton.modelData.icon
                                    color: pageButton.selected ? ColorResources.selectedPageTextColor : ColorResources.greyTextColor
                                }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: Translations.get(pageButton.modelData.key)
                                    color: pageButton.selected ? ColorResources.selectedPageTextColor : ColorResources.greyTextColor
                                    font.pixelSize: 16
                                    font.bold: pageButton.selected
                                }
                            }
                        }
                    }
                }
            }

            Item { Layout.fillWidth: true; Layout.minimumWidth: 0 }

            Rectangle {
                id: onlineBadge
                objectName: "onlineBadge"
                implicitWidth: badgeText.implicitWidth + 24
                implicitHeight: 32
                radius: 16
                color: controller.online ? ColorResources.onlineBadgeColor : Qt.rgba(0.5, 0.5, 0.5, 0.12)
                Accessible.role: Accessible.StaticText
                Accessible.name: badgeText.text

                Label {
                    id: badgeText
                    objectName: "onlineBadgeText"
                    anchors.centerIn: parent
                    text: Translations.get(controller.online ? "online" : "offline")
                    color: controller.online ? ColorResources.successTextColor : (ColorResources.dark ? "#E0E0E0" : "#212121")
                    font.pixelSize: 16
                    font.weight: Font.ExtraBold
                }
            }
            // The back office did not answer the last call: apart from the
            // network badge, which only tells whether there is a network.
            Rectangle {
                id: backOfficeBadge
                objectName: "backOfficeBadge"
                visible: !BackOffice.reachable
                implicitWidth: 32
                implicitHeight: 32
                radius: 16
                color: ColorResources.dark ? "#5C2B29" : "#FDECEA"
                Accessible.role: Accessible.StaticText
                Accessible.name: Translations.get("back_office_unreachable")
                Accessible.description: BackOffice.reasonText
                ToolTip.visible: backOfficeHover.hovered
                ToolTip.text: Translations.get("back_office_unreachable") + ": " + BackOffice.reasonText

                HoverHandler { id: backOfficeHover }
                Label {
                    anchors.centerIn: parent
                    text: "!"
                    color: ColorResources.dark ? "#FF8A80" : "#C62828"
                    font.pixelSize: 18
                    font.weight: Font.ExtraBold
                    Accessible.ignored: true
                }
            }
            Rectangle {
                id: clockBox
                objectName: "clock"
                implicitWidth: clockText.implicitWidth + (root.compact ? 16 : 24)
                implicitHeight: Math.max(32, clockText.implicitHeight + 6)
                radius: 8
                color: Qt.rgba(ColorResources.textColor.r, ColorResources.textColor.g, ColorResources.textColor.b, 0.02)

                Label {
                    id: clockText
                    objectName: "clockText"
                    anchors.centerIn: parent
                    // The time above the date when the bar is compact.
                    text: root.compact ? controller.clockText.replace(" ", "\n") : controller.clockText
                    horizontalAlignment: Text.AlignHCenter
                    lineHeight: root.compact ? 0.95 : 1
                    color: ColorResources.textColor
                    font.pixelSize: 16
                    font.weight: Font.Medium
                }
            }
            AbstractButton {
                id: themeSwitch
                objectName: "themeSwitch"
                implicitWidth: 40
                implicitHeight: 40
                // Reached with Tab; a click leaves the focus on the page
                // (typing, F2, F9 and Enter keep working on the selling page).
                focusPolicy: Qt.TabFocus
                Accessible.role: Accessible.Button
                Accessible.name: Translations.get(ThemeProvider.darkTheme ? "light_mode" : "dark_mode")
                onClicked: ThemeProvider.toggleTheme()

                background: Rectangle {
                    radius: width / 2
                    color: ColorResources.textColor
                    border.color: ThemeProvider.focusColor
                    border.width: themeSwitch.visualFocus ? 2 : 0
                    Behavior on color { ColorAnimation { duration: 300 } }

                    // A soft shadow under the circle.
                    Rectangle {
                        z: -1
                        anchors.fill: parent
                        anchors.topMargin: 2
                        anchors.bottomMargin: -2
                        radius: width / 2
                        color: ColorResources.boxShadowColor
                    }
                }
                contentItem: Item {
                    PathIcon {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        path: ThemeProvider.darkTheme ? Icons.sun : Icons.moon
                        color: ColorResources.scaffoldBackgroundColor
                        Behavior on color { ColorAnimation { duration: 300 } }
                    }
                }
            }
        }
    }

    // Orders on their way to the back office: shown only while there is
    // something to say (orders waiting, refused ones, a failed upload).
    footer: Rectangle {
        id: uploadBar
        readonly property bool shown: OrderUpload.waitingText.length > 0 || OrderUpload.refusedText.length > 0
                                      || OrderUpload.unreadableText.length > 0 || !BackOffice.reachable
                                      || (OrderUpload.enabled && OrderUpload.lastError.length > 0)
        objectName: "uploadStatusBar"
        visible: shown
        implicitHeight: shown ? Math.max(44, uploadRow.implicitHeight + 8) : 0
        color: ColorResources.scaffoldBackgroundColor

        Rectangle {
            width: parent.width
            height: 1
            color: ColorResources.borderColor
        }
        RowLayout {
            id: uploadRow
            anchors.fill: parent
            anchors.leftMargin: root.compact ? 12 : 20
            anchors.rightMargin: root.compact ? 12 : 20
            spacing: 12

            BusyIndicator {
                objectName: "uploadBusyIndicator"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                running: OrderUpload.busy
                visible: running
            }
            Label {
                objectName: "uploadWaitingText"
                visible: text.length > 0
                text: OrderUpload.waitingText
                color: ColorResources.textColor
                font.pixelSize: 14
                font.weight: Font.DemiBold
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Label {
                objectName: "uploadRefusedText"
                visible: text.length > 0
                Layout.fillWidth: true
                Layout.minimumWidth: 80
                text: OrderUpload.refusedText
                color: ColorResources.dark ? "#FF8A80" : "#C62828"
                font.pixelSize: 14
                elide: Text.ElideRight
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Label {
                objectName: "uploadUnreadableText"
                visible: text.length > 0
                Layout.fillWidth: true
                Layout.minimumWidth: 80
                text: OrderUpload.unreadableText
                color: ColorResources.dark ? "#FF8A80" : "#C62828"
                font.pixelSize: 14
                elide: Text.ElideRight
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Label {
                objectName: "backOfficeText"
                visible: !BackOffice.reachable
                Layout.fillWidth: true
                Layout.minimumWidth: 80
                text: Translations.get("back_office_unreachable") + ": " + BackOffice.reasonText
                color: ColorResources.dark ? "#FF8A80" : "#C62828"
                font.pixelSize: 14
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Label {
                objectName: "uploadErrorText"
                // The back office's own line says it when it is unreachable.
                visible: OrderUpload.lastError.length > 0 && BackOffice.reachable
                Layout.fillWidth: true
                Layout.minimumWidth: 80
                text: Translations.get("last_upload_error") + ": " + OrderUpload.lastError
                color: ColorResources.greyTextColor
                font.pixelSize: 14
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item {
                Layout.fillWidth: true
                visible: OrderUpload.lastError.length === 0 && OrderUpload.refusedText.length === 0
                         && OrderUpload.unreadableText.length === 0
            }
            ActionButton {
                objectName: "sendRefusedAgainButton"
                focusPolicy: Qt.TabFocus
                visible: OrderUpload.refusedCount > 0
                flat: true
                text: Translations.get("send_again")
                Accessible.name: text
                onClicked: OrderUpload.sendRefusedAgain()
            }
            ActionButton {
                objectName: "uploadNowButton"
                focusPolicy: Qt.TabFocus
                visible: OrderUpload.waitingCount > 0
                enabled: !OrderUpload.busy
                flat: true
                text: Translations.get("upload_now")
                Accessible.name: text
                onClicked: OrderUpload.uploadNow()
            }
        }
    }

    // Orders left from earlier runs go now; later ones after each sale. The
    // cart a crash or a restart left comes back.
    Component.onCompleted: {
        OrderUpload.start()
        CartKeeper.restoreWorkingCart()
    }
    Connections {
        target: CartKeeper
        function onWorkingCartRestored() { Messenger.showCustomSnackBar(Translations.get("cart_restored"), false) }
        function onFailed(message) { Messenger.showCustomSnackBar(message, true) }
    }

    Loader {
        id: pageLoader
        objectName: "dashboardPage"
        anchors.fill: parent
        source: Qt.resolvedUrl("../../" + root.pages[root.pageIndex].page)
        onLoaded: if (item && item.hasOwnProperty("titleKey")) item.titleKey = root.pages[root.pageIndex].key
    }
}
