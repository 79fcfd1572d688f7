// The picture store's files: whatever a picture is called on the server, it
// lands in the pictures folder under a name made here and nothing beside the
// database changes; an answer that is not a picture is never kept.

#include "../support/picture_server.h"

#include "data/helper/image_store.h"
#include "platform/data_folder.h"
#include "utill/block_on.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brimvale;
using namespace brimvale::test;

namespace {

/// Every file under `folder` with a digest of its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            out.insert(file.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return out;
}

/// A data folder as a counter has it: the database with its journal files and
/// the box store.
struct DataFolderWithDatabase {
    DataFolderWithDatabase() {
        for (const char *name : {"app.db", "app.db-wal", "app.db-shm", "mybox.box"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray("kept: ") + name);
        }
    }
    [[nodiscard]] QString path() const { return dir.path(); }
    [[nodiscard]] QString pictures() const { return DataFolder::picturesFolder(dir.path()); }
    /// The files outside the pictures folder.
    [[nodiscard]] QMap<QString, QByteArray> besideTheDatabase() const {
        QMap<QString, QByteArray> out;
        const QMap<QString, QByteArray> all = filesUnder(dir.path());
        for (auto file = all.begin(); file != all.end(); ++file)
            if (!file.key().startsWith(pictures() + QLatin1Char('/')))
                out.insert(file.key(), file.value());
        return out;
    }

    QTemporaryDir dir;
};

} // namespace

class TstPictureStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void serverNamesNeverChooseTheFile_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("the database") << QStringLiteral("app.db");
        QTest::newRow("its rollback journal") << QStringLiteral("app.db-journal");
        QTest::newRow("its write-ahead log") << QStringLiteral("app.db-wal");
        QTest::newRow("the box store") << QStringLiteral("mybox.box");
        QTest::newRow("parent folder") << QStringLiteral("../x.png");
        QTest::newRow("sub folder") << QStringLiteral("a/b.png");
        QTest::newRow("plain") << QStringLiteral("pizza.png");
    }
    void serverNamesNeverChooseTheFile() {
        QFETCH(QString, name);
        DataFolderWithDatabase data;
        const auto before = data.besideTheDatabase();
        PictureServer server;
        QVERIFY(server.isListening());
        ImageStore images(QCoreApplication::instance(), data.path());
        QCOMPARE(images.folder(), data.pictures());
        const QString url = server.url(QStringLiteral("storage/product/") + name);

        const QString path = blockOn(images.saveImageLocally(url));
        QCOMPARE(QFileInfo(path).absolutePath(), data.pictures());
        static const QRegularExpression madeHere(QStringLiteral("^[0-9a-f]{64}\\.png$"));
        QVERIFY2(madeHere.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
        QCOMPARE(filesUnder(data.pictures()).keys(), QStringList{path});
        QCOMPARE(data.besideTheDatabase(), before);

        // Kept: the next download finds it without asking the server.
        const int served = server.served();
        QCOMPARE(blockOn(images.saveImageLocally(url)), path);
        QCOMPARE(server.served(), served);
        QCOMPARE(images.fetchCount(), 1);
    }

    // Not a picture: nothing is written anywhere, the fetch fails like any
    // failed fetch (its record is not stored), and the next download asks
    // again and keeps the picture the server has by then.
    void answerThatIsNotAPictureIsNotKept_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("an error page") << QByteArray("<!DOCTYPE html><html><body><h1>Not here</h1></body></html>");
        QByteArray noise(4096, Qt::Uninitialized);
        QRandomGenerator random(33);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        QTest::newRow("random bytes") << noise;
        // A rollback journal's header, as SQLite replays it at the next open.
        QByteArray journal = QByteArray::fromHex("d9d505f920a163d7") + QByteArray::fromHex("ffffffff") +
                             QByteArray(20, '\0') + QByteArray(512, 'J');
        QTest::newRow("a database journal") << journal;
        QTest::newRow("a picture's signature and no picture") << QByteArray("\x89PNG\r\n\x1a\n picture", 17);
        QTest::newRow("empty") << QByteArray();
    }
    void answerThatIsNotAPictureIsNotKept() {
        QFETCH(QByteArray, body);
        DataFolderWithDatabase data;
        const auto before = data.besideTheDatabase();
        PictureServer server;
        QVERIFY(server.isListening());
        server.setBody("/storage/product/app.db-journal", body);
        ImageStore images(QCoreApplication::instance(), data.path());
        const QString url = server.url(QStringLiteral("storage/product/app.db-journal"));

        QString why;
        try {
            (void)blockOn(images.saveImageLocally(url));
        } catch (const ImageDownloadError &error) {
            why = QString::fromUtf8(error.what());
        }
        QCOMPARE(why, QStringLiteral("Failed to download image: the answer is not a picture"));
        QCOMPARE(filesUnder(data.pictures()), (QMap<QString, QByteArray>()));
        QCOMPARE(data.besideTheDatabase(), before);

        server.setBody("/storage/product/app.db-journal", server.picture());
        const QString path = blockOn(images.saveImageLocally(url));
        QCOMPARE(QFileInfo(path).absolutePath(), data.pictures());
        QCOMPARE(images.fetchCount(), 2);
        QCOMPARE(data.besideTheDatabase(), before);
    }

    // The extension says what the bytes are, whatever the address says.
    void extensionFollowsTheFormat_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << QByteArray("PNG") << QStringLiteral("png");
        QTest::newRow("jpeg") << QByteArray("JPEG") << QStringLiteral("jpg");
        QTest::newRow("bmp") << QByteArray("BMP") << QStringLiteral("bmp");
        QTest::newRow("other readable format") << QByteArray("PPM") << QStringLiteral("img");
    }
    void extensionFollowsTheFormat() {
        QFETCH(QByteArray, format);
        QFETCH(QString, extension);
        QImage image(5, 5, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format.constData()));
        DataFolderWithDatabase data;
        PictureServer server;
        server.setBody("/pizza.png", bytes);
        ImageStore images(QCoreApplication::instance(), data.path());
        const QString url = server.url(QStringLiteral("pizza.png"));
        const QString path = blockOn(images.saveImageLocally(url));
        QCOMPARE(QFileInfo(path).fileName(), ImageStore::fileStem(url) + QLatin1Char('.') + extension);
        // Found again under that name.
        QCOMPARE(images.storedPicture(url), path);
        QCOMPARE(blockOn(images.saveImageLocally(url)), path);
        QCOMPARE(images.fetchCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TstPictureStore)
#include "tst_picture_store.moc"
