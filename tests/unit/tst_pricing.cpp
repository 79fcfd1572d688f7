/*
 * Pins down how amounts become text and how discounts, tax, order ids and status labels are worked
 * out, mostly through tables of input and expected result. Number formatting comes first, then the
 * price functions that put a currency sign before it, then the discount rules alone and side by
 * side on one product. The currency sign is shared by the whole process: a CurrencySetting changes
 * it and the price functions read it, so the test that changes it restores the default. Likewise,
 * the decimal comma test puts the C locale back before it compares anything.
 */
#include "data/helper/helpers.h"
#include "data/helper/number_text.h"
#include "data/model/product_model.h"
#include "helper/price_converter.h"
#include "provider/currency_setting.h"
#include "../support/temp_preferences.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

using namespace brimvale;

class TstPricing final : public QObject {
    Q_OBJECT
private slots:
    // One or two zero decimals are dropped, and other decimals are rounded to two places. Hence
    // "12.0" and "12.00" give "12", while "12.000" gives "12.00".
    void formatTextWithNum_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole real") << "12.0" << "12";
        QTest::newRow("two zero decimals") << "12.00" << "12";
        QTest::newRow("one decimal") << "12.5" << "12.50";
        QTest::newRow("float noise") << "2.4000000000000004" << "2.40";
        QTest::newRow("sum noise") << "0.30000000000000004" << "0.30";
        // 0.125 is exact in binary, so this is a true tie. Rounding half to even would give 0.12
        // instead.
        QTest::newRow("exact half away from zero") << "0.125" << "0.13";
        // The double nearest to 1.005 lies slightly below it, so rounding down is right for the
        // stored value. The 0.005 and 0.015 rows below show the same effect on either side of the
        // half.
        QTest::newRow("nearest double below the half") << "1.005" << "1.00";
        QTest::newRow("negative half") << "-0.125" << "-0.13";
        QTest::newRow("carry into the whole part") << "9.999" << "10.00";
        QTest::newRow("just above a half") << "0.005" << "0.01";
        QTest::newRow("just below a half") << "0.015" << "0.01";
        // Multiplying by 100 gives 12345678901234512.5, which is above 2^53 where doubles have no
        // fractions, so scaling and rounding in a double would lose the tie.
        QTest::newRow("large exact half") << "123456789012345.125" << "123456789012345.13";
        // Hundredths between 2^52 and 2^53, where k + ½ is no double.
        QTest::newRow("hundredths past 2^52, down") << "62515795230865.48" << "62515795230865.48";
        QTest::newRow("hundredths past 2^52, up") << "48902771747434.96" << "48902771747434.96";
        // Doubles of this size are 1/128 apart, and the nearest one ends in .96875, which rounds
        // to .97.
        QTest::newRow("hundredths past 2^52, half") << "45035996273704.965" << "45035996273704.97";
        // The sign survives rounding to zero here, whereas PriceConverter::money drops it for
        // -0.004.
        QTest::newRow("negative rounds to zero") << "-0.001" << "-0.00";
        QTest::newRow("integer") << "7" << "7";
        QTest::newRow("negative whole") << "-3.0" << "-3";
        QTest::newRow("tenth") << "0.1" << "0.10";
        QTest::newRow("three zero decimals stay rounded") << "12.000" << "12.00";
        QTest::newRow("words") << "abc def" << "Abc Def";
        QTest::newRow("number inside text") << "total 10.5 due" << "Total 10.50 Due";
        // Just the mantissa is reformatted; the exponent is carried over unchanged and its letter
        // is not capitalised.
        QTest::newRow("exponent form") << "1.5e+22" << "1.50e+22";
        const QString nines(400, QLatin1Char('9'));
        const QString zeros(400, QLatin1Char('0'));
        // 400 digits exceed the largest double, about 1.8e308, so a conversion would yield
        // infinity. The digits must come through intact, with just the decimals rounded.
        QTest::newRow("beyond the range of a double") << nines + QStringLiteral(".125")
                                                      << nines + QStringLiteral(".13");
        // Rounding .995 up carries through all 400 nines, giving a 1 followed by 400 zeros, with
        // the sign kept.
        QTest::newRow("beyond a double, carry") << QStringLiteral("-") + nines + QStringLiteral(".995")
                                                << QStringLiteral("-1") + zeros + QStringLiteral(".00");
        QTest::newRow("empty") << "" << "";
    }
    void formatTextWithNum() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Helpers::formatTextWithNum(text), shown);
    }

    // Qt takes the C locale from the environment; a counter set up in German
    // must still read "12.5" as twelve and a half.
    void formatTextWithNumIgnoresTheDecimalComma() {
        // The German locale is built into a temporary folder, so the test needs the localedef tool
        // but no such locale installed on the machine.
        QTemporaryDir locales;
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-c"),
                                                      QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                                      locales.filePath(QStringLiteral("de_DE.UTF-8"))});
        QVERIFY(localedef.waitForFinished(60000));
        // LOCPATH tells the C library where to look for locales, so it has to be set before
        // setlocale asks for the new one.
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
        // The returned pointer may be overwritten by the next setlocale call, so the name is
        // copied into a string to restore it later.
        const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        QVERIFY2(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), localedef.readAllStandardError().constData());
        // Proves that the comma is really in force; without it the test could pass under the
        // ordinary locale and show nothing.
        QCOMPARE(std::localeconv()->decimal_point, std::string(","));
        // Both results are taken under the German locale and compared after it is restored,
        // because a failing comparison returns at once and would leave the comma active for later
        // tests.
        const QString shown = Helpers::formatTextWithNum(QStringLiteral("12.5"));
        const QString large = Helpers::formatTextWithNum(QStringLiteral("123456789012345678.125"));
        std::setlocale(LC_NUMERIC, previous.c_str());
        qunsetenv("LOCPATH");
        QCOMPARE(shown, QStringLiteral("12.50"));
        // Doubles near this value are 16 apart, so the text reads as 123456789012345680 and the
        // .125 is lost.
        QCOMPARE(large, QStringLiteral("123456789012345680.00"));
    }

    void convertWithDiscount_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("unit");
        QTest::newRow("percent") << "percent" << 10.0 << 15.0 << 8.5;
        QTest::newRow("amount") << "amount" << 10.0 << 2.5 << 7.5;
        // The unit price stops at zero: 4 less 5 would be -1.
        QTest::newRow("amount above price sells for nothing") << "amount" << 4.0 << 5.0 << 0.0;
        QTest::newRow("percent above 100 sells for nothing") << "percent" << 4.0 << 120.0 << 0.0;
        QTest::newRow("amount equal to the price") << "amount" << 4.0 << 4.0 << 0.0;
        QTest::newRow("other type: no discount") << "coupon" << 10.0 << 15.0 << 10.0;
        // 9.99 less 33 percent is 6.6933, returned as 6.69: the rounding is in the number itself,
        // not just in its display.
        QTest::newRow("rounded to two decimals") << "percent" << 9.99 << 33.0 << 6.69;
    }
    void convertWithDiscount() {
        QFETCH(QString, type);
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(double, unit);
        // QCOMPARE allows a tiny relative difference between doubles, so binary noise in the last
        // digits does not fail a row.
        QCOMPARE(PriceConverter::convertWithDiscount(type, price, discount), unit);
    }

    void convertPrice() {
        QCOMPARE(PriceConverter::convertPrice(8.5), QStringLiteral("£8.50"));
        // Whole amounts lose their decimals here, unlike in money() below, which writes £12.00.
        QCOMPARE(PriceConverter::convertPrice(12.0), QStringLiteral("£12"));
        QCOMPARE(PriceConverter::convertPrice(0.1 + 0.2), QStringLiteral("£0.30"));
    }

    // The till's own screens always show two decimals, rounded to the cent.
    void moneyHasTwoDecimals_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 12.0 << "£12.00";
        QTest::newRow("one decimal") << 8.5 << "£8.50";
        QTest::newRow("binary fraction") << 0.1 + 0.2 << "£0.30";
        QTest::newRow("half a cent up") << 0.125 << "£0.13";
        QTest::newRow("zero") << 0.0 << "£0.00";
        // The minus goes before the currency sign, not between the sign and the digits.
        QTest::newRow("below zero") << -1.5 << "-£1.50";
        // The amount rounds to zero first and then carries no minus.
        QTest::newRow("less than half a cent below zero") << -0.004 << "£0.00";
        QTest::newRow("large") << 1234567.891 << "£1234567.89";
    }
    void moneyHasTwoDecimals() {
        QFETCH(double, amount);
        QFETCH(QString, shown);
        QCOMPARE(PriceConverter::money(amount), shown);
    }

    void currencySignSetting_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("shown");
        QTest::newRow("euro") << "€" << true << "€8.50";
        QTest::newRow("letters") << "CHF" << true << "CHF8.50";
        QTest::newRow("blanks around are dropped") << " $ " << true << "$8.50";
        QTest::newRow("empty") << "" << false << "£8.50";
        // A refused entry leaves the pound sign in force. A digit in the sign would run into the
        // amount: "1$" would print 8.50 as "1$8.50".
        QTest::newRow("a digit") << "1$" << false << "£8.50";
        QTest::newRow("a minus") << "-" << false << "£8.50";
        QTest::newRow("a blank inside") << "C F" << false << "£8.50";
        QTest::newRow("too long") << "EURO" << false << "£8.50";
    }
    void currencySignSetting() {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(QString, shown);
        test::TempPreferences prefs;
        {
            CurrencySetting setting(prefs.open());
            QCOMPARE(setting.sign(), QStringLiteral("£")); // nothing chosen yet
            QSignalSpy changed(&setting, &CurrencySetting::changed);
            QCOMPARE(setting.choose(typed), taken);
            QCOMPARE(changed.size(), taken ? 1 : 0);
            // The converter is not handed the setting, so this shows that choose() changes the
            // shared sign, or leaves it alone when it refuses.
            QCOMPARE(PriceConverter::convertPrice(8.5), shown);
        }
        // Plants a sign that no row expects. The new setting must overwrite it from the
        // preferences, or with the pound sign if nothing was kept.
        PriceConverter::setCurrencySign(QStringLiteral("?"));
        // The next start puts the kept sign back in force.
        CurrencySetting again(prefs.open());
        QCOMPARE(PriceConverter::convertPrice(8.5), shown);
        // Each expected text ends in "8.50", so chopping four characters leaves the sign:
        // "CHF8.50" becomes "CHF" and then "CHF1.50".
        QCOMPARE(PriceConverter::convertPriceText(QStringLiteral("1.5")), shown.chopped(4) + QStringLiteral("1.50"));
        PriceConverter::setCurrencySign(QString::fromUtf16(PriceConverter::kDefaultCurrencySign));
    }

    void calculateDiscount_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("lineDiscount");
        QTest::newRow("percent") << "percent" << 10.0 << 15.0 << 3 << 4.5;
        QTest::newRow("amount") << "amount" << 10.0 << 2.0 << 3 << 6.0;
        // An unknown type is read as a percentage here: 15 percent of 10 is 1.5, times 2 is 3.
        // convertWithDiscount gives no discount for the same type.
        QTest::newRow("other type counts as percent") << "coupon" << 10.0 << 15.0 << 2 << 3.0;
        // The discount is capped per unit before multiplying: 5 is cut to the price of 4, and
        // three units make 12.
        QTest::newRow("amount above price: the price of each unit") << "amount" << 4.0 << 5.0 << 3 << 12.0;
        QTest::newRow("percent above 100: the price of each unit") << "percent" << 4.0 << 150.0 << 2 << 8.0;
    }
    void calculateDiscount() {
        QFETCH(QString, type);
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(int, quantity);
        QFETCH(double, lineDiscount);
        // The namespace is spelled out because the test slot of the same name hides the free
        // function inside this class.
        QCOMPARE(brimvale::calculateDiscount(price, discount, type, quantity), lineDiscount);
    }

    // The three discount rules side by side, on the same product: the unit
    // price a tile shows, the discount of a cart line, the discount stored
    // with an order line; and the line's amount as every screen writes it.
    // They read an unknown or missing type differently on purpose.
    void discountRulesSideBySide_data() {
        QTest::addColumn<QString>("type"); // "-": none given
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("lineDiscount");
        QTest::addColumn<double>("storedDiscount");
        QTest::addColumn<QString>("lineAmount");
        QTest::newRow("amount") << "amount" << 10.0 << 2.0 << 3 << 8.0 << 6.0 << 2.0 << "£24";
        QTest::newRow("percent") << "percent" << 10.0 << 15.0 << 3 << 8.5 << 4.5 << 1.5 << "£25.50";
        QTest::newRow("other type") << "coupon" << 10.0 << 15.0 << 2 << 10.0 << 3.0 << 0.0 << "£17";
        // A missing type is read in three ways: the tile gives no discount, the cart line takes 2
        // percent of 10, which is 0.2, and the stored discount is the full amount of 2. The line
        // is then 10 - 0.2 = 9.80.
        QTest::newRow("no type") << "-" << 10.0 << 2.0 << 1 << 10.0 << 0.2 << 2.0 << "£9.80";
        QTest::newRow("amount above the price") << "amount" << 4.0 << 5.0 << 3 << 0.0 << 12.0 << 4.0 << "£0";
        QTest::newRow("percent above 100") << "percent" << 4.0 << 150.0 << 2 << 0.0 << 8.0 << 4.0 << "£0";
        // The tile's price is rounded to 6.69 but both discounts keep 3.2967. The line still shows
        // £6.69, because 9.99 - 3.2967 = 6.6933 is rounded on display.
        QTest::newRow("rounded unit price") << "percent" << 9.99 << 33.0 << 1 << 6.69 << 3.2967 << 3.2967 << "£6.69";
    }
    void discountRulesSideBySide() {
        QFETCH(QString, type);
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(int, quantity);
        QFETCH(double, unitPrice);
        QFETCH(double, lineDiscount);
        QFETCH(double, storedDiscount);
        QFETCH(QString, lineAmount);
        const QString given = type == QLatin1String("-") ? QString() : type;
        ProductModel product;
        product.price = price;
        product.discount = discount;
        // With no type given, the field keeps the model's own default instead of being set to an
        // empty string.
        if (!given.isEmpty())
            product.discountType = given;
        QCOMPARE(PriceConverter::convertWithDiscount(given, price, discount), unitPrice);
        const double line = brimvale::calculateDiscount(price, discount, given, quantity);
        QCOMPARE(line, lineDiscount);
        QCOMPARE(brimvale::storedUnitDiscount(product), storedDiscount);
        QCOMPARE(PriceConverter::convertPrice(price * quantity - line), lineAmount);
    }

    void taxOfOneUnit_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("unitTax");
        // 20 percent of 9.99 is 1.998, so the tax is rounded to two decimals for one unit, before
        // any quantity comes in.
        QTest::newRow("rounds 1.998 to 2") << 9.99 << 20.0 << 2.0;
        QTest::newRow("exact") << 10.0 << 15.0 << 1.5;
        QTest::newRow("no tax") << 10.0 << 0.0 << 0.0;
    }
    void taxOfOneUnit() {
        QFETCH(double, price);
        QFETCH(double, tax);
        QFETCH(double, unitTax);
        ProductModel product;
        product.price = price;
        product.tax = tax;
        QCOMPARE(brimvale::taxOfOneUnit(product), unitTax);
    }

    void uniqueIdsHaveFourDistinctDigits() {
        QSet<qint64> seen;
        for (int i = 0; i < 30000; ++i) {
            const qint64 id = Helpers::generateUniqueId();
            // An id may start with zero, so as a number the smallest is 0123, or 123, and the
            // largest is 9876.
            QVERIFY2(id >= 123 && id <= 9876, qPrintable(QString::number(id)));
            // Puts the lost leading zero back; without it 123 would count as three digits and fail
            // the check for four distinct ones.
            const QString digits = QString::number(id).rightJustified(4, QLatin1Char('0'));
            QCOMPARE(QSet<QChar>(digits.begin(), digits.end()).size(), 4);
            seen.insert(id);
        }
        // 30,000 draws over 5,040 values: a uniform shuffle misses about a dozen.
        QVERIFY(seen.size() > 4980);
    }

    void formatTextStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("in_progress") << "in_progress" << "In Progress";
        QTest::newRow("out_for_delivery") << "out_for_delivery" << "Out For Delivery";
        // Just the first letter of a word is raised; the remaining letters are left as they came,
        // not lowered.
        QTest::newRow("mixed case kept") << "pEnding" << "PEnding";
        QTest::newRow("unknown word") << "on_hold" << "On Hold";
    }
    void formatTextStatus() {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QCOMPARE(Helpers::formatTextStatus(status), label);
    }

    void statusColor_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("pending") << "pending" << false << QColor::fromRgba(0xFFD5967F);
        QTest::newRow("confirmed light") << "confirmed" << false << QColor::fromRgba(0xFFFF5210);
        // Confirmed is the status tested in both themes, and its colour differs between them.
        QTest::newRow("confirmed dark") << "confirmed" << true << QColor::fromRgba(0xFFAD370B);
        QTest::newRow("delivered") << "delivered" << false << QColor::fromRgba(0xFF4CAF50);
        QTest::newRow("occupied") << "occupied" << false << QColor::fromRgba(0xFFFF9800);
        QTest::newRow("cancelled") << "cancelled" << false << QColor::fromRgba(0xFFF44336);
        // Statuses are matched exactly, so the capital P misses "pending" and gives grey instead
        // of that status's colour.
        QTest::newRow("case matters") << "Pending" << false << QColor::fromRgba(0xFF9E9E9E);
    }
    void statusColor() {
        QFETCH(QString, status);
        QFETCH(bool, dark);
        QFETCH(QColor, colour);
        QCOMPARE(Helpers::statusColor(dark, status), colour);
    }
};

QTEST_GUILESS_MAIN(TstPricing)
#include "tst_pricing.moc"
