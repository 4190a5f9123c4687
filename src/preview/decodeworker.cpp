/*
 * Hands decode requests to a detached thread through a single slot guarded by one mutex. The
 * thread empties the slot, decodes with the mutex released, and emits the result under it unless a
 * newer request has arrived. Destruction clears the worker pointer, which both ends the loop and
 * cancels a decode under way.
 */
#include "decodeworker.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace cmcheck {

struct DecodeWorker::Shared {
    struct Request {
        QString path;
        QSize bound;
        DecodeWorker::Preview preview = DecodeWorker::Preview::None;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::optional<Request> pending;
    DecodeWorker* worker = nullptr; // cleared, under the mutex, when the worker goes
    bool running = true;

    void run();
};

void DecodeWorker::Shared::run()
{
    while (true) {
        Request request;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return pending.has_value() || worker == nullptr; });
            if (worker == nullptr)
                break;
            request = std::move(*pending);
            // Moving the value out leaves the optional engaged; without this reset, cancelled
            // would report true at once.
            pending.reset();
        }
        // Takes the mutex itself, so no decode may be called with it held.
        const auto cancelled = [this] {
            const std::scoped_lock lock(mutex);
            return pending.has_value() || worker == nullptr;
        };
        if (request.preview == DecodeWorker::Preview::EmbeddedFirst) {
            const DecodedPicture preview = decodeEmbeddedPreview(request.path, request.bound, cancelled);
            const std::scoped_lock lock(mutex);
            if (worker != nullptr && !pending.has_value() && preview.outcome == DecodeOutcome::Decoded)
                emit worker->previewed(request.path, request.bound, preview.image);
        }
        const DecodedPicture picture = decodePicture(request.path, request.bound, cancelled);
        // Under the mutex, so the worker cannot go while its signal is being sent.
        const std::scoped_lock lock(mutex);
        // Failures are sent too; emitting under the mutex means a directly connected slot that
        // called request() would deadlock.
        if (worker != nullptr && !pending.has_value() && picture.outcome != DecodeOutcome::Cancelled)
            emit worker->decoded(request.path, request.bound, picture.image, picture.outcome);
    }
    const std::scoped_lock lock(mutex);
    running = false;
    finished.notify_all();
}

DecodeWorker::DecodeWorker(QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    qRegisterMetaType<DecodeOutcome>("cmcheck::DecodeOutcome");
    m_shared->worker = this;
    // The captured pointer keeps Shared alive after the worker; worker is set first, or run()
    // would end immediately.
    std::thread([shared = m_shared] { shared->run(); }).detach();
}

DecodeWorker::~DecodeWorker()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->worker = nullptr;
    m_shared->wake.notify_all();
    // A decode that stops between rows ends well within the wait; one that cannot ends unseen.
    m_shared->finished.wait_for(lock, STOP_WAIT, [this] { return !m_shared->running; });
}

void DecodeWorker::request(const QString& path, QSize bound, Preview preview)
{
    {
        const std::scoped_lock lock(m_shared->mutex);
        // If B then C arrive while A decodes, C overwrites B, which is never decoded.
        m_shared->pending = Shared::Request { path, bound, preview };
    }
    m_shared->wake.notify_one();
}

} // namespace cmcheck
