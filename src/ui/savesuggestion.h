#pragma once

#include <QString>

namespace cmcheck {

// Where a save dialog opens and the name it suggests: the folder used last for the same kind
// of file, else the folder listed (neither: the name alone); the name is the listed folder's
// own name followed by ending ("王小姐 婚纱照 0612" and " 报价单.pdf"), or fallbackName when no
// folder is listed.
[[nodiscard]] QString suggestedSavePath(const QString& lastFolder, const QString& scannedFolder,
    const QString& ending, const QString& fallbackName);

} // namespace cmcheck
