#pragma once

#include "picturedecoder.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace cmcheck {

// Decodes pictures on a thread of its own, the latest request first: a request made while
// another waits takes its place, and a decode under way for a request since replaced is
// cancelled where the format allows. So moving quickly through thousands of rows costs one
// decode at a time and never holds up the thread that asks.
class DecodeWorker final : public QObject {
    Q_OBJECT

public:
    // How long destroying the worker waits for a decode under way: one that cannot be stopped
    // sooner (libheif, Qt's readers) finishes unseen on its own, and never holds up a closing
    // window or the end of the process.
    static constexpr std::chrono::milliseconds STOP_WAIT { 100 };

    explicit DecodeWorker(QObject* parent = nullptr);
    ~DecodeWorker() override;
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // Whether a request sends the picture's embedded preview before the picture.
    enum class Preview { None, EmbeddedFirst };

    // Decodes path to fit bound (see decodePicture), in place of any request not yet started;
    // with Preview::EmbeddedFirst, the picture's embedded preview is sent first when it has one.
    void request(const QString& path, QSize bound, Preview preview = Preview::None);

signals:
    // Emitted on the worker's thread, so connections to objects of the window's thread are
    // queued. A null image: the picture cannot be decoded, or is beyond the decode budget
    // (outcome says which; not sent when cancelled).
    void decoded(const QString& path, QSize bound, const QImage& image, cmcheck::DecodeOutcome outcome);
    // The embedded preview of a request's picture (see decodeEmbeddedPreview), sent before the
    // picture is decoded; not sent when the picture has none or the request was replaced.
    void previewed(const QString& path, QSize bound, const QImage& image);

private:
    // What the thread shares with the worker; it outlives the worker while a decode finishes.
    struct Shared;

    std::shared_ptr<Shared> m_shared;
};

} // namespace cmcheck
