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

    // The items of one size folder, in list order.
    struct SizeGroup {
        QString folderName;
        std::vector<SortedRow> rows;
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
            // Read no further than the list's own length: a longer file, a FIFO or a device under
            // that name is not the same list.
            const BoundedRead existing = readBoundedFile(path, bytes.size());
            if (existing.status == BoundedRead::Status::Missing && !QFileInfo(path).isSymLink())
                return path;
            if (existing.isRead() && existing.bytes == bytes)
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
    std::vector<SizeGroup> groups;
    // By size name; items without a size under a key no size name can be.
    QHash<QString, std::size_t> groupOf;
    FolderNames folderNames;
    QList<QStringList> list { OrderMessage::ORDER_LIST_CAPTIONS };
    for (const OrderItem& item : items) {
        const QString key = item.isMatched() ? u'=' + item.sizeName : QString();
        auto found = groupOf.constFind(key);
        if (found == groupOf.cend()) {
            found = groupOf.insert(key, groups.size());
            groups.push_back({ folderNames.take(sizeFolderName(item)), {} });
        }
        groups[found.value()].rows.push_back({ item.name, item.path });
        const QString& folderName = groups[found.value()].folderName;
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
        // A folder that cannot be made shows, with its reason, as each of its files' failure.
        if (const QString reason = madeFolder(folder); !reason.isEmpty()) {
            for (const SortedRow& row : group.rows)
                report.copy.failures.push_back({ row.name, reason });
            done += static_cast<qsizetype>(group.rows.size());
            continue;
        }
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
