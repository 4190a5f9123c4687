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

    SortArguments parseArguments(const QStringList& args)
    {
        SortArguments parsed;
        // A destination option, with its value; false for any other option.
        const auto readDestination = [&parsed](const QStringList& arguments, qsizetype& i, QString& error) {
            for (const Orientation orientation : ORIENTATIONS) {
                const QString name = optionName(orientation);
                if (!isOption(arguments[i], name))
                    continue;
                const QString value = optionValue(arguments, i, name).value_or(QString());
                if (value.isEmpty())
                    error = QStringLiteral("%1 needs a folder").arg(name);
                parsed.destinations[static_cast<std::size_t>(orientation)] = value;
                return true;
            }
            return false;
        };
        const FolderCommandLine line = parseFolderCommandLine(args, readDestination);
        parsed.folder = line.folder;
        parsed.error = line.error;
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
