/*
 * Checks the language tables and the code that picks, loads and queries them. One group of tests
 * compares the JSON files with each other and with the keys found by scanning the program's own
 * sources; the rest drives loading, failure, lookup and the stored language choice. The scan runs
 * in two steps: one function pulls literal keys out of a text, the other feeds it each source file
 * and adds keys that no call shows. The asset folder and the installed table are shared by the
 * whole process, so a test that changes them relies on the reset that runs after it.
 */
#include "utill/block_on.h"
#include "../support/temp_preferences.h"
#include "localization/app_localization.h"
#include "provider/localization_provider.h"
#include "utill/app_constants.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace brimvale;

namespace {
// Loads synchronously: blockOn waits until load() has finished, so the caller gets a filled table.
// A LocalizationError from loading passes through to the calling test.
AppLocalization loaded(const AppLocalization::Locale &locale) {
    AppLocalization localization(locale);
    blockOn(localization.load());
    return localization;
}

// A failed QVERIFY in here returns from this helper only, and the calling test goes on. The file
// is closed when the function ends, so the content is on disk before a caller starts loading.
void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

/// The keys a source text looks up: every literal key inside the arguments of
/// `getTranslated(…)` and the server form's `translated(…)` (C++) and
/// `Translations.get(…)` (QML), ternaries included, and the titles that
/// CustomAppBar and NoDataFoundView translate.
QSet<QString> keysLookedUpIn(const QString &text) {
    // The match includes the opening parenthesis, so its end is the first character of the
    // arguments.
    static const QRegularExpression call(
        QStringLiteral(R"((?:\bgetTranslated|\bTranslations\.get|\btranslated)\s*\()"));
    // Accepts a quoted word that starts with a lower-case letter and holds only lower-case
    // letters, digits and underscores. "held_line" matches; "Not a key" does not.
    static const QRegularExpression literal(QStringLiteral(R"re("([a-z][a-z0-9_]*)")re"));
    // MultilineOption lets ^ match at each line start; without it only a title on the first line
    // of the text would be found.
    static const QRegularExpression title(QStringLiteral(R"re(^\s*title\s*:\s*"([a-z][a-z0-9_]*)")re"),
                                          QRegularExpression::MultilineOption);
    // A set, because the same key is looked up in many places and a nested call is scanned once
    // inside its outer call and once on its own.
    QSet<QString> keys;
    for (auto it = call.globalMatch(text); it.hasNext();) {
        const qsizetype start = it.next().capturedEnd();
        qsizetype end = start;
        // Starts at depth 1 because the match already consumed the opening parenthesis. In
        // getTranslated(a ? QStringLiteral("x") : QStringLiteral("y")).arg(1) each inner pair goes
        // to 2 and back to 1, so the scan stops only at the call's own closing one and leaves
        // .arg(1) out. A call that is never closed runs to the end of the text.
        for (int depth = 1; end < text.size() && depth > 0; ++end) {
            if (text.at(end) == QLatin1Char('('))
                ++depth;
            else if (text.at(end) == QLatin1Char(')'))
                --depth;
        }
        const QString arguments = text.mid(start, end - start);
        for (auto found = literal.globalMatch(arguments); found.hasNext();)
            keys.insert(found.next().captured(1));
    }
    for (auto it = title.globalMatch(text); it.hasNext();)
        keys.insert(it.next().captured(1));
    return keys;
}

/// Every key the program's pages and C++ look up, read from its sources.
QSet<QString> keysLookedUpBySources() {
    QSet<QString> keys;
    // BRIMVALE_SOURCE_DIR has to be a string literal from the build, since it is joined with
    // "/src" at compile time.
    QDirIterator files(QStringLiteral(BRIMVALE_SOURCE_DIR "/src"),
                       {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // A file that cannot be opened is passed over in silence; the minimum key count in
    // everyKeyLookedUpHasTextInEveryLanguage catches a scan that found too little.
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            keys.unite(keysLookedUpIn(QString::fromUtf8(file.readAll())));
    }
    // Keys handed over in data rather than in a call: page lists, detail
    // rows, shortcut lists and messages chosen by name.
    for (const char *key : {"home",
                            "order",
                            "history",
                            "bills",
                            "settings",
                            "order_amount",
                            "tax_amount",
                            "total_variants",
                            "items_count",
                            "order_date",
                            "items_price",
                            "total_tax",
                            "extras",
                            "total_amount",
                            "id",
                            "reservation_by_name",
                            "phone",
                            "reservation_time",
                            "capacity",
                            "shortcut_help",
                            "shortcut_search",
                            "shortcut_arrows",
                            "shortcut_enter",
                            "shortcut_escape",
                            "shortcut_customer",
                            "shortcut_hold",
                            "shortcut_place_order",
                            "shortcut_print_last",
                            "shortcut_fullscreen",
                            "shortcut_quantity",
                            "shortcut_remove_line",
                            "shortcut_undo",
                            "shortcut_dialog_keys",
                            "shortcut_dialog_add",
                            "fetching_data",
                            "initializing",
                            "processing",
                            "finalizing",
                            "complete",
                            "pay_cash",
                            "pay_card",
                            "pay_other",
                            "reservation_day_required",
                            "guests_not_whole",
                            "name_required",
                            "phone_required",
                            "enter_valid_phone_no",
                            "capacity_field_required",
                            "capacity_should_more_than_zero",
                            "selected_date_should_not_be_in_past",
                            "selected_reservation_time_required",
                            "selected_time_should_not_be_in_past",
                            "reservation_status_pending",
                            "reservation_status_confirmed",
                            "reservation_status_cancelled",
                            "reservation_status_completed"})
        keys.insert(QString::fromLatin1(key));
    // A print's message: one sentence per document and outcome.
    for (const char *document : {"receipt", "report", "test_print"})
        for (const char *outcome : {"sent", "saved", "cancelled", "failed", "no_printer"})
            keys.insert(QStringLiteral("print_%1_%2").arg(QLatin1String(document), QLatin1String(outcome)));
    // The two loops above add 3 × 5 = 15 keys, for example print_receipt_sent and
    // print_test_print_no_printer. A new document or outcome needs its name in those lists, or its
    // texts go unchecked.
    return keys;
}
} // namespace

// A slot with a _data partner runs once for each row, and QFETCH reads the columns by the names
// and types given to addColumn, so both places must change together.
class TstLocalization final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one.
    // Without it, a test that points the asset folder at a temporary directory would leave later
    // tests reading from a directory that is gone.
    void cleanup() {
        AppLocalization::setAssetFolder(QStringLiteral(":/assets/language"));
        AppLocalization::install(nullptr);
    }

