#include "sizecopy.h"

#include "csvtable.h"
#include "data/boundedfile.h"
#include "matching/matchingmessages.h"
#include "money.h"
#include "ordermessages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <filesystem>
#include <system_error>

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

    // The items of one size folder, in list order, with where each stands in the order.
    struct SizeGroup {
        QString folderName;
        std::vector<std::size_t> items;
    };

    // The longest folder name every file system takes, in UTF-8 bytes (and UTF-16 units).
    constexpr qsizetype MAX_NAME_BYTES = 255;
    // Room kept for " (NN)" when shortened names collide.
    constexpr qsizetype SUFFIX_ROOM = 16;

    void dropTrailingDotsAndSpaces(QString& name)
    {
        while (!name.isEmpty() && (name.back() == u'.' || name.back() == u' '))
            name.chop(1);
    }

    // The name cut between two characters to at most maxBytes of UTF-8.
    QString shortened(const QString& name, qsizetype maxBytes)
    {
        qsizetype bytes = 0;
        qsizetype end = 0;
        while (end < name.size()) {
            const bool pair
                = name[end].isHighSurrogate() && end + 1 < name.size() && name[end + 1].isLowSurrogate();
            const qsizetype length = pair ? 2 : 1;
            const qsizetype size = QStringView(name).mid(end, length).toUtf8().size();
            if (bytes + size > maxBytes)
                break;
            bytes += size;
            end += length;
        }
        QString cut = name.left(end);
        dropTrailingDotsAndSpaces(cut);
        return cut.isEmpty() ? QStringLiteral("_") : cut;
    }

    // Gives each size its own folder: the first size keeps its safe name, a later one whose
    // safe name is taken (compared without case, as Windows and macOS do) gets " (2)", " (3)", ….
    class FolderNames {
    public:
        QString take(const QString& safeName)
        {
            for (int number = 1;; ++number) {
                const QString candidate = number == 1
                    ? safeName
                    : QStringLiteral("%1 (%2)")
                          .arg(shortened(safeName, MAX_NAME_BYTES - SUFFIX_ROOM))
                          .arg(number);
                const QString key = candidate.toCaseFolded();
                if (!m_taken.contains(key)) {
                    m_taken.insert(key);
                    return candidate;
                }
            }
        }

    private:
        QSet<QString> m_taken;
    };

    // Makes a size folder; the reason it could not be made, or an empty text.
    QString madeFolder(const QString& folder)
    {
        std::error_code error;
        std::filesystem::create_directories(QFileInfo(folder).filesystemFilePath(), error);
        if (!error && QFileInfo(folder).isDir())
            return {};
        return OrderMessage::folderNotMade(error ? QString::fromStdString(error.message()) : QString());
    }

    // Order lists larger than this are not read back: they are not the program's.
    constexpr qint64 MAX_LIST_BYTES = qint64 { 64 } * 1024 * 1024;

    // The rows of the order list at path when the program wrote it, without its caption row;
    // none when it holds another file.
    std::optional<QList<QStringList>> ownListRows(const QString& path)
    {
        // Read as every file is: a FIFO, a device or a longer file under that name is not a list.
        const BoundedRead existing = readBoundedFile(path, MAX_LIST_BYTES);
        if (!existing.isRead())
            return std::nullopt;
        QList<QStringList> rows = readCsvTable(existing.bytes);
        if (rows.isEmpty() || rows.front() != OrderMessage::ORDER_LIST_CAPTIONS)
            return std::nullopt;
        rows.removeFirst();
        return rows;
    }

    // Where the order list goes, and the rows of an earlier run that it holds: its own name, or
    // the first numbered name that is free or holds a list of the program. A list that is not
    // the program's is kept.
    struct ListPlace {
        QString path;
        QList<QStringList> earlier;
    };
    ListPlace orderListPlace(const QString& destination)
    {
        const QString name = OrderMessage::ORDER_LIST_NAME;
        const QString stem = QFileInfo(name).completeBaseName();
        const QString suffix = QFileInfo(name).suffix();
        for (int number = 1;; ++number) {
            const QString path
                = QDir(destination)
                      .filePath(number == 1 ? name
                                            : QStringLiteral("%1 (%2).%3").arg(stem).arg(number).arg(suffix));
            if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
                return { path, {} };
            if (std::optional<QList<QStringList>> earlier = ownListRows(path))
                return { path, std::move(*earlier) };
        }
    }

    QString statusText(const CopiedFile& file)
    {
        switch (file.status) {
        case CopyStatus::Copied:
        case CopyStatus::Renamed:
            return OrderMessage::LIST_COPIED;
        case CopyStatus::AlreadyThere:
            return OrderMessage::LIST_ALREADY_THERE;
        case CopyStatus::Failed:
            break;
        }
        return OrderMessage::listNotCopied(file.reason);
    }

    // The list's line of one item: folder, name in the folder, source, size, quantity, unit price,
    // amount (only for a file now in the folder) and status.
    QStringList listLine(const OrderItem& item, const QString& folderName, const CopiedFile& file)
    {
        const std::optional<int> quantity = quantityOfCell(item.quantity);
        const bool delivered = file.status != CopyStatus::Failed;
        QString unitText;
        QString amountText;
        if (!item.price.isEmpty()) {
            if (const std::optional<Fen> unitPrice = lineAmount(item.price, 1)) {
                unitText = fenToText(*unitPrice);
                if (quantity && delivered)
                    amountText = fenToText(*unitPrice * *quantity);
            }
        }
        return { folderName, file.name, item.path, item.sizeText(),
            quantity ? QString::number(*quantity) : item.quantity, unitText, amountText, statusText(file) };
    }

    // The earlier run's lines still true: files still in the folder that this run does not
    // describe again.
    QList<QStringList> stillTrue(
        const QList<QStringList>& earlier, const QString& destination, const QSet<QString>& described)
    {
        QList<QStringList> kept;
        const qsizetype columns = OrderMessage::ORDER_LIST_CAPTIONS.size();
        for (const QStringList& line : earlier) {
            if (line.size() != columns)
                continue;
            const QString where = line[0] + u'/' + line[1];
            const QString status = line[columns - 1];
            if (described.contains(where) || status.startsWith(OrderMessage::LIST_NOT_COPIED)
                || !QFileInfo(QDir(destination).filePath(where)).isFile())
                continue;
            kept << line;
        }
        return kept;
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
    dropTrailingDotsAndSpaces(safe);
    if (safe.isEmpty())
        return QStringLiteral("_");
    if (isDeviceName(safe))
        safe += u'_';
    return shortened(safe, MAX_NAME_BYTES);
}

