#include "jobfile.h"

#include "catalogue/picturelistmodel.h"
#include "catalogue/quantity.h"
#include "csvtable.h"
#include "data/boundedfile.h"
#include "ordermessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace cmcheck {

namespace {

    const QString FORMAT_NAME = QStringLiteral("cmcheck-job");
    constexpr int VERSION = 1;
    // Indexed by the numeric value of Orientation, so the order here must follow that enum; a swap
    // would load saved lists under the wrong orientation.
    constexpr std::array<const char*, ORIENTATIONS.size()> SORTED_KEYS { "landscape", "portrait", "square" };

    QJsonArray sortedArray(const std::vector<SortedRow>& rows)
    {
        QJsonArray array;
        for (const SortedRow& row : rows)
            array.append(
                QJsonObject { { QStringLiteral("name"), row.name }, { QStringLiteral("path"), row.path } });
        return array;
    }

    // A failed check: the whole file is refused.
    struct Damaged { };

    // A missing key arrives as an undefined value, which is not a string either, so absence is
    // refused too; toString() alone would turn it into an empty text unnoticed.
    QString stringOf(const QJsonValue& value)
    {
        if (!value.isString())
            throw Damaged {};
        return value.toString();
    }

    QJsonArray arrayOf(const QJsonValue& value)
    {
        if (!value.isArray())
            throw Damaged {};
        return value.toArray();
    }

    QJsonObject objectOf(const QJsonValue& value)
    {
        if (!value.isObject())
            throw Damaged {};
        return value.toObject();
    }

    // A row's print placement: absent when centred and cropped, as in a job from before.
    QJsonObject placementObject(PrintPlacement placement)
    {
        QJsonObject object { { QStringLiteral("x"), static_cast<double>(placement.x) },
            { QStringLiteral("y"), static_cast<double>(placement.y) } };
        if (placement.pad)
            object.insert(QStringLiteral("fit"), QStringLiteral("pad"));
        return object;
    }

    PrintPlacement placementOf(const QJsonValue& value)
    {
        if (value.isUndefined())
            return {};
        const QJsonObject object = objectOf(value);
        const QJsonValue x = object.value(u"x");
        const QJsonValue y = object.value(u"y");
        const QJsonValue fit = object.value(u"fit");
        const QString fitName = fit.isUndefined() ? QStringLiteral("crop") : fit.toString();
        if (!x.isDouble() || !y.isDouble() || (fitName != u"pad" && fitName != u"crop"))
            throw Damaged {};
        return { static_cast<float>(x.toDouble()), static_cast<float>(y.toDouble()), fitName == u"pad" };
    }

    // How often a long load says how far it is, in rows.
    constexpr qsizetype ROWS_PER_REPORT = 4096;

    // The load was stopped: it gives nothing.
    struct Stopped { };

    // The rows of a job as JSON objects, handed over one at a time from the last, so that each
    // one's JSON can be let go once it is a row.
    struct RowSource {
        qsizetype count = 0;
        std::function<QJsonObject(qsizetype index)> take;
    };

    // The rows, cells matched to columns by key so that a column added later reads as empty;
    // a job from before quantities has one print of each picture, and one from before print
    // sizes prints each picture at its matched size. A quantity that is not a whole number
    // from 1 to 9999 is damage.
    std::vector<PictureRow> readRows(
        const QJsonObject& root, const RowSource& source, const JobLoadOptions& options)
    {
        std::vector<int> columnOf;
        for (const QJsonValue& key : arrayOf(root.value(u"columns"))) {
            const QByteArray name = stringOf(key).toUtf8();
            const auto known = std::find_if(PictureColumn::KEYS.cbegin(), PictureColumn::KEYS.cend(),
                [&name](const char* candidate) { return name == candidate; });
            columnOf.push_back(known == PictureColumn::KEYS.cend()
                    ? -1
                    : static_cast<int>(known - PictureColumn::KEYS.cbegin()));
        }
        const bool hasQuantity
            = std::find(columnOf.cbegin(), columnOf.cend(), PictureColumn::QUANTITY) != columnOf.cend();
        const bool hasPrintSize
            = std::find(columnOf.cbegin(), columnOf.cend(), PictureColumn::PRINT_SIZE) != columnOf.cend();
        const qsizetype total = source.count;
        std::vector<PictureRow> rows(static_cast<std::size_t>(total));
        for (qsizetype index = total - 1; index >= 0; --index) {
            if (options.stop.stop_requested())
                throw Stopped {};
            const qsizetype done = total - 1 - index;
            if (options.rowsRead && done % ROWS_PER_REPORT == 0)
                options.rowsRead(done, total);
            const QJsonObject object = source.take(index);
            const QJsonArray cells = arrayOf(object.value(u"cells"));
            const QJsonValue ticked = object.value(u"ticked");
            if (cells.size() != static_cast<qsizetype>(columnOf.size()) || !ticked.isBool())
                throw Damaged {};
            PictureRow& row = rows[static_cast<std::size_t>(index)];
            for (qsizetype i = 0; i < cells.size(); ++i) {
                const QString text = stringOf(cells[i]);
                if (columnOf[static_cast<std::size_t>(i)] >= 0)
                    row.setCell(columnOf[static_cast<std::size_t>(i)], text);
            }
            if (!hasQuantity)
                row.setCell(PictureColumn::QUANTITY, u"1");
            else if (!quantityOfCell(row.cell(PictureColumn::QUANTITY)))
                throw Damaged {};
            if (!hasPrintSize)
                row.setCell(PictureColumn::PRINT_SIZE, row.matchedSize());
            row.setTicked(ticked.toBool());
            row.setPrintPlacement(placementOf(object.value(u"placement")));
            // The cells the operator corrected, by column key; a job from before lists none.
            for (const QJsonValue& key : object.value(u"corrected").toArray()) {
                const auto column = std::find_if(PictureColumn::KEYS.cbegin(), PictureColumn::KEYS.cend(),
                    [name = key.toString().toUtf8()](const char* candidate) { return name == candidate; });
                if (column != PictureColumn::KEYS.cend())
                    row.setCorrected(static_cast<int>(column - PictureColumn::KEYS.cbegin()), true);
            }
        }
        if (options.rowsRead)
            options.rowsRead(total, total);
        return rows;
    }