    // Works in two passes: a fixed list of keys that must not disappear, then each member of the
    // raw file against the loaded table.
    void englishFileHoldsEveryKeyWithText() {
        const auto table = loaded({QStringLiteral("en"), QStringLiteral("US")});
        const QStringList keys = QStringLiteral(
            "add_item bills buy cancel cancel_reservation capacity capacity_field_required "
            "capacity_should_more_than_zero choose_date complete customer_info customer_name customer_phone discount "
            "email email_address enter_capacity enter_valid_phone_no extras fetching_data finalizing guest_mode history "
            "home id initializing item items items_count items_price login login_credentials name_required no "
            "no_any_bills_yet no_any_orders_yet no_any_products_found no_any_reservations_yet no_internet_text "
            "no_order_found not_available_now now_you_are_in_guest_mode offline ok online optional order order_amount "
            "order_date order_details order_id order_placed_successfully password phone phone_required place_order "
            "processing remember_me reservation reservation_added_success reservation_by_name "
            "reservation_cancel_success reservation_day reservation_details reservation_time reservations reset save "
            "search_menu select_date select_reservation_time selected_date_should_not_be_in_past "
            "selected_reservation_time_required selected_time_should_not_be_in_past settings show_reservations "
            "sign_in_to_your_account special_requests status tax_amount today_reservation total total_amount "
            "total_price total_tax total_variants want_to_cancel_reservation want_to_sign_out welcome_to_brimvale "
            "write_country write_here yes")
                                    .split(QLatin1Char(' '));
        // Guards the list itself. The literals above are joined without a separator, so a lost
        // trailing space would merge two keys into one and change the count.
        QCOMPARE(keys.size(), 92);
        for (const QString &key : keys)
            QVERIFY2(!table.translate(key).isEmpty(), qPrintable(key));
        // The client's own texts come on top of these, each with its text.
        QFile file(QStringLiteral(":/assets/language/en.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
        // Equal sizes show that loading neither drops nor adds a member compared with the raw
        // file.
        QCOMPARE(table.size(), all.size());
        for (auto it = all.begin(); it != all.end(); ++it)
            QVERIFY2(!table.translate(it.key()).isEmpty(), qPrintable(it.key()));
    }

    // Every language file holds the English file's keys, no others, and
    // each text keeps the placeholders its English one has.
    void everyLanguageHasEveryKey_data() {
        QTest::addColumn<QString>("language");
        for (const char *language : {"de", "fr", "es"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void everyLanguageHasEveryKey() {
        QFETCH(QString, language);
        // A file that is missing or does not parse comes back as an empty object, so the
        // comparisons below report it instead of the reader.
        const auto read = [](const QString &code) {
            QFile file(QStringLiteral(":/assets/language/%1.json").arg(code));
            return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
        };
        const QJsonObject english = read(QStringLiteral("en"));
        const QJsonObject other = read(language);
        // Without this check, unreadable files would pass: two empty objects have equal keys and
        // the loop below would not run.
        QVERIFY(!english.isEmpty());
        // QJsonObject hands out its keys sorted, so the order of entries in the files does not
        // matter.
        QCOMPARE(other.keys(), english.keys());
        static const QRegularExpression placeholder(QStringLiteral("%\\d+|%n"));
        // The list is sorted because a translation may need another word order: "%1 of %2" and
        // "%2: %1" both give %1, %2. Repeats stay in the list, so a placeholder used twice in
        // English must be used twice in the translation.
        const auto placeholders = [](const QString &text) {
            QStringList found;
            for (auto it = placeholder.globalMatch(text); it.hasNext();)
                found << it.next().captured();
            found.sort();
            return found;
        };
        for (auto it = english.begin(); it != english.end(); ++it) {
            // A value that is not a string turns into empty text here and fails the next check.
            const QString text = other.value(it.key()).toString();
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(it.key()));
            QVERIFY2(placeholders(text) == placeholders(it.value().toString()), qPrintable(it.key()));
        }
        // The table loads as the English one does.
        const auto table = loaded({language, QString()});
        // The table was loaded with an empty country, so the language code alone has to be enough
        // to find the file.
        QCOMPARE(table.size(), english.size());
    }

    // Tests the scanner on its own, because a scanner that finds too little would let the large
    // test below pass without checking much. The sample holds a plain call, ternaries with and
    // without nested calls, a title line, and three things to ignore: a variable key, a literal
    // outside a lookup call and a quoted text that is not shaped like a key.
    void keyScannerFindsLiteralKeys() {
        const QString source = QStringLiteral(
            "text: Translations.get(\"welcome_to_brimvale\")\n"
            "Accessible.name: Translations.get(open ? \"held_line\" : \"held_lines\").arg(n)\n"
            "    title: \"no_any_bills_yet\"\n"
            "getTranslated(count == 1 ? QStringLiteral(\"count_order\") : "
            "QStringLiteral(\"count_orders\")).arg(1);\n"
            "getTranslated(key); QStringLiteral(\"not_a_lookup\"); Translations.get(\"Not a key\")");
        const QSet<QString> expected{
            QStringLiteral("welcome_to_brimvale"), QStringLiteral("held_line"),
            QStringLiteral("held_lines"),          QStringLiteral("no_any_bills_yet"),
            QStringLiteral("count_order"),         QStringLiteral("count_orders")};
        QCOMPARE(keysLookedUpIn(source), expected);
    }

    // A key that a page or the C++ looks up but a language file lacks would
    // show an empty text in that language.
    void everyKeyLookedUpHasTextInEveryLanguage_data() {
        QTest::addColumn<QString>("language");
        // The rows come from the languages the program offers, so a newly offered language is
        // checked without a change here.
        for (const auto &language : AppConstants::languages())
            QTest::newRow(qPrintable(language.languageCode)) << language.languageCode;
    }
    void everyKeyLookedUpHasTextInEveryLanguage() {
        QFETCH(QString, language);
        // Static, so the source tree is read once and not again for each language row.
        static const QSet<QString> used = keysLookedUpBySources();
        // An empty scan would leave nothing missing and pass. The keys written out by hand and the
        // print keys come to 71, so the limit is reached only if the source files were read as
        // well.
        QVERIFY2(used.size() > 200, "the sources were not read");
        const auto table = loaded({language, QString()});
        QStringList missing;
        for (const QString &key : used)
            if (table.translate(key).trimmed().isEmpty())
                missing << key;
        // All missing keys are gathered before failing, so one run names the full list; sorting
        // makes the message the same each time, which the order of a QSet does not promise.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // An unknown key in a loaded table gives empty text and no exception; only a lookup without an
    // installed table throws.
    void missingKeyGivesEmptyText() {
        const auto table = loaded({QStringLiteral("en"), QStringLiteral("US")});
        QCOMPARE(table.translate(QStringLiteral("no_such_key")), QString());
    }

    // Numbers keep the form they have in the file: 5 stays "5" while 5.0 stays "5.0", so loading
    // must keep whole and real numbers apart.
    void memberValuesBecomeTheirText() {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("en.json")), R"({"count": 5, "ratio": 2.5, "whole": 5.0, "word": "Hi"})");
        // The folder must be set before loading, and the temporary directory must live until
        // loading is done.
        AppLocalization::setAssetFolder(dir.path());
        const auto table = loaded({QStringLiteral("en"), QStringLiteral("US")});
        QCOMPARE(table.translate(QStringLiteral("count")), QStringLiteral("5"));
        QCOMPARE(table.translate(QStringLiteral("ratio")), QStringLiteral("2.5"));
        QCOMPARE(table.translate(QStringLiteral("whole")), QStringLiteral("5.0"));
        QCOMPARE(table.translate(QStringLiteral("word")), QStringLiteral("Hi"));
    }

    void brokenLanguageFileFailsLoudly_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{\"login\": ");
        QTest::newRow("not an object") << QByteArray("[\"login\"]");
    }
    void brokenLanguageFileFailsLoudly() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        if (!content.isEmpty())
            writeFile(dir.filePath(QStringLiteral("en.json")), content);
        AppLocalization::setAssetFolder(dir.path());
        // Construction stands outside the expected exception: only load() may throw, and a
        // constructor that throws fails the test.
        AppLocalization localization({QStringLiteral("en"), QStringLiteral("US")});
        QVERIFY_THROWS_EXCEPTION(LocalizationError, blockOn(localization.load()));
    }

    void getTranslatedNeedsAnInstalledTable() {
        // Must come before the install below. It relies on no earlier test leaving a table
        // installed, which cleanup() ensures.
        QVERIFY_THROWS_EXCEPTION(LocalizationError, (void)getTranslated(QStringLiteral("login")));
        AppLocalization::install(std::make_shared<AppLocalization>(loaded({QStringLiteral("en"), QStringLiteral("US")})));
        QCOMPARE(getTranslated(QStringLiteral("login")), QStringLiteral("Log in"));
    }

    void supportedLanguages_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("supported");
        // The language alone decides: "en" passes with US, GB or no country, and "de" passes with
        // US, while "it" fails even with its matching country.
        QTest::newRow("en US") << "en" << "US" << true;
        QTest::newRow("en GB") << "en" << "GB" << true;
        QTest::newRow("en no country") << "en" << "" << true;
        QTest::newRow("de US") << "de" << "US" << true;
        QTest::newRow("fr FR") << "fr" << "FR" << true;
        QTest::newRow("es no country") << "es" << "" << true;
        QTest::newRow("it IT") << "it" << "IT" << false;
        QTest::newRow("empty") << "" << "" << false;
    }
    void supportedLanguages() {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(bool, supported);
        QCOMPARE(AppLocalization::Delegate::isSupported({language, country}), supported);
        QCOMPARE(AppLocalization::Delegate::shouldReload(), false);
    }

