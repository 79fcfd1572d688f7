pragma Singleton
import QtQuick

// Every screen, dialog and bottom sheet the navigator can show, by route name.
QtObject {
    readonly property var table: ({
        "SplashScreen": "screens/splash/SplashScreen.qml",
        "LoginScreen": "screens/auth/LoginScreen.qml",
        "LoadingScreen": "screens/loading/LoadingScreen.qml",
        "DashboardScreen": "screens/dashboard/DashboardScreen.qml",
        "SignOutConfirmationDialog": "screens/auth/SignOutConfirmationDialog.qml",
        "ServerDialog": "screens/auth/ServerDialog.qml",
        "ProductDetailsDialog": "screens/home/ProductDetailsDialog.qml",
        "OrderSuccessDialog": "screens/home/OrderSuccessDialog.qml",
        "KeyboardShortcutsSheet": "screens/home/KeyboardShortcutsSheet.qml",
        "LineNoteDialog": "screens/home/LineNoteDialog.qml",
        "HeldCartsSheet": "screens/home/HeldCartsSheet.qml",
        "OrderDetailsScreen": "screens/order/OrderDetailsScreen.qml",
        "DayReportScreen": "screens/report/DayReportScreen.qml",
        "AllReservationScreen": "screens/reservation/AllReservationScreen.qml",
        "ReservationDetailsBottomSheet": "screens/reservation/ReservationDetailsBottomSheet.qml",
        "CancelReservationConfirmationDialog": "screens/reservation/CancelReservationConfirmationDialog.qml"
    })

    function url(name: string): url {
        const path = table[name]
        if (path === undefined) {
            console.error("unknown route", name)
            return Qt.resolvedUrl("screens/splash/SplashScreen.qml")
        }
        return Qt.resolvedUrl(path)
    }
}
