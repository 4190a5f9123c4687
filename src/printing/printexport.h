#pragma once

#include "data/sizeentry.h"
#include "order/orderitem.h"
#include "order/sizecopy.h"
#include "printgeometry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace cmcheck {

// One picture to print: its order line (sizeName the size it is printed at) and how it fills it.
struct PrintOrder {
    OrderItem item;
    std::optional<SizeEntry> size; // none: the picture has no print size and is skipped
    PrintFit fit = PrintFit::Crop;
    CropPosition position;
};

// The order of an item at size, filled as the operator placed it (PrintPlacement).
[[nodiscard]] PrintOrder printOrderOf(const OrderItem& item, std::optional<SizeEntry> size);
// The orders of a copy by size's items, each at the table's last size of its name (none for an
// item matched to no size).
[[nodiscard]] std::vector<PrintOrder> printOrdersOf(
    const std::vector<OrderItem>& items, const QList<SizeEntry>& sizes);

struct PrintExportOptions {
    int ppi = 300;
    int quality = 95;
    int threads = 0; // pictures converted at once; 0: as many as the machine has cores
    // Pictures dealt with so far of all; on any of the converting threads, one at a time.
    std::function<void(qsizetype done, qsizetype total)> progress;
    std::stop_token stop; // cancel: no new picture is started, the one being converted stops
};

// A picture whose kept pixels give fewer than the minimum ppi at its print size.
struct BlurryPicture {
    QString name;
    QString sizeName;
    int effectivePpi = 0;
};

// The effective ppi of each readable picture at its print size (the kept part's pixels over the
// print's inches, the smaller side), listing those below minPpi.
[[nodiscard]] std::vector<BlurryPicture> blurryPictures(
    const std::vector<PrintOrder>& orders, const PrintExportOptions& options, int minPpi);
// The message naming them: a title line, then a line each.
[[nodiscard]] QStringList blurryLines(const std::vector<BlurryPicture>& blurry);

// What an export of print files came to.
struct PrintExportReport {
    SizeCopyReport copy; // the copy into the size folders, with the order list
    QStringList skipped; // pictures without a print size, each as its message
    qsizetype converted = 0; // files re-encoded at the print's pixels
    qsizetype asIs = 0; // files already at their size and ppi, copied byte for byte
    qsizetype proven = 0; // files written or found that read as their size
    QStringList mismatches; // each file that does not read as its size, as its message
    [[nodiscard]] bool allProven() const { return mismatches.isEmpty(); }
    // The proof in words: "已导出 N 个文件，全部与尺寸表一致", or each file that is not.
    [[nodiscard]] QString proofMessage() const;
};

// Turns each picture with a print size into its print file (renderPrint; a picture already at
// the print's pixels and ppi, upright, is taken byte for byte) on a pool of threads, then puts
// the files into <destination>/<size folder>/ with the copy by size's names, rules and order
// list (never overwriting), and probes every file now there: its centimetres must read as its
// size's (either way round) and its resolution as the ppi. A picture that cannot be converted is
// named with its reason and the others go on. At most one converted picture per thread is held in
// memory. The converted files wait in a hidden folder inside the destination, removed at the end
// (also on a cancel or a failure), and each is moved into its size folder rather than written
// again; a picture taken as it is is copied from its source.
[[nodiscard]] PrintExportReport exportPrints(const std::vector<PrintOrder>& orders,
    const QString& destination, const PrintExportOptions& options = {});

} // namespace cmcheck