    void storedGermanLoadsTheGermanTable() {
        test::TempPreferences prefs;
        // The store is written through one open() and read by the provider through another, so the
        // value has to reach what both share. No country is stored, and US is the expected
        // default.
        prefs.open()->setString("language_code", QStringLiteral("de"));
        LocalizationProvider provider(prefs.open());
        QCOMPARE(provider.languageCode(), QStringLiteral("de"));
        QCOMPARE(provider.countryCode(), QStringLiteral("US"));
        const auto resolved = AppLocalization::Delegate::resolve(provider.locale());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(resolved, (AppLocalization::Locale{QStringLiteral("de"), QStringLiteral("US")}));
        const auto table = blockOn(AppLocalization::Delegate::load(resolved));
        QCOMPARE(table->translate(QStringLiteral("yes")), QStringLiteral("Ja"));
    }

    // The fallback replaces the whole locale: it/IT becomes en/US, not en/IT.
    void unofferedLanguageResolvesToEnglish() {
        const auto resolved = AppLocalization::Delegate::resolve({QStringLiteral("it"), QStringLiteral("IT")});
        QCOMPARE(resolved, (AppLocalization::Locale{QStringLiteral("en"), QStringLiteral("US")}));
    }

    // Choosing keeps the language for the next start and leaves the country
    // as it was; a language not offered changes nothing.
    void choosingALanguageKeepsIt() {
        test::TempPreferences prefs;
        prefs.open()->setString("country_code", QStringLiteral("GB"));
        {
            LocalizationProvider provider(prefs.open());
            // The spy must be connected before choose(), or the signal would be missed. The
            // refused "it" must leave its count at 1.
            QSignalSpy changed(&provider, &LocalizationProvider::changed);
            QVERIFY(provider.choose(QStringLiteral("fr")));
            QCOMPARE(changed.count(), 1);
            QVERIFY(!provider.choose(QStringLiteral("it")));
            QCOMPARE(changed.count(), 1);
            QCOMPARE(provider.languageCode(), QStringLiteral("fr"));
        }
        // The first provider is destroyed by now, so "fr" can only come from the stored
        // preferences.
        LocalizationProvider reopened(prefs.open());
        QCOMPARE(reopened.locale(), (AppLocalization::Locale{QStringLiteral("fr"), QStringLiteral("GB")}));
    }

    // An offered language needs a name to show and a file named after its code, such as de.json,
    // in the asset folder.
    void offeredLanguagesHaveNamesAndFiles() {
        for (const auto &language : AppConstants::languages()) {
            QVERIFY2(!language.name.isEmpty(), qPrintable(language.languageCode));
            QVERIFY2(QFile::exists(AppLocalization::assetFolder() + QLatin1Char('/') + language.languageCode
                                   + QStringLiteral(".json")),
                     qPrintable(language.languageCode));
        }
    }
};

QTEST_GUILESS_MAIN(TstLocalization)
#include "tst_localization.moc"