    Job readJob(const QJsonObject& root, const RowSource& rows, const JobLoadOptions& options)
    {
        Job job;
        job.folder = stringOf(root.value(u"folder"));
        job.fileCount = stringOf(root.value(u"fileCount"));
        job.total = stringOf(root.value(u"total"));
        job.rows = readRows(root, rows, options);
        const QJsonObject sorted = objectOf(root.value(u"sorted"));
        const QJsonObject captions = objectOf(root.value(u"countCaptions"));
        for (const Orientation orientation : ORIENTATIONS) {
            const auto index = static_cast<std::size_t>(orientation);
            const QString key = QString::fromLatin1(SORTED_KEYS[index]);
            for (const QJsonValue& value : arrayOf(sorted.value(key))) {
                const QJsonObject object = objectOf(value);
                job.sorted.rows(orientation)
                    .push_back({ stringOf(object.value(u"name")), stringOf(object.value(u"path")) });
            }
            job.countCaptions[index] = stringOf(captions.value(key));
        }
        return job;
    }

    // A large job is not parsed as one document: Qt's document of a million rows takes about
    // seven times the file. The bytes are split at the value of the top-level key "rows" and at
    // each of its elements, by brackets and strings alone; Qt then parses the rest of the job
    // and each row on its own, so every piece is still checked as JSON. Bytes not shaped so
    // are parsed whole, as before.
    struct RowSlices {
        qsizetype begin = 0; // the array, brackets included
        qsizetype end = 0;
        std::vector<std::pair<qsizetype, qsizetype>> rows; // each element
    };

    bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    qsizetype skipSpace(const QByteArray& bytes, qsizetype at)
    {
        while (at < bytes.size() && isJsonSpace(bytes[at]))
            ++at;
        return at;
    }

    // The end of the string that opens at at; -1 when it is not closed.
    qsizetype stringEnd(const QByteArray& bytes, qsizetype at)
    {
        for (++at; at < bytes.size(); ++at) {
            if (bytes[at] == '\\')
                ++at;
            else if (bytes[at] == '"')
                return at + 1;
        }
        return -1;
    }

