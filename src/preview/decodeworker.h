#pragma once

#include "picturedecoder.h"

#include <QObject>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace cmcheck {

// Decodes pictures on a thread of its own, the latest request first: a request made while
// another waits takes its place, and a decode under way for a request since replaced is
// cancelled where the format allows. So moving quickly through thousands of rows costs one
// decode at a time and never holds up the thread that asks.
class DecodeWorker final : public QObject {
    Q_OBJECT

public:
    explicit DecodeWorker(QObject* parent = nullptr);
    // Cancels what is under way and waits for the thread before anything it touches goes.
    ~DecodeWorker() override;
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // Decodes path to fit bound (see decodePicture), in place of any request not yet started.
    void request(const QString& path, QSize bound);

signals:
    // Emitted on the worker's thread, so connections to objects of the window's thread are
    // queued. A null image: the picture cannot be decoded (not sent when cancelled).
    void decoded(const QString& path, QSize bound, const QImage& image);

private:
    struct Request {
        QString path;
        QSize bound;
    };

    void run(const std::stop_token& stop);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<Request> m_pending;
    // Declared last: the thread is joined before the members it uses go.
    std::jthread m_thread;
};

} // namespace cmcheck
