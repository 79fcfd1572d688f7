// The thermal printer's ESC/POS: the encoder read back through the decoder
// of tests/support (layout at 32 and 48 columns, the code page, raster
// images), the printer address setting, and the three links to a printer
// (network against a fake printer on 127.0.0.1, a device path, a CUPS queue).
#include "../support/escpos_decoder.h"
#include "../support/fake_escpos_printer.h"
#include "../support/language_table.h"

#include "escpos_encoder.h"
#include "localization/app_localization.h"
#include "roll_document.h"
#include "thermal_link.h"

#include "utill/block_on.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brimvale;
using namespace Qt::StringLiterals;
using brimvale::test::EscPosDecoder;
using brimvale::test::EscPosEvent;
using brimvale::test::FakeEscPosPrinter;
using brimvale::test::UnansweringPort;
using Kind = EscPosEvent::Kind;

namespace {

// Both limits are 400 ms, so the rows that wait for a timeout fail quickly. The network and device
// tests share this value, while the CUPS test passes its own, longer one.
const ThermalTimeouts kShort{std::chrono::milliseconds(400), std::chrono::milliseconds(400)};

// Makes a payload that is the same on every run, because the generator starts from the fixed seed
// 7. The bytes cover the whole range 0 to 255, so newlines, NULs and control characters are among
// them and a link that translates or stops at one of these is caught by the byte comparison.
QByteArray noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

/// The events between the job's start (reset, code page) and its end (feed, cut).
QList<EscPosEvent> body(const QList<EscPosEvent> &events) {
    // The filter goes by kind and not by position, so a feed anywhere in the job is dropped.
    // Drawer kicks, images, unknown sequences and text lines stay, in their original order.
    QList<EscPosEvent> out;
    for (const EscPosEvent &event : events)
        if (event.kind != Kind::Reset && event.kind != Kind::CodePage && event.kind != Kind::Feed &&
            event.kind != Kind::Cut)
            out << event;
    return out;
}

// The format carries an alpha channel, which the transparent case of the raster test needs:
// without it, transparent could not be told from an opaque colour.
QImage filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Counts the set bits in the leftmost contentWidth dots of each row. Rows are packed eight dots to
// a byte with the leftmost dot in the highest bit, so x = 10 is read from byte 1 after a shift by
// 5. The image width has to be a multiple of 8, or rowBytes would come out short and later rows
// would be read from the wrong place.
int blackDots(const EscPosEvent &image, int contentWidth) {
    int count = 0;
    const int rowBytes = image.width / 8;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < contentWidth; ++x)
            count += (uchar(image.bits[y * rowBytes + x / 8]) >> (7 - x % 8)) & 1;
    return count;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once per row. The class has no fields, so no test
// depends on what another left behind.
class TstEscPos final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test function and its data, so it also precedes
    // the rows that compare error texts word for word.
    void initTestCase() { test::installLanguage(); }

    // The first columns describe one block and the last four what must be read back. "block" picks
    // the RollDocument call; "points" is the text size, or the height when the block is a gap.
    // "boldText" is the bold text of all printed lines joined together, and is empty when nothing
    // may be bold.
    void layout_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<double>("indent");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("boldText");

