import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Brimvale.Ui

// Text field of the app's forms: hint, optional outline and fill, password
// obscuring with a visibility toggle, phone filter with the dial code shown
// in front ("+44 " unless the form picked another country), and focus handed
// on to `nextFocus` when the field is submitted.
// One line by default; `maxLines` above 1 gives a wrapping field of that many lines.
FocusScope {
    id: root

    required property string hintText
    property string text: ""
    property Item nextFocus: null
    property string inputType: "text"  // text, email, name, phone, number
    property string inputAction: "next" // next, done, search, send
    property int maxLines: 1
    property bool fill: false
    property color fillColor: "transparent"
    property bool isPassword: false
    property bool isShowSuffixIcon: false
    property bool isShowBorder: false
    property real radius: 25
    property bool dontEdit: false
    // The dial code a phone field shows in front of its text (display only).
    property string dialCode: "+44"
    // Where Tab and Shift+Tab take the focus: an item, or a function giving
    // one at the time of the key. Without one the window's tab chain decides.
    property var tabFocus: root.nextFocus
    property var backtabFocus: null
    // The longest text the field takes (-1: no limit). Longer input, typed
    // or pasted, is cut to it, and `limitReached` stays set until the text
    // is shorter again, so the form can say why.
    property int maximumLength: -1
    property bool limitReached: false
    // Sees every key before the editor does; setting event.accepted keeps
    // the key from the editor (a search field's arrows and Enter).
    property var keyHandler: null

    // Whether a password is hidden; the toggle flips it.
    property bool obscured: true
    readonly property string prefixText: root.inputType === "phone" && root.text.length > 0 ? root.dialCode + " " : ""
    readonly property bool showsToggle: root.isShowSuffixIcon && root.isPassword
    readonly property Item editor: loader.item as Item
    readonly property color outlineColor: root.isShowBorder
        ? (ColorResources.dark ? Qt.rgba(1, 1, 1, 0.54) : Qt.rgba(0, 0, 0, 0.54)) : "transparent"

    signal changed(string value)
    signal submitted()

    function toggle() {
        root.obscured = !root.obscured
        if (root._lineEditor)
            root._lineEditor.text = root._shownText()
    }

    readonly property bool _masked: root.isPassword && root.obscured
    // The one-line editor (a password is never a multi-line field).
    readonly property TextInput _lineEditor: loader.item as TextInput
    function _dots(count) { return "\u2022".repeat(count) }
    function _shownText() { return root._masked ? root._dots(root.text.length) : root.text }

    // The password after an edit of its dots. The edit replaced a run of
    // characters with what lies just before the cursor (none of it dots)
    // and kept the characters after the cursor.
    function _unmask(shown, cursor) {
        let typed = 0
        while (cursor - typed > 0 && shown[cursor - typed - 1] !== "\u2022")
            ++typed
        const start = cursor - typed
        const end = Math.max(start, root.text.length - (shown.length - cursor))
        return root.text.slice(0, start) + shown.slice(start, cursor) + root.text.slice(end)
    }

    // A password set from outside (a remembered one) reaches the editor as dots.
    onTextChanged: {
        if (root._masked && root._lineEditor && root._lineEditor.text !== root._dots(root.text.length))
            root._lineEditor.text = root._dots(root.text.length)
    }

    function _accept(newText) {
        let filtered = root.inputType === "phone" ? InputFilters.phone(newText) : newText
        if (root.maximumLength >= 0) {
            if (filtered.length > root.maximumLength) {
                // Never split a pair of surrogates at the cut.
                let cut = root.maximumLength
                if (cut > 0 && filtered.charCodeAt(cut - 1) >= 0xD800 && filtered.charCodeAt(cut - 1) <= 0xDBFF)
                    --cut
                filtered = filtered.slice(0, cut)
                root.limitReached = true
            } else if (filtered.length < root.maximumLength) {
                root.limitReached = false
            }
        }
        if (root.text !== filtered) {
            root.text = filtered
            root.changed(filtered)
        }
        return filtered
    }

    function _moveFocus(event, target) {
        const item = typeof target === "function" ? target() : target
        if (item && item.visible && item.enabled) {
            item.forceActiveFocus(Qt.TabFocusReason)
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    function _submit() {
        root.submitted()
        if (root.nextFocus)
            root.nextFocus.forceActiveFocus()
    }

    implicitWidth: 240
    implicitHeight: loader.implicitHeight
    Layout.fillWidth: true
    activeFocusOnTab: true
    // A password is never readable through the accessibility interface.
    // Only this item holds it: the editor holds a "•" for each character
    // while the password is hidden, and is what assistive technology reads.
    Accessible.role: root.isPassword ? Accessible.Client : Accessible.EditableText
    Accessible.ignored: root.isPassword
    Accessible.name: root.hintText

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: root.radius
        color: root.fill ? (root.fillColor.a > 0 ? root.fillColor
                                                 : (ColorResources.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.04)))
                         : "transparent"
        border.color: root.outlineColor
        border.width: root.isShowBorder ? 1 : 0
    }

    Label {
        id: prefix
        objectName: "prefixLabel"
        visible: root.prefixText.length > 0
        text: root.prefixText
        x: 16
        y: root.maxLines > 1 ? 14 : (root.height - height) / 2
        color: ColorResources.textColor
        font.pixelSize: 12
    }

    Loader {
        id: loader
        anchors.fill: parent
        focus: true
        sourceComponent: root.maxLines > 1 ? areaComponent : fieldComponent
    }

    Component {
        id: fieldComponent

        TextField {
            objectName: "editor"
            focus: true
            text: root._shownText()
            placeholderText: root.hintText
            placeholderTextColor: ThemeProvider.hintColor
            color: ColorResources.textColor
            font.pixelSize: 12
            readOnly: root.dontEdit
            selectByMouse: true
            // The editor never holds the password while it is hidden, only a
            // "•" for each character (see _shownText), so it needs no password
            // echo mode: a field in that mode has no accessible name at all,
            // and a screen reader could not say which field it is.
            echoMode: TextInput.Normal
            Accessible.passwordEdit: root._masked
            inputMethodHints: root._masked ? Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                            : root.inputType === "email" ? Qt.ImhEmailCharactersOnly
                            : root.inputType === "phone" ? Qt.ImhDialableCharactersOnly
                            : root.inputType === "number" ? Qt.ImhDigitsOnly : Qt.ImhNone
            EnterKey.type: root.inputAction === "next" ? Qt.EnterKeyNext
                         : root.inputAction === "done" ? Qt.EnterKeyDone
                         : root.inputAction === "search" ? Qt.EnterKeySearch : Qt.EnterKeySend
            leftPadding: 16 + (prefix.visible ? prefix.implicitWidth : 0)
            rightPadding: root.showsToggle ? 48 : 16
            topPadding: 14
            bottomPadding: 14
            topInset: 0
            bottomInset: 0
            Accessible.name: root.hintText
            Material.accent: ColorResources.primaryColor
            cursorDelegate: Rectangle {
                width: 2
                color: ColorResources.primaryColor
                visible: parent.activeFocus && !root.dontEdit
            }
            background: null

            onTextChanged: {
                if (root._masked) {
                    if (text === root._dots(root.text.length))
                        return
                    const cursor = cursorPosition
                    root._accept(root._unmask(text, cursor))
                    text = root._dots(root.text.length)
                    cursorPosition = Math.min(cursor, text.length)
                    return
                }
                const kept = root._accept(text)
                if (kept !== text) {
                    const cursor = Math.max(0, cursorPosition - (text.length - kept.length))
                    text = kept
                    cursorPosition = Math.min(cursor, kept.length)
                }
            }
            onAccepted: root._submit()
            Keys.onPressed: event => {
                if (root.keyHandler)
                    root.keyHandler(event)
                else
                    event.accepted = false
            }
            Keys.onTabPressed: event => root._moveFocus(event, root.tabFocus)
            Keys.onBacktabPressed: event => root._moveFocus(event, root.backtabFocus)

            ToolButton {
                objectName: "visibilityToggle"
                visible: root.showsToggle
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                Accessible.name: root.obscured ? Translations.get("show_password") : Translations.get("hide_password")
                onClicked: root.toggle()
                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    PathIcon {
                        anchors.centerIn: parent
                        path: root.obscured ? Icons.eyeOff : Icons.eye
                        color: ColorResources.dark ? Qt.rgba(1, 1, 1, 0.54) : Qt.rgba(0, 0, 0, 0.54)
                    }
                }
            }
        }
    }

    Component {
        id: areaComponent

        ScrollView {
            implicitHeight: Math.ceil(area.font.pixelSize * 1.5) * root.maxLines + 28

            TextArea {
                id: area
                objectName: "editor"
                focus: true
                text: root.text
                placeholderText: root.hintText
                placeholderTextColor: ThemeProvider.hintColor
                color: ColorResources.textColor
                font.pixelSize: 12
                readOnly: root.dontEdit
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                leftPadding: 16 + (prefix.visible ? prefix.implicitWidth : 0)
                rightPadding: 16
                topPadding: 14
                bottomPadding: 14
                Accessible.name: root.hintText
                Material.accent: ColorResources.primaryColor
                background: null
                onTextChanged: {
                    const kept = root._accept(text)
                    if (kept !== text)
                        text = kept
                }
                Keys.onTabPressed: event => root._moveFocus(event, root.tabFocus)
                Keys.onBacktabPressed: event => root._moveFocus(event, root.backtabFocus)
            }
        }
    }
}
