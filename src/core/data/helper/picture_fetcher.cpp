#include "picture_fetcher.h"

#include "utill/http_connection_settings.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QImageReader>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace brimvale {

/// One fetch: filled in on the worker thread, resumed on the thread that
/// awaited it.
struct PictureFetcher::Job {
    std::string url;
    QString stem;
    qint64 maxBytes = 0;
    bool https = false;
    /// Authorities trusted besides the system's, for `extraOrigin` only:
    /// those chosen for the back-end, handed to a picture of its origin.
    std::string extraAuthorities;
    QString extraOrigin;
    int redirects = 0;
    std::string authorities; ///< what the transfer trusts, while it runs
    QByteArray body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
    Outcome outcome;
    std::coroutine_handle<> waiting;
};

namespace {

constexpr long kConnectionsPerServer = 6;
/// Transfers handed to libcurl at a time; the others wait in the worker's
/// queue.
constexpr long kTransfersAtOnce = 3 * kConnectionsPerServer;
constexpr int kMostRedirects = 10;

size_t receive(char *data, size_t size, size_t count, void *context) {
    auto *job = static_cast<PictureFetcher::Job *>(context);
    const size_t bytes = size * count;
    if (job->body.size() + qint64(bytes) > job->maxBytes) {
        job->tooLarge = true;
        return 0; // abandons the transfer
    }
    job->body.append(data, qsizetype(bytes));
    return bytes;
}

/// Every authority the process's connections trust (the system's and the
/// extra file of the connection settings), as one PEM text.
std::string trustedAuthorities() {
    std::string pem;
    for (const QSslCertificate &certificate : QSslConfiguration::defaultConfiguration().caCertificates())
        pem += certificate.toPem().toStdString();
    return pem;
}

/// Writes `body` to `path` whole: under a temporary name, renamed once
/// complete. No sync to disk: a picture lost in a power cut is fetched again.
QString writeWhole(const QString &path, const QByteArray &body) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(body) == body.size();
    const QString writeError = file.errorString();
    file.close();
    if (!written || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = written ? QString::fromLocal8Bit(std::strerror(errno)) : writeError;
        QFile::remove(part);
        return QStringLiteral("cannot write %1: %2").arg(path, why);
    }
    return {};
}

} // namespace

/// The thread with the transfers: jobs come in through a queue, run on one
/// libcurl multi handle, and go back to their threads' event loops.
class PictureFetcher::Worker {
public:
    explicit Worker(QObject *resumeIn)
        : m_resumeIn(resumeIn) {
        static std::once_flag global;
        std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        m_multi = curl_multi_init();
        curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerServer);
        curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, kConnectionsPerServer * 2);
        m_thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        curl_multi_wakeup(m_multi);
        m_thread.join();
        curl_multi_cleanup(m_multi);
    }

    void submit(std::shared_ptr<Job> job) {
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            // One wake-up for the fetches handed over before the worker
            // next takes them: a wake-up is a system call, and ten thousand
            // of them cost more than the transfers' own work.
            wake = m_incoming.empty();
            m_incoming.push_back(std::move(job));
        }
        if (wake)
            curl_multi_wakeup(m_multi);
    }

