#include "thumbnailloader.h"

#include "decodeworker.h"
#include "thumbnailqueue.h"

#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace cmcheck {

namespace {

    // A thumbnail is kept for the file as it is: its path, size and modification time, so that
    // a file retouched since is decoded again. Read on several threads at once: the time is
    // taken as the file system gives it, not through the local time zone (QDateTime's tzset is
    // not safe across threads).
    QString cacheKey(const QString& path)
    {
        const std::filesystem::path native = QFileInfo(path).filesystemFilePath();
        std::error_code sizeError;
        std::error_code timeError;
        const std::uintmax_t size = std::filesystem::file_size(native, sizeError);
        const auto modified = std::filesystem::last_write_time(native, timeError).time_since_epoch();
        // A file that cannot be read has a key of its own too: its thumbnail is a null image.
        const long long nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(modified).count();
        return path + u'\n' + QString::number(sizeError ? 0 : size) + u'\n'
            + QString::number(timeError ? 0 : nanoseconds);
    }

} // namespace

struct ThumbnailLoader::Shared {
    ThumbnailDecode decode;
    int mostThreads = 1;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    ThumbnailQueue queue;
    ThumbnailLoader* loader = nullptr; // cleared, under the mutex, when the loader goes
    int threads = 0; // started and not ended
    int idle = 0; // of those, waiting for work

    void run();
};

void ThumbnailLoader::Shared::run()
{
    std::unique_lock lock(mutex);
    while (true) {
        ++idle;
        wake.wait(lock, [this] { return loader == nullptr || queue.hasWaiting(); });
        --idle;
        if (loader == nullptr)
            break;
        const std::optional<QString> taken = queue.take();
        if (!taken)
            continue;
        const QString path = *taken;
        const QString keptKey = queue.keptKey(path);
        lock.unlock();
        // The key is read here, not on the window's thread: on a share it is a round trip.
        const QString key = cacheKey(path);
        if (key == keptKey) {
            // Shown from the cache, and the file is as it was kept: nothing to decode or to say.
            lock.lock();
            queue.finish(path);
            continue;
        }
        const DecodedPicture picture = decode(path, QSize(LONGEST_SIDE, LONGEST_SIDE), [this, &path] {
            const std::scoped_lock cancelLock(mutex);
            return loader == nullptr || !queue.isWanted(path);
        });
        lock.lock();
        queue.finish(path);
        // Under the mutex, so the loader cannot go while its call is being queued.
        if (loader != nullptr && picture.outcome != DecodeOutcome::Cancelled) {
            QMetaObject::invokeMethod(
                loader,
                [target = loader, path, key, image = picture.image, outcome = picture.outcome] {
                    target->keep(path, key, image, outcome);
                },
                Qt::QueuedConnection);
        }
    }
    --threads;
    finished.notify_all();
}

ThumbnailLoader::ThumbnailLoader(qsizetype cacheBytes, QObject* parent)
    : ThumbnailLoader([](const QString& path, QSize bound,
                          const DecodeCancelled& cancelled) { return decodePicture(path, bound, cancelled); },
        LOADS_IN_FLIGHT, cacheBytes, parent)
{
}

ThumbnailLoader::ThumbnailLoader(ThumbnailDecode decode, int loads, qsizetype cacheBytes, QObject* parent)
    : QObject(parent)
    , m_cache(cacheBytes)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->decode = std::move(decode);
    m_shared->mostThreads = std::max(1, loads);
    m_shared->loader = this;
}

ThumbnailLoader::~ThumbnailLoader()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->loader = nullptr;
    m_shared->wake.notify_all();
    // A decode that stops between rows ends well within the wait; one that cannot ends unseen.
    m_shared->finished.wait_for(lock, DecodeWorker::STOP_WAIT, [this] { return m_shared->threads == 0; });
}

std::optional<QImage> ThumbnailLoader::thumbnail(const QString& path)
{
    const QString key = m_keptKeys.value(path);
    std::optional<QImage> kept = key.isEmpty() ? std::nullopt : m_cache.find(key);
    {
        const std::scoped_lock lock(m_shared->mutex);
        // Kept: answered now, while a loading thread reads the file's key again and decodes it
        // only if it was retouched since (ready then says so).
        m_shared->queue.ask(path, kept ? key : QString());
    }
    wake();
    return kept;
}

std::optional<QImage> ThumbnailLoader::keptThumbnail(const QString& path)
{
    const auto key = m_keptKeys.constFind(path);
    if (key == m_keptKeys.constEnd())
        return std::nullopt;
    std::optional<QImage> kept = m_cache.find(*key);
    if (kept && kept->isNull())
        return std::nullopt;
    return kept;
}

bool ThumbnailLoader::isTooLarge(const QString& path) const { return m_tooLarge.contains(path); }

void ThumbnailLoader::showRows(quintptr list, const QStringList& shown, const QStringList& ahead)
{
    // Found in the cache, a picture also counts as used: the rows in view stay.
    const auto notKept = [this](const QStringList& paths) {
        QStringList left;
        for (const QString& path : paths) {
            const auto key = m_keptKeys.constFind(path);
            if (key == m_keptKeys.constEnd() || !m_cache.find(*key))
                left << path;
        }
        return left;
    };
    {
        const std::scoped_lock lock(m_shared->mutex);
        m_shared->queue.setView(list, notKept(shown), notKept(ahead));
    }
    wake();
}

void ThumbnailLoader::keep(
    const QString& path, const QString& key, const QImage& image, DecodeOutcome outcome)
{
    if (outcome == DecodeOutcome::TooLarge)
        m_tooLarge.insert(path);
    else
        m_tooLarge.remove(path);
    m_cache.insert(key, image);
    m_keptKeys.insert(path, key);
    // The paths of thumbnails the cache has let go are forgotten now and then.
    if (m_keptKeys.size() > 4 * m_cache.count() + 1024) {
        for (auto kept = m_keptKeys.begin(); kept != m_keptKeys.end();) {
            if (m_cache.contains(kept.value())) {
                ++kept;
            } else {
                m_tooLarge.remove(kept.key());
                kept = m_keptKeys.erase(kept);
            }
        }
    }
    emit ready(path);
}

void ThumbnailLoader::wake()
{
    const std::scoped_lock lock(m_shared->mutex);
    const qsizetype waiting = m_shared->queue.waiting().size();
    // A thread more while work waits with none idle, up to the loads in flight.
    for (qsizetype started = m_shared->idle; started < waiting && m_shared->threads < m_shared->mostThreads;
         ++started) {
        ++m_shared->threads;
        std::thread([shared = m_shared] { shared->run(); }).detach();
    }
    m_shared->wake.notify_all();
}

} // namespace cmcheck
