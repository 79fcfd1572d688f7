/*
 * Exercises the stack of pages and overlays and the short message bar, with no window attached.
 * Pages, bottom sheets and dialogs share one stack, and the tests read it back through its routes
 * and depth. Signals are recorded by spies, because they are what a window would act on to open
 * and close things.
 */
#include "navigation/messenger.h"
#include "navigation/navigator.h"

#include <QSignalSpy>
#include <QTest>

using namespace brimvale;

class TstNavigation final : public QObject {
    Q_OBJECT
private slots:
    // Replacing the only page keeps the depth at 1, so afterwards there is nothing to go back to
    // and the last pop() is refused.
    void pushReplaceAndPop() {
        Navigator nav;
        nav.setHome(QStringLiteral("SplashScreen"));
        nav.replace(QStringLiteral("LoginScreen"));
        QCOMPARE(nav.routes(), QStringList{QStringLiteral("LoginScreen")});
        nav.push(QStringLiteral("LoadingScreen"));
        QCOMPARE(nav.depth(), 2);
        QVERIFY(nav.pop());
        QCOMPARE(nav.currentPage(), QStringLiteral("LoginScreen"));
        QVERIFY(!nav.pop()); // the last page stays
        QCOMPARE(nav.depth(), 1);
    }

    void popClosesTheTopmostDialogFirst() {
        Navigator nav;
        nav.setHome(QStringLiteral("DashboardScreen"));
        nav.push(QStringLiteral("AllReservationScreen"));
        nav.showBottomSheet(QStringLiteral("ReservationDetailsBottomSheet"));
        nav.showDialog(QStringLiteral("CancelReservationConfirmationDialog"));
        QSignalSpy popped(&nav, &Navigator::popped);
        QVERIFY(nav.pop());
        // takeFirst() also removes the record, so the next takeFirst() reads the signal of the
        // second pop and not this one again.
        QCOMPARE(popped.takeFirst().at(0).value<Navigator::Kind>(), Navigator::Kind::Dialog);
        QCOMPARE(nav.topRoute(), QStringLiteral("ReservationDetailsBottomSheet"));
        QVERIFY(nav.pop());
        QCOMPARE(popped.takeFirst().at(0).value<Navigator::Kind>(), Navigator::Kind::BottomSheet);
        QCOMPARE(nav.currentPage(), QStringLiteral("AllReservationScreen"));
    }

    // The dialog and the page below it both go, leaving the new page as the only route.
    void replaceDropsOpenDialogs() {
        Navigator nav;
        nav.setHome(QStringLiteral("DashboardScreen"));
        nav.showDialog(QStringLiteral("SignOutConfirmationDialog"));
        nav.replace(QStringLiteral("LoginScreen"));
        QCOMPARE(nav.routes(), QStringList{QStringLiteral("LoginScreen")});
    }

    void setHomeClosesEveryPageAndOverlay() {
        Navigator nav;
        nav.setHome(QStringLiteral("DashboardScreen"));
        nav.push(QStringLiteral("AllReservationScreen"));
        nav.showBottomSheet(QStringLiteral("ReservationDetailsBottomSheet"));
        nav.showDialog(QStringLiteral("SignOutConfirmationDialog"));
        // Both spies are created after the first setHome(), so they count only what the second one
        // causes.
        QSignalSpy popped(&nav, &Navigator::popped);
        QSignalSpy homeSet(&nav, &Navigator::homeSet);
        nav.setHome(QStringLiteral("LoginScreen"));
        QCOMPARE(nav.routes(), QStringList{QStringLiteral("LoginScreen")});
        // The window closes the overlays from the top; the pages go with the new home.
        QCOMPARE(popped.size(), 2);
        QCOMPARE(popped.at(0).at(0).value<Navigator::Kind>(), Navigator::Kind::Dialog);
        QCOMPARE(popped.at(1).at(0).value<Navigator::Kind>(), Navigator::Kind::BottomSheet);
        QCOMPARE(homeSet.size(), 1);
    }

    // A dismissal names its route and takes effect only if that route is on top. A late or
    // repeated report therefore cannot remove something else.
    void dismissedDialogLeavesTheStack() {
        Navigator nav;
        nav.setHome(QStringLiteral("DashboardScreen"));
        nav.showDialog(QStringLiteral("ProductDetailsDialog"));
        nav.routeDismissed(QStringLiteral("OtherDialog")); // not the top: ignored
        QCOMPARE(nav.depth(), 2);
        nav.routeDismissed(QStringLiteral("ProductDetailsDialog"));
        QCOMPARE(nav.depth(), 1);
    }

    void snackBarIsRedUnlessToldOtherwise() {
        Messenger messenger;
        QSignalSpy shown(&messenger, &Messenger::messageShown);
        messenger.showCustomSnackBar(QStringLiteral("Failed"));
        // The signal carries the text and the error flag; the flag is true when the caller leaves
        // it out.
        QCOMPARE(shown.takeFirst(), (QVariantList{QStringLiteral("Failed"), true}));
        messenger.showCustomSnackBar(QStringLiteral("Saved"), false);
        QCOMPARE(shown.takeFirst(), (QVariantList{QStringLiteral("Saved"), false}));
        QCOMPARE(messenger.lastIsError(), false);
    }
};

QTEST_GUILESS_MAIN(TstNavigation)
#include "tst_navigation.moc"
