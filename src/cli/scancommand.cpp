/*
 * Lists the pictures of a folder as tsv, csv or json, with matching, pricing, readiness and
 * orientation on request. The size table is read first when one of the first three needs it, then
 * the folder is scanned with callbacks for progress. A plain tsv leaves through TsvBytesWriter row
 * by row during the scan; otherwise the rows are gathered in a PictureListModel, worked on there
 * and written at the end. Columns settles captions, keys and cells for the writers alike. The list
 * goes to out while counts, progress and the total go to err, and unreadable files fail the run
 * only after the list is written.
 */
#include "catalogue/folderscan.h"
#include "catalogue/picturecolumns.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/tickall.h"
#include "clirunner.h"
#include "commands.h"
#include "data/csvwriter.h"
#include "data/datadirectory.h"
#include "data/readinessoptions.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"
#include "matching/pricing.h"
#include "matching/readiness.h"
#include "matching/standardsizecheck.h"
#include "sorting/orientation.h"
#include "sorting/sortingmessages.h"
#include "tsvfield.h"
#include "writeunreadable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cmcheck {

namespace {

    const char* const SCAN_USAGE
        = "usage: cmcheck-cli scan DIR [--format tsv|csv|json] [--match] [--price-per-m2 P] [--orientation]\n"
          "                            [--tolerance-mm T] [--rotated] [--readiness] [--good-ppi N] "
          "[--min-ppi N]\n"
          "                            [--data-dir DIR]\n";

    enum class Format { Tsv, Csv, Json };

    constexpr CliOption FORMAT_OPTION { u"--format", u"a value: tsv, csv or json" };
    constexpr CliOption MATCH_OPTION { u"--match", {} };
    constexpr CliOption PRICE_OPTION = PRICE_PER_M2_OPTION;
    constexpr CliOption ORIENTATION_OPTION { u"--orientation", {} };
    constexpr CliOption TOLERANCE_OPTION { u"--tolerance-mm", u"a plain decimal number, such as 1.5" };
    constexpr CliOption ROTATED_OPTION { u"--rotated", {} };
    constexpr CliOption READINESS_OPTION { u"--readiness", {} };
    constexpr CliOption GOOD_PPI_OPTION { u"--good-ppi", u"a plain decimal number, such as 1.5" };
    constexpr CliOption MIN_PPI_OPTION { u"--min-ppi", u"a plain decimal number, such as 1.5" };
    constexpr std::array SCAN_OPTIONS { FORMAT_OPTION, MATCH_OPTION, PRICE_OPTION, ORIENTATION_OPTION,
        DATA_DIR_OPTION, TOLERANCE_OPTION, ROTATED_OPTION, READINESS_OPTION, GOOD_PPI_OPTION,
        MIN_PPI_OPTION };

    struct ScanArguments {
        QString folder;
        Format format = Format::Tsv;
        bool match = false; // column 10 from the size table
        std::optional<QString> pricePerSquareMetre; // column 11, every row ticked
        bool orientation = false; // an extra column: 横, 竖 or 方
        bool readiness = false; // the four print readiness columns
        // Matching and quality options given on the command line; the others come from
        // cmcheck.ini of the data folder.
        std::optional<double> toleranceMm;
        bool rotated = false;
        std::optional<double> goodPpi;
        std::optional<double> minPpi;
        QString error; // set when the arguments cannot be used
    };

    // The plain decimal value of a number option that was given; sets error when it is not one.
    std::optional<double> numberOption(const CommandLine& line, const CliOption& option, QString& error)
    {
        if (!line.has(option.name))
            return std::nullopt;
        const std::optional<double> value = readPlainDecimal(line.value(option.name));
        // An empty result comes back both for an option not given and for one that is not a
        // number; the error tells them apart. An earlier error is kept, so with --good-ppi x
        // --min-ppi y the message names --good-ppi.
        if (!value && error.isEmpty())
            error = QStringLiteral("%1 needs %2").arg(option.name, option.needs);
        return value;
    }

