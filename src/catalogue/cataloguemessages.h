#pragma once

#include "measure/proberesult.h"

#include <QString>

// Every text of the picture list's own cells that the operator sees.
namespace cmcheck::CatalogueMessage {

// Column 10 of a picture that no standard size matches.
inline const QString NO_SIZE = QStringLiteral("未设置此尺寸");

// Column 12 of a picture that stores no resolution: the default is used.
inline const QString NO_RESOLUTION = QStringLiteral("无（按96）");
// After the source of a resolution stored per centimetre.
inline const QString PER_CENTIMETRE = QStringLiteral("（厘米）");

// Column 12: where the picture's resolution came from, "JFIF（厘米）" for one stored per cm.
[[nodiscard]] inline QString resolutionSource(ResolutionSource source, ResolutionUnit unit)
{
    QString text;
    switch (source) {
    case ResolutionSource::None:
        return NO_RESOLUTION;
    case ResolutionSource::Exif:
        text = QStringLiteral("EXIF");
        break;
    case ResolutionSource::Jfif:
        text = QStringLiteral("JFIF");
        break;
    case ResolutionSource::Png:
        text = QStringLiteral("PNG");
        break;
    case ResolutionSource::Tiff:
        text = QStringLiteral("TIFF");
        break;
    case ResolutionSource::Psd:
        text = QStringLiteral("PSD");
        break;
    case ResolutionSource::Bmp:
        text = QStringLiteral("BMP");
        break;
    case ResolutionSource::Heif:
        text = QStringLiteral("HEIF");
        break;
    case ResolutionSource::WebP:
        text = QStringLiteral("WebP");
        break;
    }
    return unit == ResolutionUnit::Centimetre ? text + PER_CENTIMETRE : text;
}

} // namespace cmcheck::CatalogueMessage
