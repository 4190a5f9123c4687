#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace cmcheck {

// Asked between rows of a long decode: true when the picture is no longer wanted.
using DecodeCancelled = std::function<bool()>;

// How a decode ended. TooLarge: the picture is beyond what a preview may spend (see
// decodebudget.h), though its header may well be sound.
enum class DecodeOutcome { Decoded, Unreadable, TooLarge, Cancelled };

struct DecodedPicture {
    QImage image; // null unless outcome is Decoded
    DecodeOutcome outcome = DecodeOutcome::Unreadable;
};

// Decodes a picture as it is seen (its EXIF orientation applied), scaled down to fit bound
// and never enlarged. Scaling happens in the decoder where the format allows it (JPEG's DCT
// scaling, WebP's scaled decode, rows skipped in a Photoshop composite), so a large picture
// costs about what the small result costs, within the decode budget. The file is opened as the
// scan opens it: a FIFO or device is never waited on nor read. Safe to call from several
// threads at once.
[[nodiscard]] DecodedPicture decodePicture(
    const QString& path, QSize bound, const DecodeCancelled& cancelled = {});

// decodePicture for a picture already read into memory (a print file's source).
[[nodiscard]] DecodedPicture decodePictureBytes(
    const QByteArray& bytes, QSize bound, const DecodeCancelled& cancelled = {});

// The small picture a camera JPEG carries in its EXIF block, decoded as decodePicture decodes
// (turned as the picture is, fitted to bound, within the decode budget): shown while the
// picture itself is decoded. Unreadable when the file has none.
[[nodiscard]] DecodedPicture decodeEmbeddedPreview(
    const QString& path, QSize bound, const DecodeCancelled& cancelled = {});

// The size that size takes when scaled to fit bound, never enlarged and never below 1 × 1.
[[nodiscard]] QSize fittedSize(QSize size, QSize bound);

} // namespace cmcheck