    ScanArguments readArguments(const CommandLine& line)
    {
        ScanArguments parsed;
        parsed.folder = folderOperand(line, parsed.error);
        const QString format = line.value(FORMAT_OPTION.name);
        if (format == u"csv")
            parsed.format = Format::Csv;
        else if (format == u"json")
            parsed.format = Format::Json;
        else if (!format.isEmpty() && format != u"tsv")
            parsed.error = QStringLiteral("unknown format '%1': use tsv, csv or json").arg(format);
        parsed.match = line.has(MATCH_OPTION.name);
        parsed.orientation = line.has(ORIENTATION_OPTION.name);
        parsed.readiness = line.has(READINESS_OPTION.name);
        parsed.rotated = line.has(ROTATED_OPTION.name);
        parsed.toleranceMm = numberOption(line, TOLERANCE_OPTION, parsed.error);
        parsed.goodPpi = numberOption(line, GOOD_PPI_OPTION, parsed.error);
        parsed.minPpi = numberOption(line, MIN_PPI_OPTION, parsed.error);
        parsed.pricePerSquareMetre = pricePerSquareMetreOption(line, parsed.error);
        return parsed;
    }

    // Whether the stream writes straight to a terminal (progress is shown there only).
    bool writesToTerminal(const QTextStream& stream)
    {
        // The cast gives null for a stream on a string or on a device that is no file, and
        // handle() is -1 for a file that is not open; none of these counts as a terminal.
        const auto* file = qobject_cast<const QFile*>(stream.device());
        if (file == nullptr || file->handle() < 0)
            return false;
#ifdef Q_OS_WIN
        return _isatty(file->handle()) != 0;
#else
        return isatty(file->handle()) != 0;
#endif
    }

    // One progress line on a terminal, rewritten in place at most every PROGRESS_INTERVAL ms.
    class ProgressLine {
    public:
        explicit ProgressLine(QTextStream& err)
            : m_err(err)
        {
            // Started here and not at the first show, so a scan that ends within 100 ms shows no
            // progress.
            m_timer.start();
        }

        void show(const QString& text)
        {
            // A text that comes too early is dropped, not kept; a later call brings newer figures.
            if (m_timer.elapsed() < PROGRESS_INTERVAL)
                return;
            m_timer.restart();
            // Padding to the widest text so far covers what the last one left: 15 characters after
            // 25 get 10 spaces. Without it the old tail would stay on the line.
            m_err << '\r' << text.leftJustified(m_width) << Qt::flush;
            m_width = std::max(m_width, text.size());
        }

        void clear()
        {
            // Writes nothing when no text was shown, so runScanCommand may call it without asking
            // whether err is a terminal.
            if (m_width > 0)
                m_err << '\r' << QString(m_width, u' ') << '\r' << Qt::flush;
            m_width = 0;
        }

    private:
        static constexpr qint64 PROGRESS_INTERVAL = 100;
        QTextStream& m_err;
        QElapsedTimer m_timer;
        qsizetype m_width = 0;
    };

    // Gives the text as a quoted JSON string. Quotes, backslashes and characters below 0x20 must
    // be escaped there; the rest goes in as it is, surrogate pairs included, since the loop copies
    // the UTF-16 units in turn.
    QString jsonString(const QString& text)
    {
        QString quoted;
        quoted.reserve(text.size() + 2);
        quoted += u'"';
        for (const QChar c : text) {
            if (c == u'"' || c == u'\\') {
                quoted += u'\\';
                quoted += c;
            } else if (c == u'\n') {
                quoted += QStringLiteral("\\n");
            } else if (c == u'\r') {
                quoted += QStringLiteral("\\r");
            } else if (c == u'\t') {
                quoted += QStringLiteral("\\t");
            } else if (c.unicode() < 0x20) {
                quoted += QStringLiteral("\\u%1").arg(static_cast<uint>(c.unicode()), 4, 16, QChar(u'0'));
            } else {
                quoted += c;
            }
        }
        quoted += u'"';
        return quoted;
    }

    // The columns written: the list's first twelve, its readiness columns and the orientation
    // when asked for.
    struct Columns {
        QStringList captions;
        // Runs alongside captions: the same index names the same column, and writeJson pairs keys
        // with the cells of cellsOf by it.
        QStringList keys;
        int listColumns = PictureColumn::BASIC_COUNT;
        bool orientation = false;
    };

