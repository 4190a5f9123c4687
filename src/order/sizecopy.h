#pragma once

#include "orderitem.h"
#include "sorting/copyreport.h"
#include "sorting/copytofolder.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace cmcheck {

// A size name as a folder name that every file system takes: characters that Windows, macOS
// or Linux forbid (\ / : * ? " < > | and control characters) become "_", trailing dots and
// spaces are dropped, a device name (CON, NUL, COM1, …) gets "_" after it, and nothing left
// (or "." or "..") gives "_"; a name over 255 bytes is cut between characters.
[[nodiscard]] QString safeFolderName(const QString& name);

// The folder under the destination that an item is copied into: its size's safe name, or
// "未设置此尺寸" when no size matched.
[[nodiscard]] QString sizeFolderName(const OrderItem& item);

// What copying an order into folders by size came to.
struct SizeCopyReport {
    CopyReport copy;
    QStringList renames; // "尺寸/name → 尺寸/name (2)" for each file saved under a numbered name
    QString orderListPath; // where the order list went; empty when it was not written
    QString orderListError; // why it was not written
    // Where each item now is, by item: "size folder/name" under the destination; empty when it
    // was not copied.
    QStringList placed;
};

// Which file is copied for an item, when it is not the item's own: the file whose bytes go into
// the size folder (the order list still names the item's path), or the reason it is not copied.
struct SizeCopySource {
    QString path;
    QString failure; // when not empty, the item is not copied, for this reason
    // The file is the caller's own, on the destination's file system: it is moved into the size
    // folder (FileToCopy::move) instead of being copied.
    bool staged = false;
};

// Copies each item's file into <destination>/<size folder>/ (two sizes whose safe names meet
// never share a folder: the later one's gets " (2)") with the copy rules of copyToFolder (never
// overwrite, same content counts as copied, temporary name then rename, several files in flight
// named in item order, progress over all items, cancel; the hook ready is given an item's
// index), creating the size folders, then writes the order list 订单清单.csv into the
// destination: one line per item (size folder, its name in that folder, source path, size,
// quantity, unit price, amount, and whether it is there: 已转存, 已在目标文件夹 or 未转存：reason,
// without an amount), after the lines of earlier runs whose files are still there and are not
// described again. A list already there that the program did not write is kept and the new one
// takes the first free numbered name.
[[nodiscard]] SizeCopyReport copyBySize(
    const std::vector<OrderItem>& items, const QString& destination, const CopyOptions& options = {});

// The copy by size, copying for each item the file its source names (one source per item).
[[nodiscard]] SizeCopyReport copyBySize(const std::vector<OrderItem>& items,
    const std::vector<SizeCopySource>& sources, const QString& destination, const CopyOptions& options = {});

} // namespace cmcheck