private:
    void run() {
        std::unordered_set<CURL *> running;
        std::deque<std::shared_ptr<Job>> waiting;
        while (true) {
            std::deque<std::shared_ptr<Job>> incoming;
            bool stopping = false;
            {
                std::lock_guard lock(m_mutex);
                incoming.swap(m_incoming);
                stopping = m_stopping;
            }
            if (stopping) {
                // Every fetch still waiting ends, in the application's event
                // loop; its awaiter finds the store closed.
                for (const auto &job : incoming)
                    fail(job, QStringLiteral("the picture store closed"));
                for (const auto &job : waiting)
                    fail(job, QStringLiteral("the picture store closed"));
                for (CURL *easy : running) {
                    std::shared_ptr<Job> *owned = nullptr;
                    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owned);
                    const std::shared_ptr<Job> job = *owned;
                    delete owned;
                    curl_multi_remove_handle(m_multi, easy);
                    curl_easy_cleanup(easy);
                    fail(job, QStringLiteral("the picture store closed"));
                }
                return;
            }
            // The multi handle holds a few transfers per connection, no
            // more: it walks all of its handles at every turn.
            for (auto &job : incoming)
                waiting.push_back(std::move(job));
            const auto fill = [&] {
                bool started = false;
                while (!waiting.empty() && running.size() < size_t(kTransfersAtOnce)) {
                    if (CURL *easy = start(waiting.front())) {
                        running.insert(easy);
                        started = true;
                    }
                    waiting.pop_front();
                }
                return started;
            };
            fill();
            int active = 0;
            curl_multi_perform(m_multi, &active);
            int left = 0;
            while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                CURL *easy = message->easy_handle;
                running.erase(easy);
                if (std::shared_ptr<Job> again = end(easy, message->data.result))
                    waiting.push_front(std::move(again));
            }
            // Ended transfers made room: the next ones start at once.
            if (fill())
                continue;
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
    }

    CURL *start(const std::shared_ptr<Job> &job) {
        CURL *easy = curl_easy_init();
        if (!easy) {
            fail(job, QStringLiteral("no transfer could be started"));
            return nullptr;
        }
        // The job stays alive with its handle: owned here until the transfer ends.
        auto *owned = new std::shared_ptr<Job>(job);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, owned);
        curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &receive);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorText);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job->maxBytes));
        // With the back-end's own authorities each redirect is followed here,
        // so that they go to its origin only; otherwise libcurl follows.
        const bool extra = carriesExtraAuthorities(*job);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, extra ? 0L : 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(kMostRedirects));
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, job->https ? "https" : "http,https");
        if (job->url.rfind("https:", 0) == 0) {
            if (m_authorities.empty())
                m_authorities = trustedAuthorities();
            if (extra)
                job->authorities = m_authorities + job->extraAuthorities;
            const std::string &trusted = extra ? job->authorities : m_authorities;
            curl_blob authorities{const_cast<char *>(trusted.data()), trusted.size(), CURL_BLOB_NOCOPY};
            curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authorities);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        }
        curl_multi_add_handle(m_multi, easy);
        return easy;
    }

    /// Whether the job's current address is of the origin its extra
    /// authorities were chosen for.
    static bool carriesExtraAuthorities(const Job &job) {
        return !job.extraAuthorities.empty()
               && HttpConnectionSettings::originOf(QUrl(QString::fromStdString(job.url))) == job.extraOrigin;
    }

    /// Ends a transfer; returns the job when it is to be fetched again at the
    /// address it was redirected to.
    std::shared_ptr<Job> end(CURL *easy, CURLcode result) {
        std::shared_ptr<Job> *owned = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owned);
        const std::shared_ptr<Job> job = *owned;
        delete owned;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        const char *location = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        const std::string target = location ? location : "";
        curl_multi_remove_handle(m_multi, easy);
        curl_easy_cleanup(easy);

        if (result == CURLE_OK && status >= 300 && status <= 399 && !target.empty() && !job->tooLarge) {
            const QUrl next(QString::fromStdString(target));
            if (++job->redirects > kMostRedirects) {
                fail(job, QStringLiteral("too many redirects"));
            } else if (job->https && next.scheme() != QLatin1String("https")) {
                fail(job, QStringLiteral("a redirect from https to %1 was refused").arg(next.scheme()));
            } else {
                job->url = target;
                job->body.clear();
                job->errorText[0] = '\0';
                return job;
            }
            return nullptr;
        }

        Outcome &outcome = job->outcome;
        if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            outcome = {Outcome::Kind::TooLarge, {}, {}};
        } else if (result != CURLE_OK) {
            const char *detail = job->errorText[0] ? job->errorText : curl_easy_strerror(result);
            outcome = {Outcome::Kind::Failed, QString::fromUtf8(detail), {}};
        } else if (status == 404) {
            outcome = {Outcome::Kind::NotFound, {}, {}};
        } else if (status < 200 || status > 299) {
            outcome = {Outcome::Kind::Failed, QStringLiteral("status %1").arg(status), {}};
        } else if (const QString extension = pictureExtension(job->body); extension.isEmpty()) {
            // Only a picture is kept: an error page or any other body the
            // picture address answered with never reaches the disk.
            outcome = {Outcome::Kind::NotAPicture, {}, {}};
        } else {
            const QString path = job->stem + QLatin1Char('.') + extension;
            if (const QString why = writeWhole(path, job->body); !why.isEmpty())
                outcome = {Outcome::Kind::Failed, why, {}};
            else
                outcome = {Outcome::Kind::Stored, {}, path};
        }
        job->body.clear();
        hand(job);
        return nullptr;
    }

    void fail(const std::shared_ptr<Job> &job, const QString &why) {
        job->outcome = {Outcome::Kind::Failed, why, {}};
        hand(job);
    }

    /// Resumes the job's awaiter in the event loop of its thread. The jobs
    /// that end before that loop comes to them are resumed by one event.
    void hand(const std::shared_ptr<Job> &job) {
        bool post = false;
        {
            std::lock_guard lock(m_ended->mutex);
            post = m_ended->jobs.empty();
            m_ended->jobs.push_back(job);
        }
        if (post)
            QMetaObject::invokeMethod(
                m_resumeIn, [ended = m_ended] { ended->resumeAll(); }, Qt::QueuedConnection);
    }

    /// Ended jobs on their way back; shared with the posted events, which
    /// may run after the worker is gone.
    struct Ended {
        std::mutex mutex;
        std::vector<std::shared_ptr<Job>> jobs;

        void resumeAll() {
            std::vector<std::shared_ptr<Job>> taken;
            {
                std::lock_guard lock(mutex);
                taken.swap(jobs);
            }
            for (const auto &job : taken)
                job->waiting.resume();
        }
    };

    QObject *m_resumeIn;
    CURLM *m_multi = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::deque<std::shared_ptr<Job>> m_incoming;
    bool m_stopping = false;
    std::string m_authorities;
    std::shared_ptr<Ended> m_ended = std::make_shared<Ended>();
};

