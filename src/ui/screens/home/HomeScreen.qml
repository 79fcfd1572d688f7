import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimvale.Ui

// The selling page: categories on the left, the searchable product grid in
// the middle, and the checkout and reservation tabs on the right.
FocusScope {
    id: root

    readonly property bool busy: MainProvider.isLoading || CategoryProvider.isLoading || ProductProvider.isLoading
    // The placeholders show at once while there is nothing to show yet; over
    // a catalogue already shown, only a read that lasts (a table read back
    // while a download fills it takes a few tens of milliseconds, every
    // fraction of a second, and would make the page blink).
    readonly property bool loading: busy && (products.count === 0 || lastingRead.lasted)

    Timer {
        id: lastingRead

        property bool lasted: false

        interval: 400
        running: root.busy && products.count > 0
        onTriggered: lasted = true
    }
    onBusyChanged: if (!busy) lastingRead.lasted = false
    property real windowWidth: root.Window.width
    readonly property int columns: ResponsiveHelper.isWideDesktop(root.windowWidth) ? 5 : 4
    property string titleKey: "home"

    objectName: "homeScreen"
    focus: true

    HomeController {
        id: controller
        selling: SellingState
        products: ProductProvider
        cart: CartProvider
        navigator: Navigator
    }
    ProductGridModel {
        id: products
        selling: SellingState
        products: ProductProvider
    }
    CategoryBarModel {
        id: categories
        categories: CategoryProvider
        selling: SellingState
    }

    // A barcode scanner types like a keyboard: whatever is typed while no
    // text field has the focus goes into the search field.
    Keys.onPressed: (event) => {
        if (event.text.length > 0 && event.text.charCodeAt(0) >= 32
                && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
            root.searchField.forceActiveFocus()
            root.searchField.editor.insert(root.searchField.editor.cursorPosition, event.text)
            event.accepted = true
        }
    }

    property CustomTextField searchField: null

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Category bar.
        Rectangle {
            objectName: "categoryBar"
            Layout.preferredWidth: 140
            Layout.fillHeight: true
            color: ColorResources.scaffoldBackgroundColor

            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: ColorResources.borderColor
            }

            CategoryShimmer {
                anchors.fill: parent
                anchors.margins: 10
                visible: root.loading
            }

            ListView {
                id: categoryList
                objectName: "categoryList"
                anchors.fill: parent
                anchors.topMargin: 10
                anchors.rightMargin: 1
                visible: !root.loading
                clip: true
                spacing: 6
                boundsBehavior: Flickable.DragAndOvershootBounds
                model: categories

                delegate: AbstractButton {
                    id: entry

                    required property var categoryId
                    required property string name
                    required property url iconUrl
                    required property bool selected

                    objectName: "category_" + categoryId
                    width: ListView.view.width - 16
                    x: 8
                    height: 92
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: name
                    Accessible.selected: selected
                    onClicked: controller.selectCategory(categoryId)

                    background: Rectangle {
                        radius: 10
                        color: entry.selected ? Qt.rgba(ColorResources.primaryColor.r, ColorResources.primaryColor.g,
                                                        ColorResources.primaryColor.b, 0.8) : "transparent"
                        border.color: ThemeProvider.focusColor
                        border.width: entry.visualFocus ? 2 : 0
                    }
                    contentItem: Column {
                        spacing: 6
                        topPadding: 6

                        CategoryIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            source: entry.iconUrl
                            color: entry.selected ? ColorResources.onPrimaryTextColor : ColorResources.iconColor
                        }
                        Label {
                            width: entry.width - 8
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: entry.name
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: entry.selected ? ColorResources.onPrimaryTextColor : ColorResources.textColor
                            font.pixelSize: 14
                        }
                    }
                }
            }
        }

        // The search bar above the product grid; only the grid scrolls.
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: ColorResources.secondaryScaffoldBackgroundColor

            Item {
                id: searchBar
                objectName: "searchBar"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 20
                anchors.rightMargin: 5
                height: 80

                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 15
                    anchors.bottomMargin: 15
                    anchors.rightMargin: grid.gap
                    radius: 25
                    color: ColorResources.scaffoldBackgroundColor

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 8
                        spacing: 8

                        TintedIcon {
                            Layout.preferredWidth: 25
                            Layout.preferredHeight: 25
                            source: "qrc:/assets/icon/search_icon.png"
                            color: Qt.rgba(ColorResources.textColor.r, ColorResources.textColor.g,
                                           ColorResources.textColor.b, 0.8)
                        }
                        CustomTextField {
                            id: search
                            objectName: "searchField"
                            Layout.fillWidth: true
                            hintText: Translations.get("search_menu")
                            inputAction: "search"
                            onChanged: (value) => controller.search(value)
                            onSubmitted: controller.submitSearch()
                            Component.onCompleted: root.searchField = search
                        }
                        AbstractButton {
                            objectName: "clearSearchButton"
                            visible: search.text.length > 0
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: "Clear search"
                            onClicked: {
                                search.editor.text = ""
                                search.forceActiveFocus()
                            }
                            contentItem: PathIcon {
                                path: Icons.close
                                color: ColorResources.textColor
                            }
                        }
                    }
                }
            }

            GridView {
                id: grid
                objectName: "productGrid"

                readonly property real gap: 15

                anchors.fill: parent
                anchors.topMargin: searchBar.height
                anchors.leftMargin: 20
                anchors.rightMargin: 5
                clip: true
                // Hidden, not emptied, while a read is under way: the tiles
                // stay made and show again as they were when it ends.
                visible: !root.loading
                model: products
                cellWidth: Math.floor(width / root.columns)
                cellHeight: 200 + gap
                cacheBuffer: 400
                // No current tile: the grid must not take the focus from the search field.
                currentIndex: -1
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: cell

                    required property var productId
                    required property string name
                    required property url image
                    required property string priceText
                    required property string oldPriceText

                    width: grid.cellWidth
                    height: grid.cellHeight

                    ProductWidget {
                        width: cell.width - grid.gap
                        height: 200
                        productId: cell.productId
                        name: cell.name
                        image: cell.image
                        priceText: cell.priceText
                        oldPriceText: cell.oldPriceText
                        onClicked: controller.tapProduct(cell.productId)
                    }
                }
            }

            ProductShimmer {
                anchors.fill: parent
                anchors.margins: 20
                anchors.topMargin: 95
                visible: root.loading
            }

            NoDataFoundView {
                objectName: "noProductsView"
                anchors.fill: parent
                anchors.topMargin: 80
                visible: !root.loading && products.count === 0
                title: "no_any_products_found"
            }
        }

        // Checkout and reservation tabs.
        Rectangle {
            objectName: "rightPanel"
            Layout.preferredWidth: 400
            Layout.fillHeight: true
            color: ColorResources.scaffoldBackgroundColor

            Rectangle {
                width: 1
                height: parent.height
                color: ColorResources.borderColor
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: 1
                spacing: 0

                TabBar {
                    id: tabs
                    objectName: "panelTabs"
                    Layout.fillWidth: true
                    // The selected tab's label is drawn in the accent.
                    Material.accent: ColorResources.primaryTextColor

                    TabButton {
                        objectName: "buyTab"
                        text: Translations.get("buy")
                    }
                    TabButton {
                        objectName: "reservationTab"
                        text: Translations.get("reservation")
                    }
                }
                StackLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: tabs.currentIndex

                    BuyView {}
                    // Built when the tab is first shown: its form checks the
                    // network and clears the chosen hour when it opens.
                    Loader {
                        active: tabs.currentIndex === 1
                        sourceComponent: ReservationView {}
                    }
                }
            }
        }
    }
}
