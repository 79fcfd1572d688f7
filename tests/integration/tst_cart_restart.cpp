// The counter started again over the same data folder finds the order that
// was being built and the carts on hold, as the app root wires them.

#include "../support/leak_check.h"
#include "../support/language_table.h"
#include "../support/mounted_root.h"

#include "engine_root.h"
#include "provider/cart_keeper.h"
#include "provider/cart_provider.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <QTest>

// A statically linked QML plugin is left out unless something refers to it. This macro does, so
// the probe's import of Brimvale.Ui can resolve.
Q_IMPORT_QML_PLUGIN(Brimvale_UiPlugin)

using namespace brimvale;
using namespace brimvale::test;

namespace {

// The variants price is the extra of 0.5 times the quantity, kept as text with one decimal: a
// quantity of 2 gives "1.0", a quantity of 3 gives "1.5".
CartModel line(qint64 id, qint64 productId, qint64 quantity, double price, QString note = {}) {
    CartModel l;
    l.id = id;
    l.productId = QString::number(productId);
    l.quantity = quantity;
    l.product.id = productId;
    l.product.name = QStringLiteral("Product %1").arg(productId);
    l.product.price = price;
    l.variants = {{QStringLiteral("Size"), {{QStringLiteral("Large"), 0.5}}}};
    l.variantsPrice = QString::number(0.5 * double(quantity), 'f', 1);
    l.note = std::move(note);
    return l;
}

// The time is captured by value, so the clock stands still and the hold time can be compared to
// the second.
std::shared_ptr<Clock> clockAt(const QTime &time) {
    return std::make_shared<Clock>([time] { return QDateTime(QDate(2026, 12, 16), time); });
}

// Runs the event loop while it waits, so saves still under way can finish; a keeper that stays
// busy past the time-out fails the test.
void settle(const CartKeeper &keeper) { QTRY_VERIFY(keeper.isIdle()); }

} // namespace

class TstCartRestart final : public QObject {
    Q_OBJECT
private slots:
    void restartFindsTheCartAndTheHeldCarts() {
        QTemporaryDir folder;
        CartSnapshot held;
        CartSnapshot working;
        {
            MountedRoot first(folder.path(), clockAt(QTime(11, 42, 7)));
            CartProvider &cart = *first.root().providers().get<CartProvider>();
            CartKeeper &keeper = first.root().cartKeeper();
            // The folder is new, so there is nothing to restore and the answer is false; the same
            // call on the second root must answer true.
            QVERIFY(!blockOn(keeper.restoreWorkingCartAsync()));

            cart.saveToCartList(line(1001, 7, 2, 3.0, QStringLiteral("no ice")));
            cart.setCustomerName(QStringLiteral("Ada"));
            cart.setOrderNote(QStringLiteral("collects at 12"));
            // Taken before the hold, because the next order is built in the same provider.
            held = cart.snapshot();
            QVERIFY(blockOn(keeper.holdAsync()));

            cart.setDialCode(QStringLiteral("+353"));
            cart.saveToCartList(line(2002, 8, 1, 4.5));
            cart.saveToCartList(line(2003, 9, 3, 1.0, QStringLiteral("sliced")));
            cart.setCustomerName(QStringLiteral("Bo"));
            cart.setCustomerPhone(QStringLiteral("87 123 4567"));
            cart.setLineNote(2002, QStringLiteral("extra hot"));
            working = cart.snapshot();
            // The root goes as the process would at a restart, after the last save.
            settle(keeper);
        }

        // The second clock says 12:00, so a hold time of 11:42:07 can come only from the folder.
        MountedRoot second(folder.path(), clockAt(QTime(12, 0)));
        CartProvider &cart = *second.root().providers().get<CartProvider>();
        // Building the root restores nothing by itself; the cart stays blank until the restore is
        // asked for.
        QVERIFY(cart.isBlank());
        // Declared after the root and before the component and probe, so the QML objects are
        // destroyed first and the root they bind to last.
        QQmlEngine engine;
        ui::attachRoot(engine, second.root(), *QCoreApplication::instance());
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Brimvale.Ui\n"
                          "QtObject { property int held: CartKeeper.heldCount; "
                          "property bool restored: CartKeeper.restored }",
                          QUrl(QStringLiteral("qrc:/restart_probe.qml")));
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        // The probe exists before the restore, so the values read after it also show that the
        // bindings were notified.
        QCOMPARE(probe->property("restored").toBool(), false);

        CartKeeper &keeper = second.root().cartKeeper();
        QVERIFY(blockOn(keeper.restoreWorkingCartAsync()));
        QVERIFY(cart.snapshot() == working);
        QCOMPARE(cart.lineNote(2002), QStringLiteral("extra hot"));
        QCOMPARE(cart.dialCode(), QStringLiteral("+353"));
        QCOMPARE(probe->property("restored").toBool(), true);
        QCOMPARE(probe->property("held").toInt(), 1);

        const HeldCartSummary &summary = keeper.held().front();
        QCOMPARE(summary.heldAt, QStringLiteral("2026-12-16 11:42:07"));
        QCOMPARE(summary.customerName, QStringLiteral("Ada"));
        QCOMPARE(summary.lineCount, 1);
        // 2 pieces at 3.0 make 6.0, and the variants price of 1.0 brings it to 7.0.
        QCOMPARE(summary.amount, 7.0);

        // Taken back, the held cart is whole; the restored one waits in its place.
        QVERIFY(blockOn(keeper.restoreHeldAsync(summary.id)));
        QVERIFY(cart.snapshot() == held);
        // One cart left the list and the working one joined it, so the count is 1 again; the name
        // tells which one it is.
        QCOMPARE(keeper.heldCount(), 1);
        QCOMPARE(keeper.held().front().customerName, QStringLiteral("Bo"));
        settle(keeper);
    }
};

BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TstCartRestart)
#include "tst_cart_restart.moc"
