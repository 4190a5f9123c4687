#pragma once

#include <QString>

// The texts of the common size sets, in the window and in cmcheck-cli alike.
namespace cmcheck::DataMessage {

// Common sizes added to the table, and those skipped because the table already has their name.
[[nodiscard]] inline QString presetImported(qsizetype added, qsizetype skipped)
{
    return QStringLiteral("已导入 %1 个尺寸，跳过 %2 个已有的尺寸。").arg(added).arg(skipped);
}

// The names of the sets of common sizes.
namespace Preset {
    inline const QString PHOTO_PRINTS = QStringLiteral("照片冲印");
    inline const QString ID_PHOTOS = QStringLiteral("证件照");
    inline const QString PAPER = QStringLiteral("国际纸张");
} // namespace Preset

} // namespace cmcheck::DataMessage
