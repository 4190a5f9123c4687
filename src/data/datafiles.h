#pragma once

#include "tablestore.h"

#include <QList>
#include <QString>

#include <optional>

namespace cmcheck {

inline const QString SIZE_TABLE_FILE_NAME = QStringLiteral("tupianchicun.edb");
inline const QString SETTINGS_TABLE_FILE_NAME = QStringLiteral("xzsz.edb");
// The key field of the one settings record holds exactly this text.
inline const QString SETTINGS_KEY = QStringLiteral("图片设置");

// 1-based positions of the size table's fields.
namespace SizeField {
    inline constexpr int NAME = 1;
    inline constexpr int WIDTH = 2;
    inline constexpr int HEIGHT = 3;
    inline constexpr int PRICE = 4;
} // namespace SizeField

// 1-based positions of the settings table's fields that are used; the nine column flags follow.
namespace SettingsField {
    inline constexpr int KEY = 1;
    inline constexpr int PRICE_PER_SQUARE_METRE = 2;
} // namespace SettingsField

[[nodiscard]] QList<FieldDescriptor> sizeTableFields();
[[nodiscard]] QList<FieldDescriptor> settingsTableFields();

[[nodiscard]] QString sizeTablePath(const QString& dataDir);
[[nodiscard]] QString settingsTablePath(const QString& dataDir);

// Creates the size table, empty, when its file is missing; an existing file is left as it is,
// whatever it holds. An error only when the file was missing and could not be made.
[[nodiscard]] std::optional<TableError> ensureSizeTable(const QString& dataDir);
// Likewise the settings table, created with its one record keyed SETTINGS_KEY.
[[nodiscard]] std::optional<TableError> ensureSettingsTable(const QString& dataDir);

} // namespace cmcheck
