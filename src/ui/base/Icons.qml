pragma Singleton
import QtQuick

// Line icons of the app, as paths in a 24 × 24 box.
QtObject {
    readonly property string backArrow: "M20 12 H4 M11 5 L4 12 L11 19"
    readonly property string eye: "M2 12 C5.5 5.5 18.5 5.5 22 12 C18.5 18.5 5.5 18.5 2 12 Z M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z"
    readonly property string eyeOff: "M2 12 C5.5 5.5 18.5 5.5 22 12 C18.5 18.5 5.5 18.5 2 12 Z M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z M3 3 L21 21"
    readonly property string signOut: "M10 4 H5 C4.4 4 4 4.4 4 5 V19 C4 19.6 4.4 20 5 20 H10 M15 8 L19 12 L15 16 M19 12 H9"
}
