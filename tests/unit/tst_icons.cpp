/*
 * Draws line icons through PathIconProvider and judges them by the pixels that come out. The data
 * rows name an icon by colour, stroke width and path data, joined by idOf except where a broken id
 * is wanted. The test requests the image, checks its size against the one reported, and lets inkOf
 * count the drawn pixels and pick the strongest colour. An id that cannot be read must still give
 * an image of the expected size, with nothing on it. The last test reads the SVG text instead of
 * pixels.
 */
#include "path_icon_provider.h"

#include "../support/leak_check.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QUrl>

using namespace brimvale::ui;

namespace {

// Colour and path are percent-encoded, so a slash in either cannot be taken for one of the two
// that part the fields. "#1565c0", "2" and "M5 12.5" give "%231565c0/2/M5%2012.5".
QString idOf(const char *colour, const char *stroke, const QString &path) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(colour))) + QLatin1Char('/') +
           QString::fromLatin1(stroke) + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(path));
}

// How many pixels are drawn at all, and the strongest colour among them.
struct Ink {
    int pixels = 0;
    // Stays an invalid QColor when nothing is drawn.
    QColor strongest;
};

Ink inkOf(const QImage &image) {
    Ink ink;
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            ++ink.pixels;
            // The strict comparison keeps the first pixel with the highest alpha, so fainter
            // pixels at the edge of a line never decide the colour.
            if (c.alpha() > best) {
                best = c.alpha();
                ink.strongest = c;
            }
        }
    return ink;
}

} // namespace

class TstIcons final : public QObject {
    Q_OBJECT
private slots:
    // The line icons are drawn from their path data at the size asked for,
    // in their colour; what cannot be read draws nothing instead of failing.
    void drawnFromTheirPath_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QColor>("colour");
        const QString check = QStringLiteral("M5 12.5 L10 17.5 L19 7");
        const QString circle = QStringLiteral("M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z");
        QTest::newRow("check, default size") << idOf("#1565c0", "2", check) << QSize() << QSize(24, 24) << true
                                             << QColor("#1565c0");
        QTest::newRow("check, a tile's size") << idOf("#1565c0", "1.5", check) << QSize(96, 96) << QSize(96, 96)
                                              << true << QColor("#1565c0");
        QTest::newRow("arcs") << idOf("#000000", "2", circle) << QSize(48, 48) << QSize(48, 48) << true
                              << QColor("#000000");
        QTest::newRow("translucent") << idOf("#80ff0000", "2", check) << QSize(24, 24) << QSize(24, 24) << true
                                     << QColor(255, 0, 0, 128);
        QTest::newRow("too large") << idOf("#000000", "2", check) << QSize(5000, 5000) << QSize(1024, 1024) << true
                                   << QColor("#000000");
        QTest::newRow("no stroke width") << idOf("#000000", "wide", check) << QSize(24, 24) << QSize(24, 24) << false
                                         << QColor();
        QTest::newRow("no colour") << idOf("nocolour", "2", check) << QSize(24, 24) << QSize(24, 24) << false
                                   << QColor();
        // Written out by hand, since idOf puts in both slashes whatever it is given.
        QTest::newRow("parts missing") << QStringLiteral("%23000000/2") << QSize(24, 24) << QSize(24, 24) << false
                                       << QColor();
        QTest::newRow("not path data") << idOf("#000000", "2", QStringLiteral("<svg/>")) << QSize(24, 24) << QSize(24, 24) << false
                                       << QColor();
    }

    void drawnFromTheirPath() {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, size);
        QFETCH(bool, drawn);
        QFETCH(QColor, colour);
        PathIconProvider provider;
        QSize reported;
        const QImage image = provider.requestImage(id, &reported, requested);
        QCOMPARE(image.size(), size);
        QCOMPARE(reported, size);
        const Ink ink = inkOf(image);
        if (!drawn) {
            QCOMPARE(ink.pixels, 0);
            return;
        }
        // A line, not a filled box: some of the picture, not all of it.
        QVERIFY2(ink.pixels > size.width() / 2, qPrintable(QString::number(ink.pixels)));
        // At 24 by 24 the count must lie above 12 and below 288, which a blank or a filled picture
        // would both miss.
        QVERIFY2(ink.pixels < size.width() * size.height() / 2, qPrintable(QString::number(ink.pixels)));
        QCOMPARE(ink.strongest.rgb(), colour.rgb());
        // rgb() leaves alpha out, so it is compared apart and with some room: the translucent row
        // asks for 128 and passes from 126 to 130.
        QVERIFY(qAbs(ink.strongest.alpha() - colour.alpha()) <= 2);
    }

    // The document handed to the SVG renderer keeps outside text out of its markup.
    void pathDataCannotAddMarkup() {
        // The text tries to close the attribute it is put in and to add elements of its own.
        // Copied in unescaped, it would bring a script element and a second path element.
        const QByteArray svg = PathIconProvider::svgOf(QStringLiteral("M0 0\"/><script/><path d=\""), Qt::black, 2);
        QVERIFY(!svg.contains("<script"));
        QCOMPARE(svg.count("<path "), 1);
    }
};

BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TstIcons)
#include "tst_icons.moc"
