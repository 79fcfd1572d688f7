pragma Singleton
import QtQuick

// Line icons of the app, as paths in a 24 × 24 box.
QtObject {
    readonly property string backArrow: "M20 12 H4 M11 5 L4 12 L11 19"
    readonly property string eye: "M2 12 C5.5 5.5 18.5 5.5 22 12 C18.5 18.5 5.5 18.5 2 12 Z M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z"
    readonly property string eyeOff: "M2 12 C5.5 5.5 18.5 5.5 22 12 C18.5 18.5 5.5 18.5 2 12 Z M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z M3 3 L21 21"
    readonly property string signOut: "M10 4 H5 C4.4 4 4 4.4 4 5 V19 C4 19.6 4.4 20 5 20 H10 M15 8 L19 12 L15 16 M19 12 H9"
    readonly property string check: "M5 12.5 L10 17.5 L19 7"
    readonly property string sun: "M12 8 A4 4 0 1 1 12 16 A4 4 0 1 1 12 8 Z M12 2 V4.5 M12 19.5 V22 M2 12 H4.5 M19.5 12 H22 M4.9 4.9 L6.7 6.7 M17.3 17.3 L19.1 19.1 M4.9 19.1 L6.7 17.3 M17.3 6.7 L19.1 4.9"
    readonly property string moon: "M20 14.5 A8.5 8.5 0 1 1 9.5 4 A6.8 6.8 0 0 0 20 14.5 Z"
    readonly property string support: "M4 14 V12 A8 8 0 0 1 20 12 V14 M4 14 H7 V19 H5 C4.4 19 4 18.6 4 18 Z M20 14 H17 V19 H19 C19.6 19 20 18.6 20 18 Z M17 19 C17 20.5 15 21 12.5 21"
    readonly property string refresh: "M20 11 A8 8 0 1 0 18 17 M20 5 V11 H14"
    readonly property string close: "M6 6 L18 18 M18 6 L6 18"
    readonly property string edit: "M4 20 H8 L19 9 L15 5 L4 16 Z M13 7 L17 11"
    readonly property string picture: "M4 5 H20 V19 H4 Z M4 16 L9 11 L13 15 L16 12 L20 16 M15.5 8.5 A1.5 1.5 0 1 1 15.49 8.5"
    readonly property string print: "M7 9 V4 H17 V9 M7 17 H5 C4.4 17 4 16.6 4 16 V10 C4 9.4 4.4 9 5 9 H19 C19.6 9 20 9.4 20 10 V16 C20 16.6 19.6 17 19 17 H17 M7 14 H17 V20 H7 Z"
    readonly property string clock: "M12 3 A9 9 0 1 1 11.99 3 Z M12 7 V12 L15.5 14"
    readonly property string minus: "M6 12 H18"
    readonly property string plus: "M6 12 H18 M12 6 V18"
    readonly property string checkCircle: "M12 3 A9 9 0 1 1 11.99 3 Z M8 12.5 L11 15.5 L16.5 9.5"
    readonly property string expandMore: "M6 9 L12 15 L18 9"
    readonly property string expandLess: "M6 15 L12 9 L18 15"
}