    Columns columnsFor(bool readiness, bool orientation)
    {
        Columns columns;
        // SUGGESTED_SIZE is the index of the last column taken, so one more makes it a count.
        columns.listColumns = readiness ? PictureColumn::SUGGESTED_SIZE + 1 : PictureColumn::BASIC_COUNT;
        for (int column = 0; column < columns.listColumns; ++column) {
            columns.captions << PictureColumn::CAPTIONS[static_cast<std::size_t>(column)].toString();
            columns.keys << QString::fromLatin1(PictureColumn::KEYS[static_cast<std::size_t>(column)]);
        }
        // Put last, where cellsOf and TsvBytesWriter put the cell; moving it in one of the three
        // would shift captions against values.
        if (orientation) {
            columns.captions << QStringLiteral("方向");
            columns.keys << QStringLiteral("orientation");
        }
        columns.orientation = orientation;
        return columns;
    }

    QStringList cellsOf(const PictureRow& row, const Columns& columns)
    {
        QStringList cells = row.cells().mid(0, columns.listColumns);
        if (columns.orientation) {
            cells << SortingMessage::orientationWord(
                orientationOf(cells[PictureColumn::WIDTH_PX], cells[PictureColumn::HEIGHT_PX]));
        }
        return cells;
    }

    // Goes through the stream's own encoding, so it also serves a stream that writesTsvBytes turns
    // down.
    void writeTsv(const PictureListModel& pictures, const Columns& columns, QTextStream& out)
    {
        const auto writeLine = [&out](const QStringList& fields) {
            for (qsizetype i = 0; i < fields.size(); ++i)
                out << (i > 0 ? "\t" : "") << tsvField(fields[i]);
            out << '\n';
        };
        writeLine(columns.captions);
        for (int row = 0; row < pictures.rowCount(); ++row)
            writeLine(cellsOf(pictures.row(row), columns));
    }

    // The same lines as writeTsv, each row's cells copied as the row holds them (UTF-8) straight
    // to the stream's device in large writes: a scan of thousands of files otherwise spends a
    // good part of its time making texts of every cell and encoding them again. Rows may come
    // while the scan goes on. A failed write fails the stream, as writing through it would.
    class TsvBytesWriter {
    public:
        TsvBytesWriter(const Columns& columns, QTextStream& out)
            : m_columns(columns)
            , m_out(out)
        {
            // The writer goes round the stream to its device; text still held by the stream would
            // otherwise come out after the rows.
            out.flush();
            m_device = out.device();
            // The buffer is written once it reaches 65536 bytes, after a whole row. The 4096 on
            // top make room for the row that passes the limit: 65500 bytes plus a row of 200 make
            // 65700 with no new allocation.
            m_buffer.reserve(WRITE_BYTES + 4096);
            // The captions wait in the buffer from the start, so a folder with no rows still gets
            // its heading line at finish.
            for (qsizetype i = 0; i < columns.captions.size(); ++i) {
                if (i > 0)
                    m_buffer += '\t';
                field(columns.captions[i].toStdString());
            }
            m_buffer += '\n';
        }

        // Must give the columns of cellsOf in the same order, as both stand under the captions of
        // columnsFor.
        void row(const PictureRow& row)
        {
            for (int column = 0; column < m_columns.listColumns; ++column) {
                if (column > 0)
                    m_buffer += '\t';
                field(row.cellUtf8(column));
            }
            if (m_columns.orientation) {
                m_buffer += '\t';
                field(SortingMessage::orientationWord(
                    orientationOf(row.cell(PictureColumn::WIDTH_PX), row.cell(PictureColumn::HEIGHT_PX)))
                          .toStdString());
            }
            m_buffer += '\n';
            if (m_buffer.size() >= WRITE_BYTES)
                write();
        }

        // Has to be called after the last row: the class has no destructor that writes, so up to
        // 64 KB of rows would be lost.
        void finish()
        {
            write();
            // A file buffers what it is given: a full disk shows only when it writes it out.
            if (auto* const file = qobject_cast<QFileDevice*>(m_device); file != nullptr && !file->flush())
                m_failed = true;
            if (m_failed)
                m_out.setStatus(QTextStream::WriteFailed);
        }