namespace {

/// Hands the job to the worker once the coroutine is suspended. Holds plain
/// pointers only: g++ 12 may destroy an awaiter temporary twice.
struct Submit {
    PictureFetcher::Worker *worker;
    const std::shared_ptr<PictureFetcher::Job> *job;

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}
};

} // namespace

PictureFetcher::PictureFetcher(QObject *resumeIn)
    : m_worker(std::make_unique<Worker>(resumeIn)) {}

PictureFetcher::~PictureFetcher() = default;

QString PictureFetcher::pictureExtension(const QByteArray &body) {
    if (body.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    // The format and the size come from the header: cheap enough for every
    // picture of a large catalogue, on this thread, while the transfers run.
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return {};
    const QByteArray format = reader.format().toLower();
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    if (format == "jpeg" || format == "jpg")
        return QStringLiteral("jpg");
    if (format == "svgz")
        return QStringLiteral("svg");
    const QString named = QString::fromLatin1(format);
    return pictureExtensions().contains(named) ? named : QStringLiteral("img");
}

const QStringList &PictureFetcher::pictureExtensions() {
    static const QStringList extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("webp"),
                                        QStringLiteral("gif"), QStringLiteral("svg"), QStringLiteral("bmp"),
                                        QStringLiteral("ico"), QStringLiteral("img")};
    return extensions;
}

QCoro::Task<PictureFetcher::Outcome> PictureFetcher::fetch(QString url, QString stem, qint64 maxBytes) {
    auto job = std::make_shared<Job>();
    const QUrl parsed(url);
    job->url = parsed.toEncoded().toStdString();
    job->https = parsed.scheme() == QLatin1String("https");
    // Taken here, on the thread that fetches: the back-end's authorities
    // as they are now, for its origin only.
    if (HttpConnectionSettings::hasExtraAuthoritiesFor(parsed)) {
        for (const QSslCertificate &certificate : HttpConnectionSettings::extraAuthoritiesFor(parsed))
            job->extraAuthorities += certificate.toPem().toStdString();
        job->extraOrigin = HttpConnectionSettings::originOf(parsed);
    }
    job->stem = std::move(stem);
    job->maxBytes = maxBytes;
    co_await Submit{m_worker.get(), &job};
    co_return job->outcome;
}

void Submit::await_suspend(std::coroutine_handle<> waiting) {
    (*job)->waiting = waiting;
    worker->submit(*job);
}

} // namespace brimvale
