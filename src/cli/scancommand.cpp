#include "catalogue/folderscan.h"
#include "catalogue/picturecolumns.h"
#include "clirunner.h"
#include "commands.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cmcheck {

namespace {

    const char* const SCAN_USAGE = "usage: cmcheck-cli scan DIR [--format tsv|csv|json]\n";

    enum class Format { Tsv, Csv, Json };

    struct ScanArguments {
        QString folder;
        Format format = Format::Tsv;
        QString error; // set when the arguments cannot be used
    };

    ScanArguments parseArguments(const QStringList& args)
    {
        ScanArguments parsed;
        bool optionsEnded = false;
        bool folderGiven = false;
        for (qsizetype i = 0; i < args.size() && parsed.error.isEmpty(); ++i) {
            const QString& arg = args[i];
            if (!optionsEnded && arg == u"--") {
                optionsEnded = true;
            } else if (!optionsEnded && (arg == u"--format" || arg.startsWith(u"--format="))) {
                QString value;
                if (arg == u"--format") {
                    if (i + 1 == args.size()) {
                        parsed.error = QStringLiteral("--format needs a value: tsv, csv or json");
                        break;
                    }
                    value = args[++i];
                } else {
                    value = arg.mid(QStringLiteral("--format=").size());
                }
                if (value == u"tsv")
                    parsed.format = Format::Tsv;
                else if (value == u"csv")
                    parsed.format = Format::Csv;
                else if (value == u"json")
                    parsed.format = Format::Json;
                else
                    parsed.error = QStringLiteral("unknown format '%1': use tsv, csv or json").arg(value);
            } else if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
                parsed.error = QStringLiteral("unknown option '%1'").arg(arg);
            } else if (folderGiven) {
                parsed.error = QStringLiteral("more than one folder given: '%1'").arg(arg);
            } else {
                parsed.folder = arg;
                folderGiven = true;
            }
        }
        if (parsed.error.isEmpty() && !folderGiven)
            parsed.error = QStringLiteral("no folder given");
        return parsed;
    }

    // Whether the stream writes straight to a terminal (progress is shown there only).
    bool writesToTerminal(const QTextStream& stream)
    {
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
            m_timer.start();
        }

        void show(const QString& text)
        {
            if (m_timer.elapsed() < PROGRESS_INTERVAL)
                return;
            m_timer.restart();
            m_err << '\r' << text.leftJustified(m_width) << Qt::flush;
            m_width = std::max(m_width, text.size());
        }

        void clear()
        {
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

    // Tab-separated: one line per row. Tabs and line breaks inside a cell would split it, so
    // they are written as spaces.
    QString tsvField(const QString& text)
    {
        const auto breaksRow = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; };
        if (std::none_of(text.cbegin(), text.cend(), breaksRow))
            return text;
        QString field = text;
        std::replace_if(field.begin(), field.end(), breaksRow, QChar(u' '));
        return field;
    }

    // RFC 4180: a field holding a comma, a quote or a line break is quoted, quotes doubled.
    QString csvField(const QString& text)
    {
        if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
            return text;
        QString quoted = text;
        quoted.replace(u'"', QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }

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

    void writeDelimited(const std::vector<PictureRow>& rows, QTextStream& out, Format format)
    {
        const bool csv = format == Format::Csv;
        const QChar delimiter = csv ? u',' : u'\t';
        const char* const lineEnd = csv ? "\r\n" : "\n";
        if (csv)
            out << QChar(0xFEFF); // UTF-8 byte order mark: spreadsheets then read the text as UTF-8
        for (int column = 0; column < PictureColumn::COUNT; ++column) {
            const QString caption = PictureColumn::CAPTIONS[static_cast<std::size_t>(column)].toString();
            out << (column == 0 ? QString() : QString(delimiter))
                << (csv ? csvField(caption) : tsvField(caption));
        }
        out << lineEnd;
        for (const PictureRow& row : rows) {
            for (int column = 0; column < PictureColumn::COUNT; ++column) {
                if (column > 0)
                    out << delimiter;
                out << (csv ? csvField(row.cell(column)) : tsvField(row.cell(column)));
            }
            out << lineEnd;
        }
    }

    void writeJson(const std::vector<PictureRow>& rows, QTextStream& out)
    {
        out << '[';
        for (std::size_t i = 0; i < rows.size(); ++i) {
            out << (i == 0 ? "\n  {" : ",\n  {");
            for (int column = 0; column < PictureColumn::COUNT; ++column) {
                out << (column == 0 ? "" : ", ") << '"'
                    << PictureColumn::KEYS[static_cast<std::size_t>(column)]
                    << "\": " << jsonString(rows[i].cell(column));
            }
            out << '}';
        }
        out << (rows.empty() ? "]\n" : "\n]\n");
    }

} // namespace

int runScanCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const ScanArguments parsed = parseArguments(args);
    if (!parsed.error.isEmpty()) {
        err << "cmcheck-cli scan: " << parsed.error << '\n' << SCAN_USAGE;
        return EXIT_USAGE;
    }
    if (!QFileInfo(parsed.folder).isDir()) {
        err << "cmcheck-cli scan: no such folder: " << parsed.folder << '\n';
        return EXIT_USAGE;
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
        if (!countWritten) {
            progress.clear();
            err << "files: " << total << '\n' << Qt::flush;
            countWritten = true;
        }
        if (showProgress)
            progress.show(QStringLiteral("probing: %1 of %2").arg(probed).arg(total));
    };
    const ScanResult result = scanFolder(parsed.folder, options);
    progress.clear();

    if (parsed.format == Format::Json)
        writeJson(result.rows, out);
    else
        writeDelimited(result.rows, out, parsed.format);
    out.flush();
    return EXIT_OK;
}

} // namespace cmcheck
