// The catalogue download against a real brimvale-backend process: tables,
// pictures and lists after a first and a second download, missing and hostile
// pictures, the category selection and the search, and how the first-run load
// ends when the catalogue cannot arrive.

#include "../support/language_table.h"
#include "../support/backend_process.h"
#include "../support/counter_client.h"
#include "../support/recording_server.h"

#include "platform/data_folder.h"
#include "utill/http_connection_settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace brimvale;
using namespace brimvale::test;
using namespace std::chrono_literals;

namespace {

QString pictureUrl(const BackendProcess &backend, const QString &file) {
    return backend.baseUrl().toString() + QStringLiteral("/storage/product/") + file;
}

/// Where the picture store keeps the PNG picture at `url` for `dataFolder`.
QString storedPng(const QString &dataFolder, const QString &url) {
    // The stem comes from the store's own naming function, so only the folder and the extension
    // are fixed here. The file need not exist; callers also use this path to check that nothing
    // was stored.
    return DataFolder::picturesFolder(dataFolder) + QLatin1Char('/') + ImageStore::fileStem(url) + QStringLiteral(".png");
}

// Hidden and system files are listed too, so a leftover temporary file can't go unnoticed. The
// paths are absolute only if the folder is; they are sorted because the directory order is not
// fixed. An empty folder gives an empty list.
QStringList filesUnder(const QString &folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

// One back-end process serves nearly all the tests, while each builds its own data folder and
// client, so no stored row or picture passes from one to the next. Expected values are read from
// the back-end directly, not through the client under test. What a test changes on the shared
// back-end has to be undone, which cleanup() does for faults.
class TstCatalogueDownload : public QObject {
    Q_OBJECT

private:
    BackendProcess m_backend;
    QString m_token;
    Json m_products;
    Json m_categories;

private slots:
    void initTestCase() {
        // The client's messages are the app's texts; the tests read them in English.
        test::installLanguage();
        // Sends the standard locations to test folders, away from the user's real data.
        QStandardPaths::setTestModeEnabled(true);
        // A failure in here stops the whole run: Qt Test calls no test function after a failed
        // initTestCase().
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
        m_products = m_backend.get(QStringLiteral("/api/v1/products?branch_id=1"), m_token).json();
        m_categories = m_backend.get(QStringLiteral("/api/v1/categories?language_code=en"), m_token).json();
        // The tests look up product 13 and treat ids divisible by 13 as the products whose picture
        // the server lacks, so a smaller catalogue would leave those cases untested.
        QVERIFY(m_products.is_array() && m_products.size() > 13);
        // Exactly eight, because category 8 is the one without an icon and the fetch count further
        // down adds the seven icons of the others.
        QVERIFY(m_categories.is_array() && m_categories.size() == 8);
    }

    // Runs after every test, also one that stopped at a failed check, so a fault set there doesn't
    // reach the next test.
    void cleanup() { QVERIFY(m_backend.clearFaults()); }

    void fullDownloadFillsEveryTableAndList() {
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        QVERIFY(client.signIn(m_token));
        QVERIFY(client.download());

        // Asked for separately because the expected counts of these two tables are not among the
        // values kept by initTestCase().
        const auto attributes = m_backend.get(QStringLiteral("/api/v1/products/all-product-attributes?branch_id=1"), m_token).json();
        const auto variants =
            m_backend.get(QStringLiteral("/api/v1/products/all-product-attributes-variants?branch_id=1"), m_token).json();
        // The download is checked in two places: first the rows in the database, then the lists
        // the providers hold in memory. Either could be right while the other is not.
        QCOMPARE(client.rowCount("products"), qint64(m_products.size()));
        QCOMPARE(client.rowCount("categories"), qint64(m_categories.size()));
        QCOMPARE(client.rowCount("attributes"), qint64(attributes.size()));
        QCOMPARE(client.rowCount("variants"), qint64(variants.size()));
        QCOMPARE(client.rowCount("config"), qint64(1));
        QCOMPARE(client.products.productList().size(), m_products.size());
        QCOMPARE(client.products.attributeList().size(), attributes.size());
        QCOMPARE(client.products.variantList().size(), variants.size());
        QCOMPARE(client.categories.categoryList().size(), m_categories.size());
        QCOMPARE(client.config.configModel()->branchName, client.profile.branchName());
        QCOMPARE(client.main.loadError(), QString());
        QVERIFY(!client.main.isLoading());

        // Pictures: in the pictures folder under names made from their
        // addresses, or the placeholder text for the ones the server does
        // not have.
        const QString productPictures = *client.config.configModel()->baseUrls->productImageUrl;
        // Counted so that the check after the loop can show the placeholder case really came up.
        // Without a product of that kind the loop would pass and prove nothing about it.
        int missing = 0;
        for (const ProductModel &product : client.products.productList()) {
            const QString expected = storedPng(files.dataFolder(), productPictures + QLatin1Char('/') + *product.image);
            // Id 13 or 26 leaves no remainder, so the placeholder is expected and no file may
            // exist; id 14 leaves 1, so the picture must be on disk.
            if (product.id && *product.id % 13 == 0) {
                ++missing;
                QCOMPARE(product.imageLocalPath, QString::fromLatin1(ImageStore::kPlaceholder));
                QVERIFY(!QFile::exists(expected));
            } else {
                QCOMPARE(product.imageLocalPath, expected);
                // The size is compared rather than mere existence, since an empty file would exist
                // too.
                QVERIFY(QFileInfo(expected).size() > 0);
            }
        }
        QVERIFY(missing > 0);
        for (const CategoryModel &category : client.categories.categoryList()) {
            if (*category.id == 8) {
                QVERIFY(!category.icon); // no icon, nothing fetched
            } else {
                // After the download the icon field holds a local file path, not the address the
                // server sent.
                QVERIFY(QFile::exists(*category.icon));
                QCOMPARE(QFileInfo(*category.icon).absolutePath(), DataFolder::picturesFolder(files.dataFolder()));
            }
        }
        // No temporary picture file is left behind, and no picture lands
        // beside the database.
        for (const QString &file : filesUnder(files.dataFolder())) {
            const QFileInfo info(file);
            // Two rules by place: inside the pictures folder only .png files may lie; elsewhere
            // only names beginning with app.db, which lets a companion such as app.db-wal pass, or
            // files ending in .box.
            QVERIFY2(info.absolutePath() == DataFolder::picturesFolder(files.dataFolder())
                         ? info.suffix() == QLatin1String("png")
                         : info.fileName().startsWith(QLatin1String("app.db")) || info.suffix() == QLatin1String("box"),
                     qPrintable(file));
        }

        // The first category is selected and its products are shown.
        QCOMPARE(client.selling.selectedCategoryId(), std::optional<qint64>(1));
        // Counts from the server's own JSON how many products list category 1. A product with the
        // categories [1, 3] adds one, a product with [2] adds none.
        size_t inFirst = 0;
        for (const Json &product : m_products)
            inFirst += std::count(product["category_ids"].begin(), product["category_ids"].end(), Json(1));
        // Otherwise an empty filtered list would match an empty expectation.
        QVERIFY(inFirst > 0);
        QCOMPARE(client.selling.filteredProductList().size(), inFirst);
    }

    // A holder destroyed while its download's steps are still out: each step
    // and re-read must end without touching it, and the database and picture
    // store it shared are left as usable as before.
    void holderDestroyedMidDownloadLeavesNothingDangling_data() {
        // Each row names the holder to destroy and the moment to do it. The re-read moment has a
        // row for products only, because the test recognises it by productReadCount() and casts
        // the holder to ProductProvider.
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("moment");
        QTest::newRow("products, pictures on their way") << QStringLiteral("products") << QStringLiteral("pictures");
        QTest::newRow("products, a record waiting to be written") << QStringLiteral("products") << QStringLiteral("write");
        QTest::newRow("products, the table re-read in flight") << QStringLiteral("products") << QStringLiteral("re-read");
        QTest::newRow("categories, icons on their way") << QStringLiteral("categories") << QStringLiteral("pictures");
        QTest::newRow("categories, a record waiting to be written") << QStringLiteral("categories") << QStringLiteral("write");
    }
    void holderDestroyedMidDownloadLeavesNothingDangling() {
        QFETCH(QString, holder);
        QFETCH(QString, moment);
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        QVERIFY(client.signIn(m_token));
        // The picture addresses come with the configuration.
        QVERIFY(blockOn(client.config.getConfigInfo(client.context(), client.profile.branchName())).isSuccess);
        // Listening before the extra holder starts its fetches, so that the number of ended
        // fetches can catch up with the number started.
        QSignalSpy fetchesEnded(&client.images, &ImageStore::fetchEnded);

        // Run only for the moments that have to be waited for. The timer ends the wait after 60
        // seconds, so a moment that never comes can't hang the test.
        QEventLoop reached;
        QTimer::singleShot(60000, &reached, &QEventLoop::quit);
        // A second holder built as the root builds its own, then destroyed.
        QPointer<QObject> doomed;
        // Takes over the reference once the local variable built goes out of scope, so that the
        // reset below destroys the holder at a chosen point. The QPointer doesn't keep it alive
        // and turns null when it is gone.
        std::shared_ptr<QObject> owned;
        if (holder == QLatin1String("products")) {
            const auto built = sl().get<ProductProvider>(client.config, client.profile);
            ProductProvider *products = built.get();
            owned = built;
            doomed = products;
            // The lambda captures the plain pointer. A shared one would keep the holder alive
            // inside its own connection and the reset would no longer destroy it.
            connect(products, &ProductProvider::changed, &reached, [&reached, products] {
                // Both conditions are needed: a read has been counted, yet the holder still says
                // it is loading.
                if (products->productReadCount() > 0 && products->isLoading())
                    reached.quit();
            });
            QVERIFY(blockOn(products->getProductList()).isSuccess);
        } else {
            const auto built = sl().get<CategoryProvider>(client.config, client.localization);
            CategoryProvider *categories = built.get();
            owned = built;
            doomed = categories;
            QVERIFY(blockOn(categories->getCategoryList()).isSuccess);
        }
        // For the moment "pictures" neither branch applies: the holder is destroyed right after
        // its list call has returned.
        if (moment == QLatin1String("write")) {
            // Queued: the step whose picture arrived has gone on to its write by then.
            connect(&client.images, &ImageStore::fetchEnded, &reached, &QEventLoop::quit, Qt::QueuedConnection);
            reached.exec();
        } else if (moment == QLatin1String("re-read")) {
            reached.exec();
        }
        // The holder must still be alive here, or the null check after the reset would say nothing
        // about the reset.
        QVERIFY(doomed);
        if (moment == QLatin1String("re-read"))
            QVERIFY(static_cast<ProductProvider *>(doomed.data())->isLoading());
        owned.reset();
        QVERIFY(!doomed);

        // Every picture fetch ends, then whatever the database still had queued.
        QTRY_COMPARE_WITH_TIMEOUT(fetchesEnded.count(), client.images.fetchCount(), 60000);
        (void)client.rowCount("products");
        // The shared database queue and picture store still serve a whole download.
        QVERIFY(client.download());
        // The same totals as after an undisturbed download, whatever the destroyed holder had or
        // had not written by then.
        QCOMPARE(client.rowCount("products"), qint64(m_products.size()));
        QCOMPARE(client.rowCount("categories"), qint64(m_categories.size()));
        QCOMPARE(client.products.productList().size(), m_products.size());
        QCOMPARE(client.categories.categoryList().size(), m_categories.size());
    }

    void secondDownloadKeepsOneRowPerIdAndFetchesOnlyMissingPictures() {
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        QVERIFY(client.signIn(m_token));
        QVERIFY(client.download());
        // The store's count runs on over both downloads, so the second one is measured as a
        // difference from this value.
        const int firstFetches = client.images.fetchCount();
        QCOMPARE(firstFetches, int(m_products.size()) + 7); // every product picture and seven icons

        QVERIFY(client.download());
        // Two downloads of the same n products must leave n rows, not 2n: a known id replaces its
        // row.
        QCOMPARE(client.rowCount("products"), qint64(m_products.size()));
        QCOMPARE(client.rowCount("categories"), qint64(m_categories.size()));
        QCOMPARE(client.products.productList().size(), m_products.size());
        // Only the pictures the server did not have are asked for again.
        int missing = 0;
        for (const Json &product : m_products)
            missing += product["id"].get<qint64>() % 13 == 0 ? 1 : 0;
        QCOMPARE(client.images.fetchCount() - firstFetches, missing);
    }

    void missingPictureIsFetchedOnceTheServerHasIt() {
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        QVERIFY(client.signIn(m_token));
        QVERIFY(client.download());
        const auto missing = std::find_if(client.products.productList().begin(), client.products.productList().end(),
                                          [](const ProductModel &p) { return *p.id == 13; });
        QVERIFY(missing != client.products.productList().end());
        // The starting point has to be the placeholder, or the change after the second download
        // would not be visible.
        QCOMPARE(missing->imageLocalPath, QString::fromLatin1(ImageStore::kPlaceholder));
        // A copy, so the name stays valid while the next download rebuilds the list that the
        // iterator points into.
        const QString name = *missing->image;

        // The server gets the picture.
        const QString served = m_backend.dataDir() + QStringLiteral("/storage/product/") + name;
        // QFile::copy() doesn't overwrite, so its success also shows that the server had no
        // picture under this name until now.
        QVERIFY(QFile::copy(m_backend.dataDir() + QStringLiteral("/storage/product/product-1.png"), served));
        QVERIFY(client.download());
        // Taken away before the checks that follow, so a failure in them doesn't leave the shared
        // back-end with a picture that other tests count as missing.
        QFile::remove(served);
        // Looked up anew, as the earlier iterator belongs to the list from before the second
        // download.
        const auto found = std::find_if(client.products.productList().begin(), client.products.productList().end(),
                                        [](const ProductModel &p) { return *p.id == 13; });
        QCOMPARE(found->imageLocalPath,
                 storedPng(files.dataFolder(),
                           *client.config.configModel()->baseUrls->productImageUrl + QLatin1Char('/') + name));
        QVERIFY(QFile::exists(*found->imageLocalPath));
    }

    void concurrentRequestsForOnePictureShareOneFetch() {
        QTemporaryDir folder;
        ImageStore images(QCoreApplication::instance(), folder.path());
        const QString url = pictureUrl(m_backend, QStringLiteral("product-2.png"));
        // Both calls are made before either is awaited, and a QCoro task starts running when it is
        // called, so the second request meets the first one still under way. Awaiting the first
        // before making the second call would test a stored picture instead of a shared fetch.
        auto both = [](ImageStore &store, QString u) -> QCoro::Task<QStringList> {
            auto first = store.saveImageLocally(u);
            auto second = store.saveImageLocally(u);
            QStringList out;
            out << co_await std::move(first) << co_await std::move(second);
            co_return out;
        };
        const QStringList paths = blockOn(both(images, url));
        QCOMPARE(paths.size(), 2);
        QCOMPARE(paths[0], paths[1]);
        // Equal paths alone would also result from two fetches to the same file; the count is what
        // shows the sharing.
        QCOMPARE(images.fetchCount(), 1);
    }

    void interruptedPictureLeavesNoFile() {
        QTemporaryDir folder;
        ImageStore images(QCoreApplication::instance(), folder.path());
        QVERIFY(m_backend.addFault({{"path", "/storage/product/product-3.png"}, {"kind", "truncate"}}));
        QVERIFY_THROWS_EXCEPTION(ImageDownloadError,
                                 blockOn(images.saveImageLocally(pictureUrl(m_backend, QStringLiteral("product-3.png")))));
        // The listing includes hidden files, so a partly written temporary file would fail this as
        // well.
        QCOMPARE(filesUnder(folder.path()), QStringList());
        // The next download tries again and succeeds.
        QVERIFY(m_backend.clearFaults());
        // The same store object is asked again, which shows that it doesn't hold on to the
        // failure.
        const QString path = blockOn(images.saveImageLocally(pictureUrl(m_backend, QStringLiteral("product-3.png"))));
        QVERIFY(QFile::exists(path));
    }

    void everyFetchFailingEndsTheLoadWithAReason() {
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        QVERIFY(client.signIn(m_token));
        for (const char *path : {"/api/v1/config", "/api/v1/products", "/api/v1/categories"})
            QVERIFY(m_backend.addFault({{"path", path}, {"kind", "status"}, {"status", 500}}));
        QList<int> progress; // each value the loading page was shown, once
        // The signal may come several times with the same progress, so a value is noted only when
        // it differs from the last one: 0, 25, 25, 50 is kept as 0, 25, 50.
        connect(&client.main, &MainProvider::changed, this, [&] {
            if (progress.isEmpty() || progress.last() != client.main.progress())
                progress << client.main.progress();
        });
        blockOn(client.main.loadAndCacheData(client.context(), client.profile.branchName()));
        // Every failed fetch still advanced the progress, then the wait ended at once.
        QCOMPARE(progress, (QList<int>{0, 25, 50, 75}));
        QCOMPARE(client.main.progress(), 75);
        // Configuration, products and categories all fail here, and the products are the ones
        // named to the user.
        QVERIFY(client.main.loadError().startsWith(QLatin1String("The products could not be downloaded")));
        QVERIFY(!client.main.isLoading());
        QCOMPARE(client.rowCount("products"), qint64(0));
    }

    void catalogueThatNeverArrivesEndsAfterTheLimit() {
        CounterFiles files;
        CounterClient client(files, m_backend.baseUrl().toString());
        QVERIFY(client.signIn(m_token));
        // The second value is the limit. It keeps the test short, and it shapes the message below:
        // 300 ms in whole seconds is 0.
        client.main.setCatalogueWait(20ms, 300ms);
        // Only the picture paths stall. The configuration, the products and the categories still
        // answer, which is why the progress gets to 75 before the wait runs out.
        QVERIFY(m_backend.addFault({{"path", "/storage/"}, {"kind", "stall"}}));
        blockOn(client.main.loadAndCacheData(client.context(), client.profile.branchName()));
        QCOMPARE(client.main.progress(), 75);
        QCOMPARE(client.main.loadError(), QStringLiteral("The catalogue did not arrive within 0 seconds."));
        QVERIFY(!client.main.isLoading());
    }

    void emptyBranchEndsTheLoadWithAReason() {
        // A process of its own, since the number of seeded products is given at start and the
        // shared back-end has to keep its catalogue.
        BackendProcess empty({QStringLiteral("--seed-products"), QStringLiteral("0")});
        QVERIFY2(empty.start(), qPrintable(empty.errorString()));
        // The token comes from this back-end's own sign-in, not from the shared one.
        const QString token = empty.login();
        CounterFiles files;
        CounterClient client(files, empty.baseUrl().toString());
        QVERIFY(client.signIn(token));
        blockOn(client.main.loadAndCacheData(client.context(), client.profile.branchName()));
        QCOMPARE(client.main.progress(), 75);
        // An empty list is a successful answer, so it gets its own reason and not the one for a
        // failed download.
        QCOMPARE(client.main.loadError(), QStringLiteral("The back-end has no products for this branch."));
    }

    // Pictures over HTTPS are checked against what the connection settings
    // trust: a certificate from an authority they do not know is refused and
    // nothing is stored; once the authority is trusted (--ca-file) it works.
    // Pictures are fetched without the sign-in: a picture host, the
    // back-end's own included, is never sent the token.
    void picturesCarryNoToken() {
        test::RecordingServer host;
        QTemporaryDir folder;
        ImageStore images(QCoreApplication::instance(), folder.path());
        try {
            (void)blockOn(images.saveImageLocally(host.url() + QStringLiteral("/storage/product/p.png")));
        } catch (const ImageDownloadError &) {
            // Whether the answer is kept is not this test's matter.
        }
        // Shows that the picture request arrived at all. With no request, a missing header would
        // mean nothing.
        QCOMPARE(host.requests().size(), 1);
        QVERIFY(!host.requests().constFirst().headers.contains("authorization"));
    }

    void picturesOverHttpsTrustWhatTheSettingsTrust() {
        QTemporaryDir pki;
        const QString cert = pki.filePath(QStringLiteral("cert.pem"));
        const QString key = pki.filePath(QStringLiteral("key.pem"));
        QVERIFY(makeLoopbackCertificate(cert, key,
                                        {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                         QStringLiteral("ec_paramgen_curve:prime256v1")}));
        BackendProcess tls({QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
        QVERIFY2(tls.start(), qPrintable(tls.errorString()));
        // Makes sure that the fetches below go through TLS; over plain HTTP no certificate would
        // be looked at.
        QCOMPARE(tls.baseUrl().scheme(), QStringLiteral("https"));
        const QString url = pictureUrl(tls, QStringLiteral("product-1.png"));
        QTemporaryDir folder;
        const QString stored = storedPng(folder.path(), url);

        HttpConnectionSettings::install();
        const auto authority = QSslCertificate::fromPath(cert);
        // Not trusted: by the system, or with the back-end's authority when
        // the picture is of another origin than the back-end's.
        for (const QString &apiOrigin : {QString(), QStringLiteral("https://127.0.0.1:1")}) {
            HttpConnectionSettings::trustForOrigin(apiOrigin, authority);
            ImageStore images(QCoreApplication::instance(), folder.path());
            // Stays empty if the download succeeds against expectation, and then fails the check
            // on its beginning.
            QString why;
            try {
                (void)blockOn(images.saveImageLocally(url));
            } catch (const ImageDownloadError &e) {
                why = QString::fromUtf8(e.what());
            }
            QVERIFY2(why.startsWith(QLatin1String("Failed to download image: ")) &&
                         why.contains(QLatin1String("certificate")),
                     qPrintable(why));
            QVERIFY(!QFileInfo::exists(stored));
        }

        // Now the origin is the one the picture comes from. The folder is still the one used
        // above, where the file was shown to be absent, so the stored picture must come from this
        // fetch.
        HttpConnectionSettings::trustForOrigin(HttpConnectionSettings::originOf(tls.baseUrl()), authority);
        {
            ImageStore images(QCoreApplication::instance(), folder.path());
            QCOMPARE(blockOn(images.saveImageLocally(url)), stored);
            QVERIFY(QFileInfo(stored).size() > 0);
        }
        // The trust settings are static and last as long as the process, so they are emptied for
        // whatever runs next.
        HttpConnectionSettings::trustForOrigin({}, {});
    }
};

QTEST_GUILESS_MAIN(TstCatalogueDownload)
#include "tst_catalogue_download.moc"
