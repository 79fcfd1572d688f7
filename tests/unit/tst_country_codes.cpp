/*
 * Checks the list of countries with their calling codes, the two ways to look something up in it,
 * and the picker model built on it. select() resolves a whole code, name or calling code to one
 * country or to nothing, while search() filters the list by a part of any of them. The tests
 * compare both with the one shared list from CountryCodes::all(), whose order matters: it decides
 * which country a shared calling code goes to and in which order results appear.
 */
#include "platform/country_codes.h"
#include "screens/home/country_code_model.h"

#include <QAbstractItemModelTester>

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <QTest>

namespace brimvale {
// QCOMPARE calls this to print a country when a comparison fails. It has to stand in the namespace
// of Country, where argument-dependent lookup finds it. QTest frees the returned string.
char *toString(const Country &country) {
    return QTest::toString(country.code + QLatin1Char(' ') + country.name + QLatin1Char(' ') + country.dialCode);
}
} // namespace brimvale

using namespace brimvale;

namespace {
bool contains(const std::vector<Country> &countries, const QString &code) {
    return std::any_of(countries.cbegin(), countries.cend(), [&](const Country &c) { return c.code == code; });
}
} // namespace

class TstCountryCodes final : public QObject {
    Q_OBJECT
private slots:
    void knownRegions_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dialCode");
        QTest::newRow("GB") << "GB" << "United Kingdom" << "+44";
        QTest::newRow("US") << "US" << "United States" << "+1";
        QTest::newRow("DE") << "DE" << "Germany" << "+49";
        QTest::newRow("FR") << "FR" << "France" << "+33";
        QTest::newRow("IN") << "IN" << "India" << "+91";
    }
    void knownRegions() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, dialCode);
        const Country expected{code, name, dialCode};

        const auto &all = CountryCodes::all();
        const auto it = std::find_if(all.cbegin(), all.cend(), [&](const Country &c) { return c.code == code; });
        QVERIFY(it != all.cend());
        QCOMPARE(*it, expected);

        // select() returns an optional, and an empty one is unequal to any country, so no separate
        // check for a result is needed. Letter case and surrounding blanks must make no
        // difference.
        QCOMPARE(CountryCodes::select(code), expected);
        QCOMPARE(CountryCodes::select(code.toLower()), expected);
        QCOMPARE(CountryCodes::select(name.toLower()), expected);
        QCOMPARE(CountryCodes::select(name.toUpper()), expected);
        QCOMPARE(CountryCodes::select(QLatin1String("  ") + code + QLatin1String(" ")), expected);
    }

    void listCoversEveryRegionOnce() {
        const auto &all = CountryCodes::all();
        // A range and not an exact count: a few regions more or fewer pass, a half-empty or
        // doubled list does not.
        QVERIFY2(all.size() > 240 && all.size() < 260, qPrintable(QString::number(all.size())));
        QSet<QString> codes;
        for (const Country &country : all) {
            QVERIFY2(!codes.contains(country.code), qPrintable(country.code));
            codes.insert(country.code);
            // Two-letter regions only: the non-geographic "001" stays out.
            QCOMPARE(country.code.size(), 2);
            QVERIFY2(country.code.at(0).isUpper() && country.code.at(1).isUpper(), qPrintable(country.code));
            QVERIFY2(country.dialCode.size() > 1 && country.dialCode.startsWith(QLatin1Char('+')),
                     qPrintable(country.code));
            bool number = false;
            // The plus is cut off and the rest has to be a number above zero. toInt() stands on
            // the left of the && because it sets the flag that the right side reads.
            QVERIFY(country.dialCode.mid(1).toInt(&number) > 0 && number);
            // ICU names every region libphonenumber has; the code would mean it did not.
            QVERIFY2(country.name != country.code, qPrintable(country.code));
        }
        // The list is built once and handed out by reference.
        QCOMPARE(&CountryCodes::all(), &all);
    }

    void listIsSortedByName() {
        // Names are compared by English language rules and not by character code, under which "Å"
        // would come after "Z". Equal names are allowed next to each other.
        QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto &all = CountryCodes::all();
        for (std::size_t i = 1; i < all.size(); ++i)
            QVERIFY2(collator.compare(all[i - 1].name, all[i].name) <= 0,
                     qPrintable(all[i - 1].name + QLatin1String(" > ") + all[i].name));
        // Accented names sort with their letter, not after "Z".
        const auto position = [&](const QString &code) {
            // Gives the place in the list, from 0; a code that is not in it gives the size of the
            // list.
            return std::find_if(all.cbegin(), all.cend(), [&](const Country &c) { return c.code == code; }) -
                   all.cbegin();
        };
        QVERIFY(position(QStringLiteral("AX")) < position(QStringLiteral("ZW"))); // Åland Islands
        QVERIFY(position(QStringLiteral("RE")) < position(QStringLiteral("RO"))); // Réunion, Romania
    }

    // Shared calling codes go to the first country in name order: +44 is
    // Guernsey's before the United Kingdom's, +1 American Samoa's before
    // Canada's and the United States'.
    void selectByDialCode_data() {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dialCode");
        QTest::newRow("+44") << "+44" << "GG" << "Guernsey" << "+44";
        QTest::newRow("+1") << "+1" << "AS" << "American Samoa" << "+1";
        QTest::newRow("+33") << "+33" << "FR" << "France" << "+33";
        QTest::newRow("without plus") << "49" << "DE" << "Germany" << "+49";
    }
    void selectByDialCode() {
        QFETCH(QString, selection);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, dialCode);
        QCOMPARE(CountryCodes::select(selection), (Country{code, name, dialCode}));
    }

    void selectFrance() { QCOMPARE(CountryCodes::select(QStringLiteral("+33"))->code, QStringLiteral("FR")); }

    void selectNothing_data() {
        QTest::addColumn<QString>("selection");
        QTest::newRow("unknown code") << "xx";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        // Several names start with "united", but select() takes whole names. The next row shows
        // the same for calling codes: "+4" is a part of "+44" and picks nothing.
        QTest::newRow("part of a name") << "united";
        QTest::newRow("part of a dial code") << "+4";
        QTest::newRow("unused dial code") << "+999";
        QTest::newRow("non-geographic") << "001";
    }
    void selectNothing() {
        QFETCH(QString, selection);
        QCOMPARE(CountryCodes::select(selection), std::nullopt);
    }

    void search_data() {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("code");
        QTest::newRow("part of a name") << "king" << "GB";
        QTest::newRow("name in capitals") << "GERM" << "DE";
        QTest::newRow("dial code") << "+49" << "DE";
        QTest::newRow("dial code digits") << "91" << "IN";
        // The code can match inside a name as well, as "fr" does in "South Africa", so the test
        // looks for the wanted country among the results and does not expect it alone.
        QTest::newRow("region code") << "fr" << "FR";
        QTest::newRow("padded") << " india " << "IN";
    }
    void search() {
        QFETCH(QString, term);
        QFETCH(QString, code);
        const auto found = CountryCodes::search(term);
        QVERIFY(contains(found, code));
        // A search that ignored its term would return the whole list and still contain the wanted
        // country; this check catches that.
        QVERIFY(found.size() < CountryCodes::all().size());
        const QString wanted = term.trimmed();
        for (const Country &country : found)
            QVERIFY2(country.name.contains(wanted, Qt::CaseInsensitive) ||
                         country.code.contains(wanted, Qt::CaseInsensitive) || country.dialCode.contains(wanted),
                     qPrintable(country.code));
    }

    void searchKeepsListOrder() {
        const auto &all = CountryCodes::all();
        const auto found = CountryCodes::search(QStringLiteral("an"));
        QVERIFY(found.size() > 10);
        // Each lookup starts where the previous one ended. A result that comes earlier in the full
        // list than its predecessor is then not found, and the search for it runs to the end.
        auto from = all.cbegin();
        for (const Country &country : found) {
            from = std::find(from, all.cend(), country);
            QVERIFY2(from != all.cend(), qPrintable(country.code));
        }
    }

    void searchWithPlusMatchesOnlyDialCodes() {
        // "+4" is the start of +44 and +49, never the middle of +94.
        const auto found = CountryCodes::search(QStringLiteral("+4"));
        // A plus can match nowhere but at the front of a calling code, so "+4" works as a prefix.
        // Without the plus the digits may stand anywhere in the code.
        QVERIFY(contains(found, QStringLiteral("GB")));
        QVERIFY(contains(found, QStringLiteral("DE")));
        QVERIFY(!contains(found, QStringLiteral("LK"))); // Sri Lanka, +94
        for (const Country &country : found)
            QVERIFY2(country.dialCode.startsWith(QLatin1String("+4")), qPrintable(country.code));
    }

    // Blank text means no filter and gives the full list in its own order. Text that matches
    // nothing gives an empty list, so the two cases must not be mixed up.
    void blankSearchGivesEverything() {
        QCOMPARE(CountryCodes::search(QString()), CountryCodes::all());
        QCOMPARE(CountryCodes::search(QStringLiteral("  ")), CountryCodes::all());
        QVERIFY(CountryCodes::search(QStringLiteral("zzqq")).empty());
    }

    // The picker's rows follow the search field, under Qt's model tester.
    void pickerRowsFollowTheFilter() {
        CountryCodeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Taken before a filter is set, so it is the number of rows that clearing the filter has
        // to bring back at the end.
        const int every = model.rowCount();
        QCOMPARE(size_t(every), CountryCodes::all().size());
        model.setFilter(QStringLiteral("France"));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0).data(CountryCodeModel::CodeRole).toString(), QStringLiteral("FR"));
        QCOMPARE(model.index(0).data(CountryCodeModel::DialCodeRole).toString(), QStringLiteral("+33"));
        model.setFilter(QStringLiteral("zzqq"));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.count(), 0);
        model.setFilter(QString());
        QCOMPARE(model.rowCount(), every);
    }
};

QTEST_GUILESS_MAIN(TstCountryCodes)
#include "tst_country_codes.moc"
