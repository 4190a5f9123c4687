#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace cmcheck {

// The text of GB18030 bytes (what Notepad saves on a Chinese Windows), when they decode
// cleanly: every byte read as a character and the text encoding back to the very same bytes.
[[nodiscard]] std::optional<QString> gb18030Text(const QByteArray& bytes);

} // namespace cmcheck
