/*
 * Checks that the app's text colours stand out enough from the surfaces behind them, in the light
 * and the dark theme. Each data row pairs a text colour with an opaque background and a text size;
 * the test blends translucent text onto the background, turns both colours into luminances and
 * compares their ratio with the limit for that size. A second test holds the formula against known
 * ratios, so a failing colour row points at the colour and not at the arithmetic. The tests share
 * no state.
 */
#include "theme/app_theme.h"
#include "utill/color_resources.h"

#include <QTest>

#include <cmath>

using namespace brimvale;

namespace {

// Relative luminance of an opaque sRGB colour (WCAG 2.x).
double luminance(const QColor &c) {
    // Undoes the sRGB gamma: dark values up to 0.04045 lie on a straight line, the rest on a power
    // curve. The three weights below add up to 1, so white gives 1 and black gives 0.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the arguments does not matter, because the lighter colour goes on top of the
// fraction. Black and white give 1.05 / 0.05 = 21, the highest ratio, and equal colours give 1.
// The 0.05 also keeps the divisor above zero.
double contrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` painted over the opaque `base`, as the scene graph blends it.
QColor over(const QColor &top, const QColor &base) {
    // The result has no alpha of its own, which holds only for an opaque base. An opaque top comes
    // back as it is; white at 10 % over black gives 0.1 in each channel.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + base.redF() * (1 - a)),
                            float(top.greenF() * a + base.greenF() * (1 - a)),
                            float(top.blueF() * a + base.blueF() * (1 - a)));
}

enum class Size { Normal, Large }; // large: >= 24 px, or >= 18.66 px bold

} // namespace

// Lets a data column carry a Size. The macro specialises a Qt template and has to stand outside
// the namespace.
Q_DECLARE_METATYPE(Size)

class TstContrast final : public QObject {
    Q_OBJECT
private slots:
    // One row per text colour and the surface the screens draw it on.
    void textReachesItsContrast_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<Size>("size");

        using C = ColorResources;
        for (const bool dark : {false, true}) {
            const QByteArray theme = dark ? "dark " : "light ";
            const QColor scaffold = C::getScaffoldBackgroundColor(dark);
            const QColor secondary = C::getSecondaryScaffoldBackgroundColor(dark);
            const QColor card = C::getCardColor(dark);
            const QColor field = C::getTextFieldFillColor(dark);
            const auto row = [&](const char *name, const QColor &text, const QColor &background, Size size) {
                QTest::newRow(theme + name) << text << background << size;
            };
            // Body text and hints.
            row("text on scaffold", C::getTextColor(dark), scaffold, Size::Normal);
            row("text on secondary scaffold", C::getTextColor(dark), secondary, Size::Normal);
            row("text on card", C::getTextColor(dark), card, Size::Normal);
            row("text on text-field fill", C::getTextColor(dark), field, Size::Normal);
            // The login screen's subtitle and "remember me": the text colour at 60 %.
            QColor softText = C::getTextColor(dark);
            // Translucent text goes into the row as it is, because the test blends it with the
            // row's background itself.
            softText.setAlphaF(0.6f);
            row("soft text on scaffold", softText, scaffold, Size::Normal);
            row("soft text on card", softText, card, Size::Normal);
            row("hint on scaffold", C::getHintColor(dark), scaffold, Size::Normal);
            row("hint on card", C::getHintColor(dark), card, Size::Normal);
            const QColor fieldHint = (dark ? AppTheme::darkTheme() : AppTheme::light()).hintColor;
            row("field hint on scaffold", fieldHint, scaffold, Size::Normal);
            row("field hint on text-field fill", fieldHint, field, Size::Normal);
            // Totals, prices, branch name, links, outlined button labels.
            row("primary text on scaffold", C::getPrimaryTextColor(dark), scaffold, Size::Normal);
            row("primary text on secondary scaffold", C::getPrimaryTextColor(dark), secondary, Size::Normal);
            row("primary text on card", C::getPrimaryTextColor(dark), card, Size::Normal);
            row("primary text on text-field fill", C::getPrimaryTextColor(dark), field, Size::Normal);
            // Filled button labels ("Logout", "Order"), loading screen texts.
            row("label on primary fill", C::getOnPrimaryTextColor(dark), C::getPrimaryColor(dark), Size::Normal);
            // The loading screen's percentage sits on white at 10 % over the fill.
            row("loading percentage", C::getOnPrimaryTextColor(dark),
                over(QColor::fromRgbF(1, 1, 1, 0.1f), C::getPrimaryColor(dark)), Size::Large);
            // The selected category: the fill at 80 % over the screen.
            QColor selectedCategory = C::getPrimaryColor(dark);
            // A translucent fill is the background here, so it has to be blended with the screen
            // before it goes into the row.
            selectedCategory.setAlphaF(0.8f);
            row("selected category", C::getOnPrimaryTextColor(dark), over(selectedCategory, scaffold), Size::Normal);
            // The loading screen's retry button: primary label on the inverse fill.
            row("primary on inverse fill", C::getPrimaryColor(dark), C::getOnPrimaryTextColor(dark), Size::Normal);
            // Dashboard bar.
            row("selected page label", C::getSelectedPageTextColor(dark), scaffold, Size::Normal);
            row("page label", C::getGreyTextColor(dark), scaffold, Size::Normal);
            row("old price on card", C::getGreyTextColor(dark), card, Size::Normal);
            row("order placed on card", C::getSuccessTextColor(dark), card, Size::Normal);
            // The status fills and their text colour take no theme, so both passes of the loop
            // check the same pair.
            row("snack bar and splash notice, success", C::getOnStatusFillTextColor(), C::getSuccessFillColor(),
                Size::Normal);
            row("snack bar and splash notice, error", C::getOnStatusFillTextColor(), C::getErrorFillColor(),
                Size::Normal);
            row("online badge", C::getSuccessTextColor(dark), over(C::getOnlineBadgeColor(), scaffold), Size::Normal);
        }
    }
    void textReachesItsContrast() {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(Size, size);
        // luminance() ignores alpha, so a translucent background would be measured as if it were
        // solid. A row that forgets to blend its background with over() stops here instead of
        // giving a wrong ratio.
        QCOMPARE(background.alpha(), 255);
        const double needed = size == Size::Large ? 3.0 : 4.5;
        const double ratio = contrastRatio(over(text, background), background);
        if (ratio < needed)
            QFAIL(qPrintable(QStringLiteral("%1 on %2: %3:1, needs %4:1")
                                 .arg(text.name(QColor::HexArgb), background.name(), QString::number(ratio, 'f', 2),
                                      QString::number(needed))));
    }

    // The formula itself against known values.
    void ratioOfKnownPairs_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0x777777) << QColor(0x777777) << 1.0;
        // This pair and the next lie on either side of the 4.5 limit: 3.25 is enough for large
        // text alone, 4.54 for both sizes.
        QTest::newRow("white on orange") << QColor(Qt::white) << QColor(0xFF5210) << 3.25;
        QTest::newRow("grey on white") << QColor(0x767676) << QColor(Qt::white) << 4.54;
    }
    void ratioOfKnownPairs() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, so the comparison allows for less than
        // 0.01 of difference.
        QVERIFY2(std::abs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    }
};

QTEST_APPLESS_MAIN(TstContrast)
#include "tst_contrast.moc"