    private:
        static constexpr std::size_t WRITE_BYTES = 64 * 1024;

        void write()
        {
            const auto size = static_cast<qint64>(m_buffer.size());
            // A short write counts as failed. After the first failure nothing more is written, so
            // the output may end early but has no gap in its middle.
            if (!m_failed && size > 0 && m_device->write(m_buffer.data(), size) != size)
                m_failed = true;
            // Emptied after a failure as well, so the buffer does not grow through the rest of a
            // long scan.
            m_buffer.clear();
        }

        // As tsvField: tabs and line breaks inside a field are written as spaces.
        void field(std::string_view text)
        {
            // Marks where this field begins, as the replacing must leave alone the tabs and line
            // ends already in the buffer. Going byte by byte is right for UTF-8, whose multi-byte
            // characters have no byte below 0x80.
            const std::size_t at = m_buffer.size();
            m_buffer.append(text);
            std::replace_if(
                m_buffer.begin() + static_cast<std::ptrdiff_t>(at), m_buffer.end(),
                [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
        }

        // Kept by reference, so the columns and the stream must outlive the writer; runScanCommand
        // declares columns before streamed.
        const Columns& m_columns;
        QTextStream& m_out;
        QIODevice* m_device = nullptr;
        std::string m_buffer;
        bool m_failed = false;
    };

    // Whether the tsv can be written as bytes (TsvBytesWriter): UTF-8 without a byte order mark.
    bool writesTsvBytes(const QTextStream& out)
    {
        // TsvBytesWriter uses the device without a null test, so this has to hold before one is
        // made. A stream on a string has no device.
        return out.device() != nullptr && out.encoding() == QStringConverter::Utf8
            && !out.generateByteOrderMark();
    }

    void writeTsvBytes(const PictureListModel& pictures, const Columns& columns, QTextStream& out)
    {
        TsvBytesWriter writer(columns, out);
        for (int index = 0; index < pictures.rowCount(); ++index)
            writer.row(pictures.row(index));
        writer.finish();
    }

    void writeCsv(const PictureListModel& pictures, const Columns& columns, QTextStream& out)
    {
        CsvWriter csv(out);
        csv.writeRecord(columns.captions);
        for (int row = 0; row < pictures.rowCount(); ++row)
            csv.writeRecord(cellsOf(pictures.row(row), columns));
    }

    // One object for each row, keyed by columns.keys. Numbers are written as strings too, since
    // the cells are texts; with no rows the output is [].
    void writeJson(const PictureListModel& pictures, const Columns& columns, QTextStream& out)
    {
        out << '[';
        for (int row = 0; row < pictures.rowCount(); ++row) {
            out << (row == 0 ? "\n  {" : ",\n  {");
            const QStringList cells = cellsOf(pictures.row(row), columns);
            for (qsizetype column = 0; column < cells.size(); ++column)
                out << (column == 0 ? "" : ", ") << '"' << columns.keys[column]
                    << "\": " << jsonString(cells[column]);
            out << '}';
        }
        out << (pictures.rowCount() == 0 ? "]\n" : "\n]\n");
    }

    int runScanCommand(const CommandLine& line, const CliContext& cli)
    {
        QTextStream& out = cli.out;
        QTextStream& err = cli.err;
        const ScanArguments parsed = readArguments(line);
        if (!parsed.error.isEmpty())
            return cli.usageError(parsed.error);
        if (!QFileInfo(parsed.folder).isDir()) {
            cli.complain(QStringLiteral("no such folder: %1").arg(parsed.folder));
            return EXIT_USAGE;
        }

        // The size list is read, as the window reads it at start, before any picture is.
        SizeListModel sizes;
        // --price-per-m2 turns matching on by itself, so it fills column 10 even without --match.
        const bool match = parsed.match || parsed.pricePerSquareMetre.has_value();
        ReadinessOptions readiness;
        if (match || parsed.readiness) {
            // Only read: a data folder without a size table stays as it is.
            const QString dataDir = dataDirOf(line, cli);
            SizeTableEditor editor(sizes, dataDir);
            const EditOutcome outcome = editor.load();
            if (!outcome.ok)
                return finishDataCommand(outcome, out, err);
            // A missing size table is only said; the scan goes on.
            if (!editor.hasSizeTable())
                cli.complain(noSizeTable(editor.dataDir()));
            readiness = loadReadinessOptions(dataDir);
            // value_or keeps the stored figure where no option was given: --min-ppi 120 alone
            // changes minPpi and leaves the rest.
            readiness.toleranceMm = parsed.toleranceMm.value_or(readiness.toleranceMm);
            // The switch can turn this on but not off: a stored true holds without --rotated.
            readiness.rotated = parsed.rotated || readiness.rotated;
            readiness.goodPpi = parsed.goodPpi.value_or(readiness.goodPpi);
            readiness.minPpi = parsed.minPpi.value_or(readiness.minPpi);
        }

        err << "folder: " << folderPathWithSeparator(parsed.folder) << '\n' << Qt::flush;
        // The count follows the walk; progress is shown only to a person watching a terminal.
        const bool showProgress = writesToTerminal(err);
        ProgressLine progress(err);
        bool countWritten = false;
        ScanOptions options;
        options.folderEntered = [&](qsizetype found) {
            if (showProgress)
                progress.show(QStringLiteral("walking: %1 files found").arg(found));
        };
        options.filesProbed = [&](qsizetype probed, qsizetype total) {
            // The total is known with the first call here. The walking text is wiped before the
            // count is written, else the two would mix on one line.
            if (!countWritten) {
                progress.clear();
                err << "files: " << total << '\n' << Qt::flush;
                countWritten = true;
            }
            if (showProgress)
                progress.show(QStringLiteral("probing: %1 of %2").arg(probed).arg(total));
        };
        const Columns columns = columnsFor(parsed.readiness, parsed.orientation);
        // A plain list is written as the rows come, in walk order; the others need every row
        // (matched, priced) first.
        std::optional<TsvBytesWriter> streamed;
        // Orientation does not rule this out, as it comes from the row's own width and height.
        if (parsed.format == Format::Tsv && !match && !parsed.readiness && writesTsvBytes(out)) {
            streamed.emplace(columns, out);
            options.rowsProbed = [&](std::span<PictureRow> rows) {
                for (const PictureRow& row : rows)
                    streamed->row(row);
            };
        }
        ScanResult result = scanFolder(parsed.folder, options);
        progress.clear();
        if (streamed) {
            // The rows are already out, so no list model is filled in this case; finish sends what
            // is still in the buffer before the unreadable files are named.
            streamed->finish();
            out.flush();
            writeUnreadable(cli, result.unreadable);
            return result.unreadable.empty() ? EXIT_OK : EXIT_FAILED;
        }

        PictureListModel pictures;
        pictures.appendRows(std::move(result.rows));
        if (match)
            matchStandardSizes(pictures, sizes, readiness);
        if (parsed.readiness)
            refreshReadiness(pictures, sizes.entries(), readiness);
        std::optional<CostResult> cost;
        if (parsed.pricePerSquareMetre) {
            // Pricing goes by the ticked rows, so they are ticked first. The total is kept in cost
            // and said once the list is out.
            tickAll(pictures, true);
            cost = priceSelected(pictures, sizes, *parsed.pricePerSquareMetre);
        }

        // Tsv comes this far when matching or readiness was asked for, or when the stream cannot
        // take bytes.
        if (parsed.format == Format::Json)
            writeJson(pictures, columns, out);
        else if (parsed.format == Format::Csv)
            writeCsv(pictures, columns, out);
        else if (writesTsvBytes(out))
            writeTsvBytes(pictures, columns, out);
        else
            writeTsv(pictures, columns, out);
        // Sent on before the total and the complaints, so that on a shared terminal the list comes
        // first.
        out.flush();
        if (cost)
            err << "total: " << cost->totalText << '\n';
        // The output holds every file that could be listed; what could not be read fails the run.
        writeUnreadable(cli, result.unreadable);
        return result.unreadable.empty() ? EXIT_OK : EXIT_FAILED;
    }

} // namespace

const CliCommand SCAN_COMMAND { u"scan", SCAN_USAGE, SCAN_OPTIONS, runScanCommand };

} // namespace cmcheck
