/*
 * Checks the look of the application: the stored light or dark choice, the colours that follow
 * from it and the width limits of the layouts. The theme test goes through a preference file and
 * reopens it to imitate a restart. The colour and width tests call static functions with plain
 * values, so they share no state and can run in any order.
 */
#include "../support/temp_preferences.h"
#include "helper/responsive_helper.h"
#include "provider/theme_provider.h"
#include "utill/color_resources.h"

#include <QSignalSpy>
#include <QTest>

using namespace brimvale;

class TstTheme final : public QObject {
    Q_OBJECT
private slots:
    void firstStartIsLightAndAToggleSurvivesARestart() {
        test::TempPreferences prefs;
        {
            // The inner block ends the first provider's life, so the dark choice found after it
            // can only come from the store.
            ThemeProvider theme(prefs.open());
            QVERIFY(!theme.darkTheme());
            QCOMPARE(theme.primaryColor(), QColor::fromRgba(0xFFFF5210));
            QSignalSpy changed(&theme, &ThemeProvider::changed);
            theme.toggleTheme();
            QVERIFY(theme.darkTheme());
            QCOMPARE(changed.count(), 1);
            QCOMPARE(theme.primaryColor(), QColor::fromRgba(0xFFAD370B));
        }
        // A new start reads the stored boolean.
        const auto reopened = prefs.open();
        // Comparing with a filled optional tells a stored true from a key that was never written.
        QCOMPARE(reopened->getBool("theme"), std::optional<bool>(true));
        ThemeProvider theme(reopened);
        QVERIFY(theme.darkTheme());
        theme.toggleTheme();
        // Toggling back must store false, and it must be readable as soon as toggleTheme()
        // returns, since theme is still alive here.
        QCOMPARE(ThemeProvider(prefs.open()).darkTheme(), false);
    }

    void themeColours() {
        const AppTheme light = AppTheme::light();
        const AppTheme dark = AppTheme::darkTheme();
        QCOMPARE(light.focusColor, QColor::fromRgba(0xFFF2C4B1));
        // Same colour as in the light theme with alpha 0xCC instead of 0xFF, so about 80 % opaque.
        QCOMPARE(dark.focusColor, QColor::fromRgba(0xCCF2C4B1));
        QCOMPARE(light.hintColor, QColor::fromRgba(0xFF52575C));
        QCOMPARE(dark.hintColor, QColor::fromRgba(0xFFBEBEBE));
        QCOMPARE(light.textButtonColor, QColor(Qt::black));
        QCOMPARE(dark.textButtonColor, QColor(Qt::white));
    }

    void colorResources() {
        // Each lookup against the colour table, dark then light.
        const struct {
            QColor (*lookup)(bool);
            QRgb dark;
            QRgb light;
        } table[] = {
            {&ColorResources::getPrimaryColor, 0xFFAD370B, 0xFFFF5210},
            {&ColorResources::getScaffoldBackgroundColor, 0xFF252525, 0xFFFFFFFF},
            {&ColorResources::getSecondaryScaffoldBackgroundColor, 0xFF1A1B1F, 0xFFF8F9FD},
            {&ColorResources::getTextColor, 0xFFFFFFFF, 0xFF000000},
            {&ColorResources::getCardColor, 0xFF191919, 0xFFFFFFFF},
            {&ColorResources::getTextFieldFillColor, 0xFF191919, 0xFFEEEEEE},
            {&ColorResources::getBoxShadowColor, 0x66000000, 0xFFE0E0E0},
            {&ColorResources::getBorderColor, 0x33FFFFFF, 0x33000000},
            {&ColorResources::getIconColor, 0xFFFFFFFF, 0x8A000000},
            {&ColorResources::getHintColor, 0xFF98A1AB, 0xFF52575C},
        };
        for (const auto &entry : table) {
            // rgba() includes the alpha, which matters for rows such as 0x66000000 that are partly
            // transparent.
            QCOMPARE(entry.lookup(true).rgba(), entry.dark);
            QCOMPARE(entry.lookup(false).rgba(), entry.light);
        }
    }

    // The two classes exclude each other: desktop runs from 900 up to but not including 1440, wide
    // from 1440 on. 1439.5 shows that widths are compared without rounding.
    void widthClasses_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("wide");
        QTest::newRow("899") << 899.0 << false << false;
        QTest::newRow("900") << 900.0 << true << false;
        QTest::newRow("1439.5") << 1439.5 << true << false;
        QTest::newRow("1440") << 1440.0 << false << true;
        QTest::newRow("2560") << 2560.0 << false << true;
    }
    void widthClasses() {
        QFETCH(double, width);
        QFETCH(bool, desktop);
        QFETCH(bool, wide);
        QCOMPARE(ResponsiveHelper::isDesktop(width), desktop);
        QCOMPARE(ResponsiveHelper::isWideDesktop(width), wide);
    }
};

// QColor is a plain value and works without a GUI application.
QTEST_GUILESS_MAIN(TstTheme)
#include "tst_theme.moc"