        const QString fox = QStringLiteral("The quick brown fox jumps over the lazy dog again and again");
        // The first line takes 30 of 32 columns; adding " the" would make 34, so the break comes
        // before it.
        QTest::newRow("32: words wrap")
            << 58 << "text" << fox << "" << 12.0 << false << 0.0
            << QStringList{u"The quick brown fox jumps over"_s, u"the lazy dog again and again"_s} << false
            << 1 << "";
        // Up to "dog" the line is 43 characters long. Adding " again" would make 49, one more than
        // fits.
        QTest::newRow("48: words wrap")
            << 80 << "text" << fox << "" << 12.0 << false << 0.0
            << QStringList{u"The quick brown fox jumps over the lazy dog"_s, u"again and again"_s} << false
            << 1 << "";
        // The long word does not fill up the line after "Ab" but starts on a line of its own,
        // where its 40 letters are cut into 32 and 8.
        QTest::newRow("32: a word longer than a line is split")
            << 58 << "text" << (QStringLiteral("Ab ") + QString(40, u'x')) << "" << 12.0 << false << 0.0
            << QStringList{u"Ab"_s, QString(32, u'x'), QString(8, u'x')} << false << 1 << "";
        QTest::newRow("48: lines of a paragraph break")
            << 80 << "text" << QStringLiteral("first\nsecond") << "" << 12.0 << false << 0.0
            << QStringList{u"first"_s, u"second"_s} << false << 1 << "";
        // Blanks fill the space between label and value: 3 + 24 + 5 = 32 columns.
        QTest::newRow("32: row value at the right edge")
            << 58 << "row"
            << "Tea" << QStringLiteral("£2.45") << 12.0 << false << 0.0
            << QStringList{QStringLiteral("Tea") + QString(24, u' ') + QStringLiteral("£2.45")} << false << 1
            << "";
        // The value takes 6 columns and leaves 26. "Smoked brisket burger" is 21 long; with "
        // with" it would be 26 and touch the price, so at least one blank has to remain between
        // the two. The value stands on the first line and the rest of the label follows below.
        QTest::newRow("32: long label wraps in what the value leaves")
            << 58 << "row"
            << "Smoked brisket burger with pickled onions" << QStringLiteral("£10.00") << 12.0 << false << 0.0
            << QStringList{QStringLiteral("Smoked brisket burger") + QString(5, u' ') +
                               QStringLiteral("£10.00"),
                           u"with pickled onions"_s}
            << false << 1 << "";
        // An indent of 14 of the roll's 260 points is about 2.6 of 48 columns, printed as 3
        // blanks. The full line is 3 + 11 + 28 + 6 = 48.
        QTest::newRow("48: indented option row")
            << 80 << "row"
            << "Size: Large" << QStringLiteral("+£1.50") << 11.0 << false << 14.0
            << QStringList{QStringLiteral("   Size: Large") + QString(28, u' ') + QStringLiteral("+£1.50")}
            << false << 1 << "";
        // The value is 28 characters long and leaves 4 columns, too few for the label. The label
        // gets its own line and the value follows on the next, still at the right edge behind 4
        // blanks.
        QTest::newRow("32: value too long to share a line")
            << 58 << "row"
            << "Customer reference"
            << "ABCDEFGHIJKLMNOPQRSTUVWXYZ12" << 12.0 << false << 0.0
            << QStringList{u"Customer reference"_s, u"    ABCDEFGHIJKLMNOPQRSTUVWXYZ12"_s} << false << 1
            << "";
        // The padding is not expected to be bold, so the bold text joins label and value without
        // blanks. A row stays at scale 1 at 16 points, the size at which a centred heading may
        // double.
        QTest::newRow("48: bold total")
            << 80 << "row"
            << "Total:" << QStringLiteral("£15.65") << 16.0 << true << 0.0
            << QStringList{QStringLiteral("Total:") + QString(36, u' ') + QStringLiteral("£15.65")} << false
            << 1 << QStringLiteral("Total:£15.65");
        // At double width the 14 characters take 28 of the 32 columns, so the heading can grow.
        QTest::newRow("32: big centred heading")
            << 58 << "centred"
            << "Harbour Street"
            << "" << 16.0 << true << 0.0 << QStringList{u"Harbour Street"_s} << true << 2 << "Harbour Street";
        // Doubled, these 22 characters would need 44 columns. The heading falls back to normal
        // size on 32 columns instead of wrapping, and the next row shows that 44 does fit on 48.
        QTest::newRow("32: heading too wide to grow")
            << 58 << "centred"
            << "Harbour Street Kitchen"
            << "" << 16.0 << true << 0.0 << QStringList{u"Harbour Street Kitchen"_s} << true << 1
            << "Harbour Street Kitchen";
        QTest::newRow("48: the same heading grows")
            << 80 << "centred"
            << "Harbour Street Kitchen"
            << "" << 16.0 << true << 0.0 << QStringList{u"Harbour Street Kitchen"_s} << true << 2
            << "Harbour Street Kitchen";
        // Doubled, the word would need only 14 columns, so it is not lack of room that keeps it at
        // scale 1.
        QTest::newRow("48: small text stays normal")
            << 80 << "centred"
            << "Receipt"
            << "" << 14.0 << false << 0.0 << QStringList{u"Receipt"_s} << true << 1 << "";
        QTest::newRow("32: rule") << 58 << "rule"
                                  << ""
                                  << "" << 0.0 << false << 0.0 << QStringList{QString(32, u'-')} << false << 1
                                  << "";
        QTest::newRow("48: rule") << 80 << "rule"
                                  << ""
                                  << "" << 0.0 << false << 0.0 << QStringList{QString(48, u'-')} << false << 1
                                  << "";
        // A gap of 30 points comes out as two empty lines, not as a feed command, which body()
        // would have removed.
        QTest::newRow("48: gap") << 80 << "gap"
                                 << ""
                                 << "" << 30.0 << false << 0.0 << QStringList{u""_s, u""_s} << false << 1
                                 << "";
        // Besides accented letters this holds characters that Latin-1 lacks but Windows-1252 has,
        // such as the dash, the low quotation mark, the euro sign and the trademark sign. Each
        // must come back unchanged.
        const QString european = QStringLiteral("Größe Crème brûlée Señor Œuvre – „5 €“ ™");
        QTest::newRow("48: German, French, Spanish, euro")
            << 80 << "text" << european << "" << 12.0 << false << 0.0 << QStringList{european} << false << 1
            << "";
        // The accents are separate combining characters here. They have to be merged with their
        // letters before encoding, since a single-byte code page such as Windows-1252 has no
        // combining marks.
        QTest::newRow("48: decomposed accents")
            << 80 << "text" << QStringLiteral("Cafe\u0301 Sen\u0303or") << "" << 12.0 << false << 0.0
            << QStringList{QStringLiteral("Café Señor")} << false << 1 << "";
        // Each character that cannot be printed becomes one question mark, which keeps the column
        // count right. The emoji is two UTF-16 units in a QString but still gives just one. The
        // tab turns into a blank, while the bell character at the end is replaced like the others
        // and never reaches the printer as a control code.
        QTest::newRow("48: unmappable characters")
            << 80 << "text" << QStringLiteral("Tea \U0001F375 ok \u03A9 \u8336\tend\u0007") << "" << 12.0
            << false << 0.0 << QStringList{u"Tea ? ok ? ? end?"_s} << false << 1 << "";
    }
    void layout() {
        QFETCH(int, paper);
        QFETCH(QString, block);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(double, indent);
        QFETCH(QStringList, lines);
        QFETCH(bool, centred);
        QFETCH(int, scale);
        QFETCH(QString, boldText);

        RollDocument roll;
        // Any name other than row, rule and gap ends in addText, so "text" and "centred" differ
        // only in alignment.
        if (block == QLatin1String("row"))
            roll.addRow(text, value, points, bold, bold, indent);
        else if (block == QLatin1String("rule"))
            roll.addRule();
        else if (block == QLatin1String("gap"))
            roll.addGap(points);
        else
            roll.addText(text, points, bold,
                         block == QLatin1String("centred") ? RollDocument::Align::Centre
                                                           : RollDocument::Align::Left);
        // Dereferenced without a check, because the tables use only the widths 58 and 80, which
        // paperWidths() shows to exist.
        const ThermalPaper sheet = *ThermalPaper::ofWidth(paper);
        const QList<EscPosEvent> events = EscPosDecoder::decode(EscPosEncoder(sheet).encode(roll));

        QCOMPARE(EscPosDecoder::count(events, Kind::Unknown), 0);
        // The order matters: a reset returns the printer to its defaults, so a code page chosen
        // before it would be lost.
        QCOMPARE(events.first().kind, Kind::Reset);
        QCOMPARE(events.at(1).kind, Kind::CodePage);
        QCOMPARE(events.at(1).number, 16);
        QCOMPARE(events.last().kind, Kind::Cut);
        QCOMPARE(EscPosDecoder::lines(events), lines);
        QString printedBold;
        for (const EscPosEvent &event : body(events)) {
            // A character at scale 2 takes two columns, so the length is multiplied before it is
            // compared with the paper. The doubled 22-character heading counts as 44 of 48.
            QVERIFY2(event.text.size() * event.scale <= sheet.columns, qPrintable(event.text));
            QCOMPARE(event.centred, centred);
            QCOMPARE(event.scale, scale);
            printedBold += event.boldText;
        }
        QCOMPARE(printedBold, boldText);
        // Nothing leaks into what follows: a plain line after the block is plain.
        roll.addText(QStringLiteral("after"), 12);
        // The roll still holds the block under test, so this encodes the block and the new line as
        // one job. The last body event is the new line, and it shows whether alignment, size or
        // bold were switched off again.
        const EscPosEvent after = body(EscPosDecoder::decode(EscPosEncoder(sheet).encode(roll))).last();
        QCOMPARE(after.text, QStringLiteral("after"));
        QVERIFY(!after.centred);
        QCOMPARE(after.scale, 1);
        QVERIFY(after.boldText.isEmpty());
    }

    // "dots" is the size of the image as sent, with its width rounded up to whole bytes, and
    // "contentWidth" is the part of that width the picture itself covers.
    void raster_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<double>("points");
        QTest::addColumn<QSize>("dots");
        QTest::addColumn<int>("contentWidth");

        // The width is held to the paper's 384 dots and the height follows in proportion: 200 *
        // 384 / 1000 = 76.8, rounded to 77. On 576 dots it is 115.2, rounded to 115.
        QTest::newRow("58: logo wider than the paper")
            << 58 << QSize(1000, 200) << 1000.0 << QSize(384, 77) << 384;
        QTest::newRow("80: logo wider than the paper")
            << 80 << QSize(1000, 200) << 1000.0 << QSize(576, 115) << 576;
        // 100 of the roll's 260 points are 222 of 576 dots: 28 bytes a row.
        QTest::newRow("80: logo at its roll width")
            << 80 << QSize(300, 150) << 100.0 << QSize(224, 111) << 222;
        // 100 of 260 points are 147.7 of 384 dots, rounded to 148, which needs 19 bytes or 152
        // dots. The height is 10 * 148 / 20 = 74: it follows the content width, not the padded
        // one.
        QTest::newRow("58: a small logo grows to its width")
            << 58 << QSize(20, 10) << 100.0 << QSize(152, 74) << 148;
    }
    void raster() {
        QFETCH(int, paper);
        QFETCH(QSize, pixels);
        QFETCH(double, points);
        QFETCH(QSize, dots);
        QFETCH(int, contentWidth);
        const ThermalPaper sheet = *ThermalPaper::ofWidth(paper);

        // A source colour with the smallest and largest share of black dots it may produce.
        struct Tone {
            QColor colour;
            double low;
            double high;
        };
        // Black prints every dot, white and transparent none, mid grey about half.
        for (const Tone &tone : {Tone{Qt::black, 1, 1}, Tone{Qt::white, 0, 0}, Tone{Qt::transparent, 0, 0},
                                 Tone{QColor(128, 128, 128), 0.4, 0.6}}) {
            RollDocument roll;
            roll.addImage(filled(pixels.width(), pixels.height(), tone.colour), points);
            const QList<EscPosEvent> events = body(EscPosDecoder::decode(EscPosEncoder(sheet).encode(roll)));
            // The whole picture has to come back as a single event, however many rows it has, with
            // no text lines around it.
            QCOMPARE(events.size(), 1);
            const EscPosEvent &image = events.first();
            QCOMPARE(image.kind, Kind::Image);
            QVERIFY(image.centred);
            QCOMPARE(QSize(image.width, image.height), dots);
            // The share is taken over the content only. Counting the white padding too would pull
            // solid black below 1 in the rows whose width is padded.
            const double share = double(blackDots(image, contentWidth)) / (contentWidth * image.height);
            QVERIFY2(share >= tone.low && share <= tone.high, qPrintable(QString::number(share)));
            // The padding to whole bytes is paper.
            QCOMPARE(blackDots(image, image.width) - blackDots(image, contentWidth), 0);
        }
    }

    void drawerKickOpensThenPrints() {
        RollDocument roll;
        roll.addText(QStringLiteral("Tea"), 12);
        const QList<EscPosEvent> events =
            EscPosDecoder::decode(EscPosEncoder(*ThermalPaper::ofWidth(80)).encode(roll, true));
        QCOMPARE(EscPosDecoder::count(events, Kind::DrawerKick), 1);
        // Events 0 and 1 are the reset and the code page, so index 2 means that the drawer opens
        // before anything is printed.
        QCOMPARE(events.at(2).kind, Kind::DrawerKick);
        QCOMPARE(events.at(2).number, 25); // on-time of 50 ms, in 2 ms steps
        // The length is given because the third byte is NUL, and a QByteArray built from the bare
        // literal would end there. The fourth byte, 0x19, is the 25 checked above.
        QCOMPARE(EscPosEncoder::drawerKick(), QByteArray("\x1b\x70\x00\x19\xfa", 5));
        // Without the second argument no kick may be sent, so an ordinary print leaves the drawer
        // shut.
        QCOMPARE(EscPosDecoder::count(
                     EscPosDecoder::decode(EscPosEncoder(*ThermalPaper::ofWidth(80)).encode(roll)),
                     Kind::DrawerKick),
                 0);
    }

    void paperWidths() {
        // Both widths come to 12 dots a column: 384 / 32 and 576 / 48. A change to one number of a
        // pair needs the other changed with it.
        QCOMPARE(ThermalPaper::ofWidth(58)->columns, 32);
        QCOMPARE(ThermalPaper::ofWidth(58)->dots, 384);
        QCOMPARE(ThermalPaper::ofWidth(80)->columns, 48);
        QCOMPARE(ThermalPaper::ofWidth(80)->dots, 576);
        // A width that is not supported gives an empty result, not the nearest known paper.
        QVERIFY(!ThermalPaper::ofWidth(76));
    }

    void addresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind"); // -1: refused
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("port");
        // For a refused address this is a part of the reason; otherwise it is the normalised
        // setting, which can differ from the input.
        QTest::addColumn<QString>("written"); // the setting as kept, or a part of the reason

        const int net = int(ThermalAddress::Kind::Network);
        QTest::newRow("network") << "tcp:192.168.1.40:9100" << net << "192.168.1.40" << 9100
                                 << "tcp:192.168.1.40:9100";
        // A missing port becomes 9100 and is written out in the kept setting.
        QTest::newRow("default port")
            << "tcp:192.168.1.40" << net << "192.168.1.40" << 9100 << "tcp:192.168.1.40:9100";
        // Outer blanks are dropped and the prefix is accepted in any case, but written back in
        // lower case.
        QTest::newRow("host name, blanks, capitals")
            << "  TCP:printer.local:9101 " << net << "printer.local" << 9101 << "tcp:printer.local:9101";
        // The brackets only separate the address from the port: the target is kept without them
        // and text() puts them back.
        QTest::newRow("IPv6") << "tcp:[fe80::1]:9100" << net << "fe80::1" << 9100 << "tcp:[fe80::1]:9100";
        // The 9100 in this row and the next is a filler, since the port is compared for network
        // addresses only.
        QTest::newRow("CUPS queue") << "cups:Receipt_80" << int(ThermalAddress::Kind::Cups) << "Receipt_80"
                                    << 9100 << "cups:Receipt_80";
        QTest::newRow("USB device") << "usb:/dev/usb/lp0" << int(ThermalAddress::Kind::Usb) << "/dev/usb/lp0"
                                    << 9100 << "usb:/dev/usb/lp0";
        // An empty setting is no address, yet its reason is empty too, which sets a printer that
        // is turned off apart from a mistyped one.
        QTest::newRow("off") << "" << -1 << "" << 0 << "";
        QTest::newRow("no host") << "tcp:" << -1 << "" << 0 << "names no host";
        QTest::newRow("port 0") << "tcp:10.0.0.2:0" << -1 << "" << 0 << "no port from 1 to 65535";
        QTest::newRow("port too big") << "tcp:10.0.0.2:70000" << -1 << "" << 0 << "no port from 1 to 65535";
        QTest::newRow("port not a number")
            << "tcp:10.0.0.2:abc" << -1 << "" << 0 << "no port from 1 to 65535";
        QTest::newRow("empty port") << "tcp:10.0.0.2:" << -1 << "" << 0 << "no port from 1 to 65535";
        // Without brackets the last colon could belong to the address or introduce a port, so the
        // text is refused rather than guessed at.
        QTest::newRow("IPv6 without brackets") << "tcp:fe80::1" << -1 << "" << 0 << "in brackets";
        QTest::newRow("no queue") << "cups:" << -1 << "" << 0 << "not a print queue name";
        QTest::newRow("queue with a blank") << "cups:Front desk" << -1 << "" << 0 << "not a print queue name";
        QTest::newRow("relative device") << "usb:lp0" << -1 << "" << 0 << "full path";
        QTest::newRow("no kind") << "192.168.1.40:9100" << -1 << "" << 0
                                 << "should start with tcp:, cups: or usb:";
        QTest::newRow("unknown kind")
            << "lpt:/dev/lp0" << -1 << "" << 0 << "should start with tcp:, cups: or usb:";
    }
    void addresses() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, target);
        QFETCH(int, port);
        QFETCH(QString, written);
        const auto parsed = ThermalAddress::parse(text);
        if (kind < 0) {
            QVERIFY(std::holds_alternative<QString>(parsed));
            const QString reason = std::get<QString>(parsed);
            // An empty expectation needs its own branch: contains() with an empty string is true
            // for every reason and would let any message pass.
            QVERIFY2(written.isEmpty() ? reason.isEmpty() : reason.contains(written), qPrintable(reason));
            return;
        }
        QVERIFY(std::holds_alternative<ThermalAddress>(parsed));
        const ThermalAddress address = std::get<ThermalAddress>(parsed);
        QCOMPARE(int(address.kind), kind);
        QCOMPARE(address.target, target);
        if (address.kind == ThermalAddress::Kind::Network)
            QCOMPARE(int(address.port), port);
        QCOMPARE(address.text(), written);
        // The kept setting has to parse back to an equal address, or saving and reloading it would
        // change the printer.
        QCOMPARE(std::get<ThermalAddress>(ThermalAddress::parse(address.text())), address);
    }

    void networkPrinterGetsEveryByte() {
        FakeEscPosPrinter printer;
        const QByteArray bytes = noise(300 * 1024);
        const auto address = std::get<ThermalAddress>(ThermalAddress::parse(printer.address()));
        const PrintResult result = blockOn(sendToThermalPrinter(address, bytes, kShort));
        QCOMPARE(result.outcome, PrintResult::Outcome::Printed);
        // The destination names host and port without the "tcp:" prefix of the setting.
        QCOMPARE(result.destination, QStringLiteral("127.0.0.1:%1").arg(printer.port()));
        // The sender can be done before the fake printer has read the last bytes from its socket,
        // so the check keeps the event loop running until the job is there or the wait runs out.
        QTRY_COMPARE(printer.jobs().size(), 1);
        QVERIFY(printer.jobs().first() == bytes);
    }

    void networkFailuresNameThePrinter_data() {
        QTest::addColumn<int>("mode"); // -1: nothing listens; -2: a listener that never accepts
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << -1 << "refused the connection";
        QTest::newRow("no answer to the connection") << -2 << "did not answer";
        QTest::newRow("closed early") << int(FakeEscPosPrinter::Mode::ClosesEarly)
                                      << "closed the connection before the receipt was sent";
        QTest::newRow("stops reading")
            << int(FakeEscPosPrinter::Mode::Silent) << "stopped taking the receipt";
    }
    void networkFailuresNameThePrinter() {
        QFETCH(int, mode);
        QFETCH(QString, reason);
        // At most one of these is filled. Both are declared out here so that the chosen one
        // outlives the branch and keeps its port open during the send.
        std::unique_ptr<FakeEscPosPrinter> printer;
        std::unique_ptr<UnansweringPort> unanswering;
        quint16 port = 0;
        if (mode == -1) {
            port = FakeEscPosPrinter::closedPort();
        } else if (mode == -2) {
            unanswering = std::make_unique<UnansweringPort>();
            port = unanswering->port();
            QVERIFY(port != 0);
        } else {
            printer = std::make_unique<FakeEscPosPrinter>(FakeEscPosPrinter::Mode(mode));
            port = printer->port();
        }
        const auto address =
            std::get<ThermalAddress>(ThermalAddress::parse(QStringLiteral("tcp:127.0.0.1:%1").arg(port)));
        // More than the system buffers between two sockets, so a printer
        // that stops reading stops the sender.
        const PrintResult result = blockOn(sendToThermalPrinter(address, noise(32 * 1024 * 1024), kShort));
        QCOMPARE(result.outcome, PrintResult::Outcome::Failed);
        // Only the start of the message is fixed, so more detail may follow the reason. The
        // address in it must be the one that was dialled.
        QVERIFY2(result.error.startsWith(
                     QStringLiteral("the receipt printer at 127.0.0.1:%1 %2").arg(port).arg(reason)),
                 qPrintable(result.error));
    }

    void devicePaths_data() {
        // devicePaths() matches these texts, partly by prefix: whatever starts with "fifo" or
        // "terminal" shares the setup of that group, and the words after the comma decide whether
        // somebody reads.
        QTest::addColumn<QString>("setup");  // what is at the path
        QTest::addColumn<QString>("reason"); // empty: printed
        QTest::newRow("printer device") << "terminal, reading"
                                        << "";
        QTest::newRow("missing") << "nothing"
                                 << "does not exist";
        QTest::newRow("folder") << "folder"
                                << "is a folder, not a printer";
        QTest::newRow("not writable") << "read-only file"
                                      << "is not writable by this user (add the user to the lp group)";
        QTest::newRow("nobody at the other end") << "fifo"
                                                 << "is not connected or switched off";
        QTest::newRow("printer that stops") << "terminal, not reading"
                                            << "stopped taking the receipt";
        // Only a character device is a printer: what else a path may name
        // takes no receipt and is left as it was.
        QTest::newRow("regular file") << "file"
                                      << "is not a printer: a printer link must be a character device";
        QTest::newRow("pipe with a reader") << "fifo, reading"
                                            << "is not a printer: a printer link must be a character device";
    }
    void devicePaths() {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("lp0"));
        // -1 marks a descriptor that was not opened, and the cleanup at the end skips it.
        int reader = -1;
        int terminal = -1;
        QByteArray got;
        std::unique_ptr<QSocketNotifier> draining;
        if (setup == QLatin1String("file") || setup == QLatin1String("read-only file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            if (setup == QLatin1String("read-only file")) {
                // Root is not bound by permission bits, so the write would not be refused and the
                // row could not show what it is for.
                if (::geteuid() == 0)
                    QSKIP("root writes to any file");
                QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
            }
        } else if (setup == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("lp0")));
        } else if (setup.startsWith(QLatin1String("fifo"))) {
            QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
            // Opening a pipe for reading without blocking succeeds at once, where a blocking open
            // would wait here for a writer. The plain "fifo" row gets no reader, and POSIX then
            // refuses a non-blocking open for writing.
            if (setup != QLatin1String("fifo"))
                reader = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } else if (setup.startsWith(QLatin1String("terminal"))) {
            // A pseudo-terminal stands in for the printer: the link writes
            // to its device, the test reads what arrives on the other side.
            reader = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(reader >= 0);
            // The device side can be opened only after grantpt and unlockpt, in this order.
            // ptsname returns a static buffer, so its text is copied straight away.
            QCOMPARE(::grantpt(reader), 0);
            QCOMPARE(::unlockpt(reader), 0);
            path = QString::fromLocal8Bit(::ptsname(reader));
            // Held open, in raw mode, so the bytes pass unchanged.
            terminal = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
            QVERIFY(terminal >= 0);
            // By default a terminal may rewrite its output, for example a newline into carriage
            // return and newline. The noise contains newlines, so without raw mode more bytes
            // would arrive than were sent.
            termios raw{};
            QCOMPARE(::tcgetattr(terminal, &raw), 0);
            ::cfmakeraw(&raw);
            QCOMPARE(::tcsetattr(terminal, TCSANOW, &raw), 0);
        }
        if (setup == QLatin1String("terminal, reading")) {
            // Only this row empties the terminal. In the "not reading" row the data stays where it
            // is, the terminal fills up and the link has to give up after its timeout.
            draining = std::make_unique<QSocketNotifier>(reader, QSocketNotifier::Read);
            QObject::connect(draining.get(), &QSocketNotifier::activated, draining.get(), [&] {
                char buffer[4096];
                // Reads until nothing is left. The descriptor was opened non-blocking, so the last
                // read returns -1 instead of hanging, which would also stop the sender waiting in
                // the same test.
                for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
                    got.append(buffer, n);
            });
        }
        // More than a terminal or a pipe holds, so the link has to wait for the reader.
        const QByteArray bytes = noise(512 * 1024);
        const auto address = std::get<ThermalAddress>(ThermalAddress::parse(QStringLiteral("usb:") + path));
        const PrintResult result = blockOn(sendToThermalPrinter(address, bytes, kShort));
        if (reason.isEmpty()) {
            QCOMPARE(result.outcome, PrintResult::Outcome::Printed);
            QCOMPARE(result.destination, path);
            // The link can report success while the last bytes are still in the terminal's buffer,
            // so the notifier gets time to collect them.
            QTRY_COMPARE(got.size(), bytes.size());
            QVERIFY(got == bytes);
        } else {
            QCOMPARE(result.outcome, PrintResult::Outcome::Failed);
            QVERIFY2(
                result.error.startsWith(QStringLiteral("the receipt printer device %1 %2").arg(path, reason)),
                qPrintable(result.error));
        }
        // The file was created empty, so a size of 0 shows that the refusal came before any byte
        // was written.
        if (setup == QLatin1String("file"))
            QCOMPARE(QFileInfo(path).size(), qint64(0));
        // The notifier goes before the descriptor it watches is closed; otherwise it would be left
        // watching a number that is invalid or already reused.
        draining.reset();
        if (terminal >= 0)
            ::close(terminal);
        if (reader >= 0)
            ::close(reader);
    }

    // Needs a machine without a queue of this name. Only the queue name in the error is checked,
    // not the wording of the cause.
    void unknownCupsQueueIsNamed() {
        const auto address =
            std::get<ThermalAddress>(ThermalAddress::parse(QStringLiteral("cups:Brimvale_Nowhere")));
        const PrintResult result = blockOn(sendToThermalPrinter(
            address, EscPosEncoder::start(), {std::chrono::seconds(10), std::chrono::seconds(10)}));
        QCOMPARE(result.outcome, PrintResult::Outcome::Failed);
        QCOMPARE(result.destination, QStringLiteral("Brimvale_Nowhere"));
        QVERIFY2(result.error.contains(QStringLiteral("print queue Brimvale_Nowhere")),
                 qPrintable(result.error));
    }
};

int main(int argc, char **argv) {
    // The application object has to exist before the tests run, because socket notifiers, timers
    // and the QTRY checks depend on its event loop.
    QGuiApplication app(argc, argv);
    TstEscPos test;
    // qExec returns the number of failed tests, so the process exits with 0 only if none failed.
    // It also reads the arguments, which can name single tests to run.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_escpos.moc"
