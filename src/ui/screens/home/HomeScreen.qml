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
    // text field has the focus goes into the search field. +, − and Delete
    // change the selected cart line while the search is empty.
    Keys.onPressed: (event) => {
        if (root.pageKeys(event) || root.cartKeys(event))
            return
        if (event.text.length > 0 && event.text.charCodeAt(0) >= 32
                && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
            root.searchField.forceActiveFocus()
            root.searchField.editor.insert(root.searchField.editor.cursorPosition, event.text)
            event.accepted = true
        }
    }

    property CustomTextField searchField: null

    // The search's highlight in the grid (-1: none). A search highlights its
    // first result, so Enter sells the best match; the arrows move it.
    property int highlight: -1
    readonly property bool searching: root.searchField !== null && root.searchField.text.length > 0

    function setHighlight(index) {
        root.highlight = index < 0 || products.count === 0 ? -1 : Math.min(index, products.count - 1)
        grid.currentIndex = root.highlight
        if (root.highlight >= 0)
            grid.positionViewAtIndex(root.highlight, GridView.Contain)
    }

    function focusSearch() {
        if (root.searchField)
            root.searchField.forceActiveFocus()
    }

    // Empties the search field (the grid shows the category again) and
    // leaves the focus in it for the next scan.
    function clearSearch() {
        if (!root.searchField)
            return
        root.searchField.editor.text = ""
        root.focusSearch()
    }

    // Sells the product at `index` of the grid, as a tap on its tile would;
    // the search is then emptied for the next one.
    function sellAt(index) {
        if (index < 0 || index >= products.count)
            return
        // The cart shows what was sold, also after a booking.
        tabs.currentIndex = 0
        // A dialog that opened keeps the focus; it comes back here after it.
        const opened = controller.sellShown(index)
        root.searchField.editor.text = ""
        if (!opened)
            root.focusSearch()
    }

    // +, − (either keyboard's) and Delete on the selected cart line, and
    // Ctrl+Z, when the search field is empty. Returns whether the key was
    // one of them.
    function cartKeys(event) {
        if (root.searching)
            return false
        if (event.matches(StandardKey.Undo)) {
            buyView.undo()
            event.accepted = true
            return true
        }
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return false
        if (event.key === Qt.Key_Plus)
            buyView.changeSelected(true)
        else if (event.key === Qt.Key_Minus)
            buyView.changeSelected(false)
        else if (event.key === Qt.Key_Delete)
            buyView.removeSelected()
        else
            return false
        event.accepted = true
        return true
    }

    // Keys of the search field: the arrows move the highlight, Enter sells,
    // Escape empties the field.
    function searchKeys(event) {
        event.accepted = false
        if (root.cartKeys(event))
            return
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return
        const count = products.count
        switch (event.key) {
        case Qt.Key_Down:
            if (count > 0) {
                root.setHighlight(root.highlight < 0 ? 0 : root.highlight + root.columns)
                event.accepted = true
            }
            break
        case Qt.Key_Up:
            if (root.highlight >= 0) {
                root.setHighlight(Math.max(0, root.highlight - root.columns))
                event.accepted = true
            }
            break
        case Qt.Key_Right:
        case Qt.Key_Left:
            if (root.highlight >= 0) {
                root.setHighlight(Math.max(0, root.highlight + (event.key === Qt.Key_Right ? 1 : -1)))
                event.accepted = true
            }
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (root.highlight >= 0)
                root.sellAt(root.highlight)
            else if (count === 1)
                root.sellAt(0)
            event.accepted = true
            break
        case Qt.Key_Escape:
            if (root.searchField.text.length > 0 || root.highlight >= 0) {
                root.clearSearch()
                root.setHighlight(-1)
                event.accepted = true
            }
            break
        }
    }

    // The page's keys (listed on the F1 sheet). They come here from
    // wherever the focus is on the page (a dialog over it keeps its own).
    function pageKeys(event) {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.ShiftModifier)) {
            if (event.matches(StandardKey.Undo)) {
                buyView.undo()
                event.accepted = true
                return true
            }
            return false
        }
        switch (event.key) {
        case Qt.Key_F1:
            Navigator.showDialog("KeyboardShortcutsSheet")
            break
        case Qt.Key_F2:
            root.focusSearch()
            break
        case Qt.Key_F4:
            tabs.currentIndex = 0
            buyView.focusCustomer()
            break
        case Qt.Key_F5:
        case Qt.Key_F6:
        case Qt.Key_F7:
            tabs.currentIndex = 0
            buyView.chooseMethod(event.key === Qt.Key_F5 ? "cash" : event.key === Qt.Key_F6 ? "card" : "other")
            break
        case Qt.Key_F8:
            tabs.currentIndex = 0
            buyView.hold()
            break
        case Qt.Key_F9:
            tabs.currentIndex = 0
            buyView.placeOrder()
            break
        case Qt.Key_F10:
            buyView.printLast()
            break
        default:
            return false
        }
        event.accepted = true
        return true
    }

    // A new list (another search or category) moves the highlight to the
    // first result of a search, and away otherwise.
    Connections {
        target: products
        function onModelReset() { root.setHighlight(root.searching ? 0 : -1) }
    }

    // The focus comes to the search field when the page opens, and back to
    // it when a dialog over the page closes and leaves it nowhere.
    Component.onCompleted: refocus.restart()
    Timer {
        id: refocus
        interval: 0
        onTriggered: root.focusSearch()
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const window = root.Window.window
            if (root.visible && window && (!window.activeFocusItem || window.activeFocusItem === window.contentItem))
                refocus.restart()
        }
    }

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
                            keyHandler: root.searchKeys
                            onChanged: (value) => controller.search(value)
                            Component.onCompleted: root.searchField = search
                        }
                        AbstractButton {
                            objectName: "clearSearchButton"
                            visible: search.text.length > 0
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: Translations.get("clear_search")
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
                // The search's highlight; the grid itself never takes the
                // focus from the search field.
                currentIndex: -1
                keyNavigationEnabled: false
                highlightFollowsCurrentItem: false
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: Item {
                    id: cell

                    required property var productId
                    required property string name
                    required property url image
                    required property string priceText
                    required property string oldPriceText
                    required property string categoryName
                    required property bool available
                    required property int index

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
                        categoryName: cell.categoryName
                        available: cell.available
                        current: cell.index === root.highlight
                        onClicked: {
                            tabs.currentIndex = 0
                            controller.tapProduct(cell.productId)
                        }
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
                    Accessible.name: Translations.get("panel_tabs")
                    // The selected tab's label is drawn in the accent.
                    Material.accent: ColorResources.primaryTextColor

                    TabButton {
                        objectName: "buyTab"
                        font.capitalization: Font.MixedCase
                        text: Translations.get("buy")
                    }
                    TabButton {
                        objectName: "reservationTab"
                        font.capitalization: Font.MixedCase
                        text: Translations.get("reservation")
                    }
                }
                StackLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: tabs.currentIndex

                    BuyView {
                        id: buyView
                        // After a sale the search is empty and has the focus.
                        onSaleDone: root.clearSearch()
                        // Keys typed on the success view begin the next search.
                        onTypedAhead: (text) => {
                            root.focusSearch()
                            root.searchField.editor.insert(root.searchField.editor.cursorPosition, text)
                        }
                    }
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
