#include "decodeworker.h"

namespace cmcheck {

DecodeWorker::DecodeWorker(QObject* parent)
    : QObject(parent)
    , m_thread([this](const std::stop_token& stop) { run(stop); })
{
}

DecodeWorker::~DecodeWorker()
{
    m_thread.request_stop();
    m_wake.notify_all();
    m_thread.join();
}

void DecodeWorker::request(const QString& path, QSize bound)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_pending = Request { path, bound };
    }
    m_wake.notify_one();
}

void DecodeWorker::run(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return m_pending.has_value(); }))
                return;
            request = std::move(*m_pending);
            m_pending.reset();
        }
        bool superseded = false;
        const auto cancelled = [this, &stop, &superseded] {
            const std::scoped_lock lock(m_mutex);
            superseded = m_pending.has_value();
            return superseded || stop.stop_requested();
        };
        const QImage image = decodePicture(request.path, request.bound, cancelled);
        if (!superseded && !stop.stop_requested())
            emit decoded(request.path, request.bound, image);
    }
}

} // namespace cmcheck