QString sizeFolderName(const OrderItem& item)
{
    return item.isMatched() ? safeFolderName(item.sizeName) : MatchingMessage::NO_SIZE;
}

SizeCopyReport copyBySize(
    const std::vector<OrderItem>& items, const QString& destination, const CopyOptions& options)
{
    std::vector<SizeCopySource> sources;
    sources.reserve(items.size());
    for (const OrderItem& item : items)
        sources.push_back({ item.path, {} });
    return copyBySize(items, sources, destination, options);
}

SizeCopyReport copyBySize(const std::vector<OrderItem>& items, const std::vector<SizeCopySource>& sources,
    const QString& destination, const CopyOptions& options)
{
    Q_ASSERT(sources.size() == items.size());
    std::vector<SizeGroup> groups;
    // By size name; items without a size under a key no size name can be.
    QHash<QString, std::size_t> groupOf;
    FolderNames folderNames;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OrderItem& item = items[i];
        const QString key = item.isMatched() ? u'=' + item.sizeName : QString();
        auto found = groupOf.constFind(key);
        if (found == groupOf.cend()) {
            found = groupOf.insert(key, groups.size());
            groups.push_back({ folderNames.take(sizeFolderName(item)), {} });
        }
        groups[found.value()].items.push_back(i);
    }

    SizeCopyReport report;
    report.placed = QStringList(static_cast<qsizetype>(items.size()));
    // What became of each item; an item left when the copy was cancelled was not copied.
    std::vector<CopiedFile> files(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        files[i] = { CopyStatus::Failed, items[i].name, OrderMessage::LIST_CANCELLED };
    const auto total = static_cast<qsizetype>(items.size());
    qsizetype done = 0;
    for (const SizeGroup& group : groups) {
        if (options.stop.stop_requested()) {
            report.copy.cancelled = true;
            report.copy.notCopied += static_cast<qsizetype>(group.items.size());
            continue;
        }
        const QString folder = QDir(destination).filePath(group.folderName);
        // A folder that cannot be made shows, with its reason, as each of its files' failure.
        if (const QString reason = madeFolder(folder); !reason.isEmpty()) {
            for (const std::size_t item : group.items) {
                report.copy.failures.push_back({ items[item].name, reason });
                files[item] = { CopyStatus::Failed, items[item].name, reason };
            }
            done += static_cast<qsizetype>(group.items.size());
            continue;
        }
        // Items whose source failed are not copied; the rest keep their order.
        std::vector<FileToCopy> rows;
        std::vector<std::size_t> copiedItems;
        for (const std::size_t item : group.items) {
            if (!sources[item].failure.isEmpty()) {
                report.copy.failures.push_back({ items[item].name, sources[item].failure });
                files[item] = { CopyStatus::Failed, items[item].name, sources[item].failure };
                continue;
            }
            rows.push_back({ items[item].name, sources[item].path, sources[item].staged });
            copiedItems.push_back(item);
        }
        const auto failedBefore = static_cast<qsizetype>(group.items.size() - rows.size());
        CopyOptions groupOptions = options;
        if (options.progress) {
            groupOptions.progress = [&options, done, failedBefore, total](const CopyProgress& progress) {
                options.progress({ done + failedBefore + progress.done, total, progress.fileBytesWritten,
                    progress.fileBytes, progress.inFlight, progress.inFlightWritten });
            };
        }
        if (options.ready) {
            groupOptions.ready = [&options, &copiedItems](qsizetype row) {
                options.ready(static_cast<qsizetype>(copiedItems[static_cast<std::size_t>(row)]));
            };
        }
        const CopyReport copied = copyFilesToFolder(rows, folder, groupOptions);
        report.copy.copied += copied.copied;
        report.copy.renamed += copied.renamed;
        report.copy.alreadyThere += copied.alreadyThere;
        report.copy.failures.insert(
            report.copy.failures.end(), copied.failures.begin(), copied.failures.end());
        report.copy.cancelled = report.copy.cancelled || copied.cancelled;
        report.copy.notCopied += copied.notCopied;
        for (std::size_t k = 0; k < copied.files.size(); ++k) {
            const std::size_t item = copiedItems[k];
            files[item] = copied.files[k];
            if (copied.files[k].status != CopyStatus::Failed)
                report.placed[static_cast<qsizetype>(item)] = group.folderName + u'/' + copied.files[k].name;
            if (copied.files[k].status == CopyStatus::Renamed)
                report.renames << OrderMessage::renamedFile(group.folderName + u'/' + items[item].name,
                    group.folderName + u'/' + copied.files[k].name);
        }
        done += static_cast<qsizetype>(group.items.size());
    }

    QList<QStringList> lines;
    QSet<QString> described;
    for (const SizeGroup& group : groups) {
        for (const std::size_t item : group.items) {
            lines << listLine(items[item], group.folderName, files[item]);
            if (files[item].status != CopyStatus::Failed)
                described.insert(group.folderName + u'/' + files[item].name);
        }
    }
    const ListPlace place = orderListPlace(destination);
    QList<QStringList> list { OrderMessage::ORDER_LIST_CAPTIONS };
    list << stillTrue(place.earlier, destination, described) << lines;
    report.orderListError = writeWholeFile(place.path, csvTable(list));
    if (report.orderListError.isEmpty())
        report.orderListPath = place.path;
    return report;
}

} // namespace cmcheck