    // The end of the value that starts at at, by its brackets and strings; -1 when it has none.
    qsizetype valueEnd(const QByteArray& bytes, qsizetype at)
    {
        if (at >= bytes.size())
            return -1;
        if (bytes[at] == '"')
            return stringEnd(bytes, at);
        if (bytes[at] != '{' && bytes[at] != '[') {
            while (at < bytes.size() && !isJsonSpace(bytes[at]) && bytes[at] != ',' && bytes[at] != ']'
                && bytes[at] != '}')
                ++at;
            return at;
        }
        qsizetype depth = 0;
        while (at < bytes.size()) {
            const char c = bytes[at];
            if (c == '"') {
                at = stringEnd(bytes, at);
                if (at < 0)
                    return -1;
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return at + 1;
            ++at;
        }
        return -1;
    }

    std::optional<RowSlices> sliceRows(const QByteArray& bytes)
    {
        qsizetype at = skipSpace(bytes, 0);
        if (at >= bytes.size() || bytes[at] != '{')
            return std::nullopt;
        at = skipSpace(bytes, at + 1);
        std::optional<RowSlices> found;
        for (;;) {
            const qsizetype keyEnd = at < bytes.size() && bytes[at] == '"' ? stringEnd(bytes, at) : -1;
            if (keyEnd < 0)
                return std::nullopt;
            const bool isRows = QByteArrayView(bytes).sliced(at, keyEnd - at) == "\"rows\"";
            at = skipSpace(bytes, keyEnd);
            if (at >= bytes.size() || bytes[at] != ':')
                return std::nullopt;
            const qsizetype value = skipSpace(bytes, at + 1);
            const qsizetype end = valueEnd(bytes, value);
            if (end < 0 || (isRows && (found || bytes[value] != '[')))
                return std::nullopt;
            if (isRows)
                found = RowSlices { value, end, {} };
            at = skipSpace(bytes, end);
            if (at < bytes.size() && bytes[at] == ',') {
                at = skipSpace(bytes, at + 1);
                continue;
            }
            if (at < bytes.size() && bytes[at] == '}')
                break;
            return std::nullopt;
        }
        if (!found || skipSpace(bytes, at + 1) != bytes.size())
            return std::nullopt;
        at = skipSpace(bytes, found->begin + 1);
        if (at == found->end - 1)
            return found; // no rows
        for (;;) {
            const qsizetype end = valueEnd(bytes, at);
            if (end < 0)
                return std::nullopt;
            found->rows.emplace_back(at, end);
            at = skipSpace(bytes, end);
            if (at < found->end - 1 && bytes[at] == ',') {
                at = skipSpace(bytes, at + 1);
                continue;
            }
            return at == found->end - 1 ? found : std::nullopt;
        }
    }

    // One row's JSON, parsed from its slice of the job's bytes.
    QJsonObject parsedRow(const QByteArray& bytes, const std::pair<qsizetype, qsizetype>& slice)
    {
        QJsonParseError error;
        const QJsonDocument row = QJsonDocument::fromJson(
            QByteArray::fromRawData(bytes.constData() + slice.first, slice.second - slice.first), &error);
        if (error.error != QJsonParseError::NoError || !row.isObject())
            throw Damaged {};
        return row.object();
    }

    // A path written relative (a job moved with its pictures, or written by hand) is taken
    // from the job file's folder, not from wherever the program was started.
    QString resolved(const QDir& base, const QString& path)
    {
        // With base /jobs/a, "../pics/1.jpg" becomes "/jobs/pics/1.jpg". An empty path stays
        // empty, because filePath() would turn it into the folder itself.
        return path.isEmpty() || !QDir::isRelativePath(path) ? path : QDir::cleanPath(base.filePath(path));
    }

    // Table rows and sorted lists each hold their own copy of a path, so both are resolved the
    // same way; otherwise one picture could carry two different paths.
    void resolvePaths(Job& job, const QString& jobFolder)
    {
        const QDir base(jobFolder);
        for (PictureRow& row : job.rows)
            row.setCell(PictureColumn::PATH, resolved(base, row.cell(PictureColumn::PATH)));
        for (const Orientation orientation : ORIENTATIONS)
            for (SortedRow& row : job.sorted.rows(orientation))
                row.path = resolved(base, row.path);
    }

} // namespace

QString saveJob(const Job& job, const QString& path)
{
    QJsonArray columns;
    for (const char* key : PictureColumn::KEYS)
        columns.append(QString::fromLatin1(key));
    QJsonArray rows;
    for (const PictureRow& row : job.rows) {
        QJsonObject object { { QStringLiteral("ticked"), row.isTicked() },
            { QStringLiteral("cells"), QJsonArray::fromStringList(row.cells()) } };
        QJsonArray corrected;
        for (int column = 0; column < PictureColumn::COUNT; ++column) {
            if (row.isCorrected(column))
                corrected.append(QString::fromLatin1(PictureColumn::KEYS[static_cast<std::size_t>(column)]));
        }
        if (!corrected.isEmpty())
            object.insert(QStringLiteral("corrected"), corrected);
        if (!row.printPlacement().isDefault())
            object.insert(QStringLiteral("placement"), placementObject(row.printPlacement()));
        rows.append(object);
    }
    QJsonObject sorted;
    QJsonObject captions;
    for (const Orientation orientation : ORIENTATIONS) {
        const auto index = static_cast<std::size_t>(orientation);
        const QString key = QString::fromLatin1(SORTED_KEYS[index]);
        sorted.insert(key, sortedArray(job.sorted.rows(orientation)));
        captions.insert(key, job.countCaptions[index]);
    }
    const QJsonObject root { { QStringLiteral("format"), FORMAT_NAME },
        { QStringLiteral("version"), VERSION }, { QStringLiteral("folder"), job.folder },
        { QStringLiteral("fileCount"), job.fileCount }, { QStringLiteral("total"), job.total },
        { QStringLiteral("columns"), columns }, { QStringLiteral("rows"), rows },
        { QStringLiteral("sorted"), sorted }, { QStringLiteral("countCaptions"), captions } };
    // Compact: indenting a row's cells would near treble the file, and a large job must stay
    // within what a job file may be (JOB_FILE_CAP).
    return writeWholeFile(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

int applyJobChoices(PictureListModel& pictures, const Job& job)
{
    // Paths are compared in the platform's own separators: on Windows a job written by hand
    // with "/" (or a relative path, resolved with "/") still finds the row a scan lists with
    // "\"; elsewhere a "\" is part of a name and stays as written.
    QHash<QString, const PictureRow*> byPath;
    for (const PictureRow& row : job.rows)
        byPath.insert(QDir::toNativeSeparators(row.cell(PictureColumn::PATH)), &row);
    int held = 0;
    for (int row = 0; row < pictures.rowCount(); ++row) {
        const PictureRow* saved
            = byPath.value(QDir::toNativeSeparators(pictures.cell(row, PictureColumn::PATH)), nullptr);
        if (saved == nullptr) {
            pictures.setTicked(row, false);
            continue;
        }
        ++held;
        pictures.setTicked(row, saved->isTicked());
        pictures.setCell(row, PictureColumn::QUANTITY, saved->cell(PictureColumn::QUANTITY));
        pictures.setPrintSize(row, saved->cell(PictureColumn::PRINT_SIZE));
        pictures.setPrintPlacement(row, saved->printPlacement());
    }
    return held;
}

JobLoad loadJob(const QString& path, const JobLoadOptions& options)
{
    BoundedRead read = readBoundedFile(path, JOB_FILE_CAP);
    // A FIFO, device or folder, or a file over the cap, is named as such; else it is unreadable.
    const bool named
        = read.status == BoundedRead::Status::NotRegular || read.status == BoundedRead::Status::TooLarge;
    if (!read.isRead())
        return { std::nullopt, named ? read.reason : OrderMessage::JOB_UNREADABLE };
    if (options.stop.stop_requested())
        return { std::nullopt, {}, true };
    return parseJob(std::move(read.bytes), QFileInfo(path).absolutePath(), options);
}

JobLoad parseJob(QByteArray bytes, const QString& jobFolder, const JobLoadOptions& options)
{
    std::optional<RowSlices> slices = sliceRows(bytes);
    QJsonParseError parseError;
    QJsonDocument document;
    if (slices) {
        document
            = QJsonDocument::fromJson(bytes.left(slices->begin) + "[]" + bytes.mid(slices->end), &parseError);
        // Read otherwise than the split assumed (a key spelt with escapes, say): parsed whole.
        const QJsonValue rest = document.object().value(u"rows");
        if (parseError.error != QJsonParseError::NoError || !rest.isArray() || !rest.toArray().isEmpty())
            slices.reset();
    }
    if (!slices) {
        document = QJsonDocument::fromJson(bytes, &parseError);
        bytes = {};
    }
    const bool isObject = document.isObject();
    QJsonObject root = document.object();
    // The document let go, the rows can be taken out of root without a copy.
    document = {};
    if (parseError.error != QJsonParseError::NoError || !isObject
        || root.value(u"format").toString() != FORMAT_NAME || !root.value(u"version").isDouble())
        return { std::nullopt, OrderMessage::JOB_DAMAGED };
    if (root.value(u"version").toDouble() > VERSION)
        return { std::nullopt, OrderMessage::JOB_TOO_NEW };
    try {
        if (options.stop.stop_requested())
            throw Stopped {};
        RowSource rows;
        QJsonArray array;
        if (slices) {
            rows = { static_cast<qsizetype>(slices->rows.size()), [&bytes, &slices](qsizetype index) {
                        return parsedRow(bytes, slices->rows[static_cast<std::size_t>(index)]);
                    } };
        } else {
            // Taken from the last, each row's JSON let go once it is a row.
            array = arrayOf(root.take(u"rows"));
            rows = { array.size(), [&array](qsizetype) {
                        const QJsonObject row = objectOf(std::as_const(array).last());
                        array.removeLast();
                        return row;
                    } };
        }
        Job job = readJob(root, rows, options);
        resolvePaths(job, jobFolder);
        return { std::move(job), {} };
    } catch (const Damaged&) {
        return { std::nullopt, OrderMessage::JOB_DAMAGED };
    } catch (const Stopped&) {
        return { std::nullopt, {}, true };
    }
}

} // namespace cmcheck
