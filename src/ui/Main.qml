import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Brimvale.Ui

// The app root: the one window, its theme and its navigator.
ApplicationWindow {
    id: app

    objectName: "myApp"
    title: "Brimvale"
    width: 1440
    height: 900
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    color: ColorResources.scaffoldBackgroundColor

    // Set by the program's start, not by test harnesses that size the window
    // themselves: a counter runs one program all day, so it opens maximised,
    // or on the whole screen with --fullscreen or the "Full screen" setting.
    property bool managedWindow: false
    property bool startFullScreen: false

    function showWindowMode() {
        visibility = startFullScreen || TillSettings.fullScreen ? Window.FullScreen : Window.Maximized
    }

    Material.theme: ThemeProvider.darkTheme ? Material.Dark : Material.Light
    Material.primary: ThemeProvider.primaryColor
    Material.accent: ThemeProvider.primaryColor
    Material.foreground: ColorResources.textColor
    Material.background: ColorResources.scaffoldBackgroundColor

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
    }

    OverlayHost {
        id: overlays
        parentItem: app.Overlay.overlay
    }

    SnackBarHost {}

    Connections {
        target: Navigator
        function onHomeSet(page, args) { stack.clear(); stack.push(Routes.url(page), args) }
        function onPushed(page, args) { stack.push(Routes.url(page), args) }
        function onReplaced(page, args) { stack.replace(Routes.url(page), args) }
        function onPopped(kind) {
            if (kind === Navigator.Page)
                stack.pop()
            else
                overlays.closeTop()
        }
        function onDialogShown(name, args) { overlays.show(name, args, false) }
        function onBottomSheetShown(name, args) { overlays.show(name, args, true) }
    }

    Connections {
        target: TillSettings
        function onFullScreenChanged() { app.showWindowMode() }
    }
    // F11 switches full screen on and off, and the setting follows.
    Shortcut {
        sequence: "F11"
        context: Qt.ApplicationShortcut
        onActivated: {
            app.startFullScreen = false
            TillSettings.fullScreen = app.visibility !== Window.FullScreen
            app.showWindowMode() // also when the setting already said so (a --fullscreen start)
        }
    }

    // The system back action (Alt+Left, the mouse's back button).
    Shortcut {
        sequences: [StandardKey.Back]
        onActivated: Navigator.systemBack()
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        // Only the mouse's back button: nothing for a screen reader to name.
        Accessible.ignored: true
        onClicked: Navigator.systemBack()
        z: -1
    }

    Component.onCompleted: {
        if (managedWindow)
            showWindowMode()
        Navigator.setHome("SplashScreen")
    }
}
