/*
 * Sorts the pictures of a folder by orientation and copies each group into the folder given for
 * it, or hands the work to runSortBySize when a copy by size is asked for. readArguments turns the
 * command line into SortArguments; runSortCommand then checks the folders, scans, prints the
 * counts and copies. Counts and completed copies go to out, the scan's summary and the failures to
 * err. A failed copy or an unreadable file does not stop the run, but either one makes it end with
 * EXIT_FAILED.
 */
#include "catalogue/collectfiles.h"
#include "catalogue/folderscan.h"
#include "catalogue/picturelistmodel.h"
#include "clirunner.h"
#include "commands.h"
#include "sorting/copytofolder.h"
#include "sorting/orientationsort.h"
#include "sorting/sortingmessages.h"
#include "writeunreadable.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace cmcheck {

namespace {

    const char* const SORT_USAGE
        = "usage: cmcheck-cli sort DIR [--landscape-to A] [--portrait-to B] [--square-to C]\n"
          "usage: cmcheck-cli sort DIR --by-size-to DEST [--job FILE] [--data-dir DIR]\n";

    // The destination option of each orientation, by Orientation, then the copy by size.
    constexpr CliOption BY_SIZE_OPTION { u"--by-size-to", u"a folder" };
    // The first three entries must keep the order of Orientation's values, because readArguments
    // uses the value as an index both here and in destinations. Swapping two would send one
    // orientation's pictures to the folder meant for another.
    constexpr std::array SORT_OPTIONS {
        CliOption { u"--landscape-to", u"a folder" },
        CliOption { u"--portrait-to", u"a folder" },
        CliOption { u"--square-to", u"a folder" },
        BY_SIZE_OPTION,
        JOB_OPTION,
        DATA_DIR_OPTION,
    };

    struct SortArguments {
        QString folder;
        std::array<QString, ORIENTATIONS.size()> destinations; // by Orientation; empty: not copied
        QString error; // set when the arguments cannot be used
    };

    // Leaves the first problem found in error: the later checks run only while it is empty, so a
    // bad folder operand is reported ahead of a bad mix of options.
    SortArguments readArguments(const CommandLine& line)
    {
        SortArguments parsed;
        parsed.folder = folderOperand(line, parsed.error);
        for (const Orientation orientation : ORIENTATIONS) {
            const auto index = static_cast<std::size_t>(orientation);
            parsed.destinations[index] = line.value(SORT_OPTIONS[index].name);
        }
        const bool byOrientation = std::any_of(parsed.destinations.cbegin(), parsed.destinations.cend(),
            [](const QString& destination) { return !destination.isEmpty(); });
        // Judged by presence, while an orientation's option counts only when its value is not
        // empty.
        const bool bySize = line.has(BY_SIZE_OPTION.name);
        if (parsed.error.isEmpty() && byOrientation && bySize)
            parsed.error = QStringLiteral("--by-size-to cannot go with an orientation's folder");
        if (parsed.error.isEmpty() && !byOrientation && !bySize)
            parsed.error = QStringLiteral(
                "no destination given: use --landscape-to, --portrait-to, --square-to or --by-size-to");
        return parsed;
    }

    int runSortCommand(const CommandLine& line, const CliContext& cli)
    {
        QTextStream& out = cli.out;
        QTextStream& err = cli.err;
        const SortArguments parsed = readArguments(line);
        if (!parsed.error.isEmpty())
            return cli.usageError(parsed.error);
        // Branches off before the folder checks below, so those cover the copy by orientation
        // only.
        if (line.has(BY_SIZE_OPTION.name))
            return runSortBySize(line, cli, parsed.folder, line.value(BY_SIZE_OPTION.name));
        // Every folder is checked before anything is copied; the copy itself creates none.
        QStringList missing { parsed.folder };
        // Despite its name, missing lists every folder to check, the source first and then the
        // destinations that were given. The loop after this one stops at the first that is not a
        // folder.
        for (const QString& destination : parsed.destinations) {
            if (!destination.isEmpty())
                missing << destination;
        }
        for (const QString& folder : missing) {
            if (!QFileInfo(folder).isDir()) {
                cli.complain(QStringLiteral("no such folder: %1").arg(folder));
                return EXIT_USAGE;
            }
        }

        // Not const, because its rows are moved into the model below; fileCount and unreadable are
        // separate members and stay usable afterwards.
        ScanResult scanned = scanFolder(parsed.folder);
        err << "folder: " << scanned.folder << '\n' << "files: " << scanned.fileCount << '\n';
        PictureListModel pictures;
        pictures.appendRows(std::move(scanned.rows));
        // Nothing to sort counts as a failure, even when every file could be read. Unreadable
        // entries are still named, as they may be the reason.
        if (pictures.rowCount() == 0) {
            err << SortingMessage::NO_PICTURES << '\n';
            writeUnreadable(cli, scanned.unreadable);
            return EXIT_FAILED;
        }

        const OrientationSort sorted = sortByOrientation(pictures);
        // Counts are printed for every orientation, including those with no destination or no
        // pictures.
        for (const Orientation orientation : ORIENTATIONS) {
            out << SortingMessage::countCaption(
                orientation, static_cast<qsizetype>(sorted.rows(orientation).size()))
                << '\n';
        }
        // Files left out as not being pictures are only mentioned; they do not change the exit
        // code.
        if (sorted.notPictures > 0)
            err << SortingMessage::notPicturesLeftOut(sorted.notPictures) << '\n';
        bool allCopied = true;
        for (const Orientation orientation : ORIENTATIONS) {
            const QString& destination = parsed.destinations[static_cast<std::size_t>(orientation)];
            if (destination.isEmpty())
                continue;
            const CopyReport report = copyToFolder(sorted.rows(orientation), destination);
            // Where each list went, then what the window would say about it.
            out << SortingMessage::orientationWord(orientation) << " → "
                << folderPathWithSeparator(destination) << '\n';
            (report.allCopied() ? out : err) << report.message() << '\n';
            // Flushed per folder, so the lines of a finished copy are out before the next copy
            // starts.
            out.flush();
            // Once false it stays false, yet the loop goes on to the remaining orientations.
            allCopied = allCopied && report.allCopied();
        }
        // Sorted and copied as far as it went; what the scan could not read is named, and fails it.
        writeUnreadable(cli, scanned.unreadable);
        return allCopied && scanned.unreadable.empty() ? EXIT_OK : EXIT_FAILED;
    }

} // namespace

const CliCommand SORT_COMMAND { u"sort", SORT_USAGE, SORT_OPTIONS, runSortCommand };

} // namespace cmcheck
