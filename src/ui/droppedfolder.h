#pragma once

#include <QString>

class QMimeData;

namespace cmcheck {

// The folder that a drop onto the window asks to list: the first local item dropped, itself
// when it is a folder, the folder that holds it when it is a file; empty when the drop holds
// no local file or folder.
[[nodiscard]] QString droppedFolder(const QMimeData& data);

} // namespace cmcheck
