// The file dialog in a program that cannot show one (no QApplication): the
// cashier is told in the chosen language, the page hears "cancelled", and
// nothing crashes.
#include "file_chooser.h"
#include "localization/app_localization.h"
#include "navigation/messenger.h"
#include "utill/block_on.h"

#include <QSignalSpy>
#include <QTest>

using namespace brimvale;

// Covers both entry points, saving and opening, with one test body run once per data row.
class TstFileChooser final : public QObject {
    Q_OBJECT
private slots:
    // The German texts are loaded before the first test runs, because the message compared at the
    // end is the German one. blockOn waits for the load, so no test can start with the texts half
    // ready.
    void initTestCase() {
        AppLocalization::install(blockOn(AppLocalization::Delegate::load({QStringLiteral("de"), QStringLiteral("DE")})));
    }

    void withoutWidgetsTheCashierIsTold_data() {
        QTest::addColumn<bool>("saving");
        QTest::newRow("save") << true;
        QTest::newRow("open") << false;
    }
    void withoutWidgetsTheCashierIsTold() {
        QFETCH(bool, saving);
        Messenger messenger;
        FileChooser chooser;
        chooser.setMessenger(&messenger);
        QSignalSpy chosen(&chooser, &FileChooser::chosen);
        QSignalSpy cancelled(&chooser, &FileChooser::cancelled);
        if (saving)
            chooser.chooseSaveFile(QStringLiteral("Export"), QStringLiteral("day.csv"), {});
        else
            chooser.chooseOpenFile(QStringLiteral("CA"), {});
        // The counts are read straight after the call, without spinning an event loop, so the
        // refusal must be signalled before the choose method returns, and exactly once.
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(chosen.count(), 0);
        QVERIFY(!chooser.isOpen());
        QVERIFY(messenger.lastIsError());
        QCOMPARE(messenger.lastMessage(), QStringLiteral("Der Dateidialog konnte nicht geöffnet werden."));
    }
};

// A main with a QApplication would take away the very condition under test.
QTEST_GUILESS_MAIN(TstFileChooser)
#include "tst_file_chooser.moc"
