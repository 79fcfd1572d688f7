import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimvale.Ui

// Sign-in: email and password, remember-me, the demonstration credentials
// of the branch configuration, and the error of the last attempt.
Page {
    id: root

    readonly property bool busy: CustomAuthProvider.isLoading || MainProvider.isLoading
    readonly property string testEmail: ConfigProvider.posTestEmail

    function submit() {
        root.forceActiveFocus()
        controller.login(emailField.text, passwordField.text)
    }

    objectName: "loginScreen"
    background: Rectangle { color: ColorResources.scaffoldBackgroundColor }

    LoginController {
        id: controller
        auth: CustomAuthProvider
        profile: ProfileProvider
        navigator: Navigator
        messenger: Messenger
        onRememberedCredentials: (email, password) => {
            // Keep what the user already started typing.
            if (emailField.text.length === 0)
                emailField.text = email
            if (passwordField.text.length === 0)
                passwordField.text = password
        }
    }

    Component.onCompleted: {
        controller.loadRememberedCredentials()
        emailField.forceActiveFocus()
    }

    FormScrollView {
        id: scroller
        anchors.fill: parent
        contentHeight: Math.max(root.height, form.implicitHeight + 64)

        Item {
            width: scroller.availableWidth
            height: scroller.contentHeight

            ColumnLayout {
                id: form

                objectName: "loginForm"
                anchors.centerIn: parent
                width: 500
                spacing: 0

                Image {
                    objectName: "loginLogo"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredHeight: 70
                    Layout.preferredWidth: 70
                    source: "qrc:/assets/image/logo.png"
                    sourceSize.height: 140
                    fillMode: Image.PreserveAspectFit
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Brimvale"
                }
                Label {
                    objectName: "loginTitle"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 20
                    text: Translations.get("welcome_to_brimvale")
                    color: ColorResources.textColor
                    font.pixelSize: 20
                    font.bold: true
                }
                Label {
                    objectName: "loginSubtitle"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 6
                    text: Translations.get("sign_in_to_your_account")
                    color: Qt.rgba(ColorResources.textColor.r, ColorResources.textColor.g,
                                   ColorResources.textColor.b, 0.6)
                    font.pixelSize: 16
                }

                // Demonstration credentials announced by the back-end.
                ColumnLayout {
                    objectName: "testLoginBlock"
                    visible: root.testEmail.length > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    spacing: 6

                    Label {
                        text: Translations.get("login_credentials") + ":"
                        color: ColorResources.textColor
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "testEmailText"
                        text: Translations.get("email") + ": " + root.testEmail
                        color: ColorResources.textColor
                        font.pixelSize: 14
                    }
                    Label {
                        objectName: "testPasswordText"
                        text: Translations.get("password") + ": " + ConfigProvider.posTestPassword
                        color: ColorResources.textColor
                        font.pixelSize: 14
                    }
                    CustomDivider {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                    }
                }

                Label {
                    Layout.topMargin: 24
                    text: Translations.get("email")
                    color: ColorResources.textColor
                    font.pixelSize: 15
                    font.weight: Font.Medium
                }
                CustomTextField {
                    id: emailField
                    objectName: "emailField"
                    Layout.topMargin: 8
                    hintText: Translations.get("email_address")
                    inputType: "email"
                    inputAction: "next"
                    fill: true
                    nextFocus: passwordField
                }
                Label {
                    Layout.topMargin: 16
                    text: Translations.get("password")
                    color: ColorResources.textColor
                    font.pixelSize: 15
                    font.weight: Font.Medium
                }
                CustomTextField {
                    id: passwordField
                    objectName: "passwordField"
                    Layout.topMargin: 8
                    hintText: Translations.get("password")
                    isPassword: true
                    isShowSuffixIcon: true
                    inputAction: "done"
                    fill: true
                    onSubmitted: if (!root.busy) root.submit()
                }

                // Remember me: the whole row toggles. A check box (the
                // style's box is drawn here) so that assistive technology
                // hears a check box, as for every other on/off control.
                CheckBox {
                    id: rememberRow
                    objectName: "rememberMeRow"
                    Layout.topMargin: 16
                    implicitWidth: rememberRow.contentItem ? rememberRow.contentItem.implicitWidth : 0
                    implicitHeight: rememberRow.contentItem ? rememberRow.contentItem.implicitHeight : 0
                    padding: 0
                    spacing: 0
                    indicator: null
                    background: null
                    checked: CustomAuthProvider.isActiveRememberMe
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: Translations.get("remember_me")
                    onToggled: {
                        if (checked !== CustomAuthProvider.isActiveRememberMe)
                            CustomAuthProvider.toggleRememberMe()
                        // The provider's value stays the one shown.
                        checked = Qt.binding(() => CustomAuthProvider.isActiveRememberMe)
                    }

                    contentItem: Row {
                        spacing: 8

                        Rectangle {
                            objectName: "rememberMeBox"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            radius: 3
                            color: CustomAuthProvider.isActiveRememberMe ? ColorResources.primaryColor : "transparent"
                            border.color: rememberRow.visualFocus ? ThemeProvider.focusColor : ColorResources.primaryColor
                            border.width: rememberRow.visualFocus ? 2 : 1.5

                            PathIcon {
                                anchors.centerIn: parent
                                width: 14
                                height: 14
                                visible: CustomAuthProvider.isActiveRememberMe
                                path: Icons.check
                                color: ColorResources.scaffoldBackgroundColor
                                strokeWidth: 3
                            }
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Translations.get("remember_me")
                            color: Qt.rgba(ColorResources.textColor.r, ColorResources.textColor.g,
                                           ColorResources.textColor.b, 0.6)
                            font.pixelSize: 15
                        }
                    }
                }

                RowLayout {
                    objectName: "loginErrorRow"
                    visible: CustomAuthProvider.loginErrorMessage.length > 0
                    Layout.topMargin: 12
                    Layout.fillWidth: true
                    spacing: 8

                    Rectangle {
                        Layout.alignment: Qt.AlignVCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: ColorResources.primaryColor
                    }
                    Label {
                        objectName: "loginErrorText"
                        Layout.fillWidth: true
                        text: CustomAuthProvider.loginErrorMessage
                        color: ColorResources.primaryTextColor
                        font.pixelSize: 15
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.topMargin: 28
                    Layout.preferredHeight: 50

                    CustomCircularIndicator {
                        objectName: "loginIndicator"
                        anchors.centerIn: parent
                        visible: root.busy
                    }
                    CustomButton {
                        objectName: "loginButton"
                        anchors.fill: parent
                        visible: !root.busy
                        label: Translations.get("login").toUpperCase()
                        callback: root.busy ? null : root.submit
                    }
                }

                // Where this counter signs in; the dialog changes and tests it.
                ActionButton {
                    id: serverLink
                    objectName: "serverLink"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 18
                    flat: true
                    focusPolicy: Qt.TabFocus
                    text: Translations.get("server") + ": " + serverHost.host
                    font.pixelSize: 14
                    font.underline: serverLink.hovered || serverLink.activeFocus
                    Accessible.name: text
                    onClicked: Navigator.showDialog("ServerDialog")

                    ServerSetup {
                        id: serverHost
                        readonly property string host: serverHost.hostOf(serverHost.address)
                    }
                    // The dialog may have saved another server.
                    Connections {
                        target: Navigator
                        function onPopped() { serverHost.reload() }
                    }
                }
            }
        }
    }
}
