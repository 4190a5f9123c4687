#include "sizecopy.h"

#include "csvtable.h"
#include "matching/matchingmessages.h"
#include "money.h"
#include "ordermessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace cmcheck {

namespace {

    bool isDeviceName(const QString& name)
    {
        const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
        static const QStringList DEVICES { QStringLiteral("CON"), QStringLiteral("PRN"),
            QStringLiteral("AUX"), QStringLiteral("NUL") };
        if (DEVICES.contains(stem))
            return true;
        return stem.size() == 4 && (stem.startsWith(u"COM") || stem.startsWith(u"LPT")) && stem[3] >= u'1'
            && stem[3] <= u'9';
    }

    // The items of one size folder, in list order.
    struct SizeGroup {
        QString folderName;
        std::vector<SortedRow> rows;
    };

    // Where the order list goes: its own name, or the first numbered name that is free or holds
    // the same bytes.
    QString orderListPath(const QString& destination, const QByteArray& bytes)
    {
        const QString name = OrderMessage::ORDER_LIST_NAME;
        const QString stem = QFileInfo(name).completeBaseName();
        const QString suffix = QFileInfo(name).suffix();
        for (int number = 1;; ++number) {
            const QString path
                = QDir(destination)
                      .filePath(number == 1 ? name
                                            : QStringLiteral("%1 (%2).%3").arg(stem).arg(number).arg(suffix));
            QFile existing(path);
            if (!existing.exists())
                return path;
            if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
                return path;
        }
    }

} // namespace

QString safeFolderName(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool forbidden = c.unicode() < 0x20 || c == u'\x7f' || QStringView(u"\\/:*?\"<>|").contains(c);
        safe += forbidden ? QChar(u'_') : c;
    }
    while (!safe.isEmpty() && (safe.back() == u'.' || safe.back() == u' '))
        safe.chop(1);
    if (safe.isEmpty())
        return QStringLiteral("_");
    if (isDeviceName(safe))
        safe += u'_';
    return safe;
}

QString sizeFolderName(const OrderItem& item)
{
    return item.isMatched() ? safeFolderName(item.sizeName) : MatchingMessage::NO_SIZE;
}

SizeCopyReport copyBySize(
    const std::vector<OrderItem>& items, const QString& destination, const CopyOptions& options)
{
    std::vector<SizeGroup> groups;
    QHash<QString, std::size_t> groupOf;
    QList<QStringList> list { OrderMessage::ORDER_LIST_CAPTIONS };
    for (const OrderItem& item : items) {
        const QString folderName = sizeFolderName(item);
        auto found = groupOf.constFind(folderName);
        if (found == groupOf.cend()) {
            found = groupOf.insert(folderName, groups.size());
            groups.push_back({ folderName, {} });
        }
        groups[found.value()].rows.push_back({ item.name, item.path });
        const std::optional<int> quantity = quantityOfCell(item.quantity);
        const std::optional<Fen> unitPrice = lineAmount(item.price, 1);
        const std::optional<Fen> amount = quantity ? lineAmount(item.price, *quantity) : std::nullopt;
        list << QStringList { folderName, item.name, item.sizeText(),
            quantity ? QString::number(*quantity) : item.quantity,
            unitPrice ? fenToText(*unitPrice) : QString(), amount ? fenToText(*amount) : QString() };
    }

    SizeCopyReport report;
    const auto total = static_cast<qsizetype>(items.size());
    qsizetype done = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const SizeGroup& group = groups[g];
        if (options.stop.stop_requested()) {
            report.copy.cancelled = true;
            report.copy.notCopied += static_cast<qsizetype>(group.rows.size());
            continue;
        }
        const QString folder = QDir(destination).filePath(group.folderName);
        // A folder that cannot be made shows as each of its files' failure in the copy.
        QDir().mkpath(folder);
        CopyOptions groupOptions { nullptr, options.stop };
        if (options.progress) {
            groupOptions.progress = [&options, done, total](const CopyProgress& progress) {
                options.progress(
                    { done + progress.done, total, progress.fileBytesWritten, progress.fileBytes });
            };
        }
        const CopyReport copied = copyToFolder(group.rows, folder, groupOptions);
        report.copy.copied += copied.copied;
        report.copy.renamed += copied.renamed;
        report.copy.failures.insert(
            report.copy.failures.end(), copied.failures.begin(), copied.failures.end());
        report.copy.cancelled = report.copy.cancelled || copied.cancelled;
        report.copy.notCopied += copied.notCopied;
        done += static_cast<qsizetype>(group.rows.size());
    }

    const QByteArray bytes = csvTable(list);
    const QString path = orderListPath(destination, bytes);
    report.orderListError = writeWholeFile(path, bytes);
    if (report.orderListError.isEmpty())
        report.orderListPath = path;
    return report;
}

} // namespace cmcheck
