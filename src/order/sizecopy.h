#pragma once

#include "orderitem.h"
#include "sorting/copyreport.h"
#include "sorting/copytofolder.h"

#include <QString>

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
    QString orderListPath; // where the order list went; empty when it was not written
    QString orderListError; // why it was not written
};

// Copies each item's file into <destination>/<size folder>/ (two sizes whose safe names meet
// never share a folder: the later one's gets " (2)") with the copy rules of
// copyToFolder (never overwrite, same content counts as copied, temporary name then rename,
// progress over all items, cancel), creating the size folders, then writes the order list
// 订单清单.csv into the destination (folder, file name, size, quantity, unit price, amount; a
// list already there with other content is kept and the new one takes a free numbered name).
[[nodiscard]] SizeCopyReport copyBySize(
    const std::vector<OrderItem>& items, const QString& destination, const CopyOptions& options = {});

} // namespace cmcheck
