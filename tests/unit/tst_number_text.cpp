/*
 * Pins how numbers and JSON values are turned into text, using tables of exact expected strings.
 * Any change in these forms changes what is shown or stored, so the rows mark the limits.
 */
#include "data/helper/number_text.h"

#include <QTest>

using namespace brimvale;

class TstNumberText final : public QObject {
    Q_OBJECT
private slots:
    void textForm_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // A whole value keeps ".0" so that it still reads as a real number.
        QTest::newRow("whole") << 5.0 << "5.0";
        QTest::newRow("negative whole") << -3.0 << "-3.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("half") << 12.5 << "12.5";
        // The sum is not exactly 0.3 in binary, and no rounding hides that: the text must read
        // back as the same double.
        QTest::newRow("float noise kept") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("sum noise kept") << 2.4000000000000004 << "2.4000000000000004";
        QTest::newRow("shortest round trip") << 1.005 << "1.005";
        // Plain digits are used from 1e-6 up to below 1e21; outside that range the exponent form
        // takes over.
        QTest::newRow("small plain") << 0.000001 << "0.000001";
        QTest::newRow("below plain range") << 1e-7 << "1e-7";
        QTest::newRow("large plain") << 1e20 << "100000000000000000000.0";
        QTest::newRow("above plain range") << 1e21 << "1e+21";
        QTest::newRow("exponent with digits") << 1.5e22 << "1.5e+22";
    }
    void textForm() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberQText(value), text);
    }

    void jsonValueText_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("text unchanged") << QByteArray(R"("Log in")") << "Log in";
        QTest::newRow("integer") << QByteArray("5") << "5";
        QTest::newRow("real whole") << QByteArray("5.0") << "5.0";
        QTest::newRow("real") << QByteArray("2.25") << "2.25";
        QTest::newRow("bool") << QByteArray("true") << "true";
        QTest::newRow("null") << QByteArray("null") << "null";
    }
    void jsonValueText() {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        // The parser keeps 5 an integer and 5.0 a real, which is why their texts differ.
        const auto value = nlohmann::ordered_json::parse(json.toStdString());
        QCOMPARE(QString::fromStdString(brimvale::jsonValueText(value)), text);
    }
};

QTEST_GUILESS_MAIN(TstNumberText)
#include "tst_number_text.moc"
