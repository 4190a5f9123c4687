#include "catalogue/folderscan.h"
#include "catalogue/picturelistmodel.h"
#include "clirunner.h"
#include "commands.h"
#include "sorting/copytofolder.h"
#include "sorting/orientationsort.h"
#include "sorting/sortingmessages.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace cmcheck {

namespace {

    const char* const SORT_USAGE
        = "usage: cmcheck-cli sort DIR [--landscape-to A] [--portrait-to B] [--square-to C]\n";

    struct SortArguments {
        QString folder;
        std::array<QString, ORIENTATIONS.size()> destinations; // by Orientation; empty: not copied
        QString error; // set when the arguments cannot be used
    };

    QString optionName(Orientation orientation)
    {
        switch (orientation) {
        case Orientation::Landscape:
            return QStringLiteral("--landscape-to");
        case Orientation::Portrait:
            return QStringLiteral("--portrait-to");
        case Orientation::Square:
            break;
        }
        return QStringLiteral("--square-to");
    }

    // The destination option that arg gives, with its value; false when arg is none of them.
    bool takeDestination(const QStringList& args, qsizetype& i, SortArguments& parsed)
    {
        const QString& arg = args[i];
        for (const Orientation orientation : ORIENTATIONS) {
            const QString name = optionName(orientation);
            QString value;
            if (arg == name) {
                if (i + 1 < args.size())
                    value = args[++i];
            } else if (arg.startsWith(name + u'=')) {
                value = arg.mid(name.size() + 1);
            } else {
                continue;
            }
            if (value.isEmpty())
                parsed.error = QStringLiteral("%1 needs a folder").arg(name);
            parsed.destinations[static_cast<std::size_t>(orientation)] = value;
            return true;
        }
        return false;
    }

    SortArguments parseArguments(const QStringList& args)
    {
        SortArguments parsed;
        bool optionsEnded = false;
        bool folderGiven = false;
        for (qsizetype i = 0; i < args.size() && parsed.error.isEmpty(); ++i) {
            const QString& arg = args[i];
            if (!optionsEnded && arg == u"--") {
                optionsEnded = true;
            } else if (!optionsEnded && takeDestination(args, i, parsed)) {
                continue;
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
        if (parsed.error.isEmpty()
            && std::all_of(parsed.destinations.cbegin(), parsed.destinations.cend(),
                [](const QString& destination) { return destination.isEmpty(); }))
            parsed.error
                = QStringLiteral("no destination given: use --landscape-to, --portrait-to or --square-to");
        return parsed;
    }

} // namespace

int runSortCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const SortArguments parsed = parseArguments(args);
    if (!parsed.error.isEmpty()) {
        err << "cmcheck-cli sort: " << parsed.error << '\n' << SORT_USAGE;
        return EXIT_USAGE;
    }
    // Every folder is checked before anything is copied; the copy itself creates none.
    QStringList missing { parsed.folder };
    for (const QString& destination : parsed.destinations) {
        if (!destination.isEmpty())
            missing << destination;
    }
    for (const QString& folder : missing) {
        if (!QFileInfo(folder).isDir()) {
            err << "cmcheck-cli sort: no such folder: " << folder << '\n';
            return EXIT_USAGE;
        }
    }

    ScanResult scanned = scanFolder(parsed.folder);
    err << "folder: " << scanned.folder << '\n' << "files: " << scanned.fileCount << '\n';
    PictureListModel pictures;
    pictures.appendRows(std::move(scanned.rows));
    if (pictures.rowCount() == 0) {
        err << SortingMessage::NO_PICTURES << '\n';
        return EXIT_FAILED;
    }

    const OrientationSort sorted = sortByOrientation(pictures);
    for (const Orientation orientation : ORIENTATIONS) {
        out << SortingMessage::countCaption(
            orientation, static_cast<qsizetype>(sorted.rows(orientation).size()))
            << '\n';
    }
    bool allCopied = true;
    for (const Orientation orientation : ORIENTATIONS) {
        const QString& destination = parsed.destinations[static_cast<std::size_t>(orientation)];
        if (destination.isEmpty())
            continue;
        const CopyReport report = copyToFolder(sorted.rows(orientation), destination);
        // Where each list went, then what the window would say about it.
        out << SortingMessage::orientationWord(orientation) << " → " << copyFolderPath(destination) << '\n';
        (report.allCopied() ? out : err) << report.message() << '\n';
        out.flush();
        allCopied = allCopied && report.allCopied();
    }
    return allCopied ? EXIT_OK : EXIT_FAILED;
}

} // namespace cmcheck
