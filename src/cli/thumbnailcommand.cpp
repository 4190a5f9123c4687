/*
 * Writes a PNG thumbnail for each picture named, into a directory that must already exist. The
 * drawing is left to a function that installThumbnailWriter stores in installedWriter; without it
 * the command fails before handling a file. runThumbnailCommand checks the arguments, then calls
 * the writer file by file, printing written paths to out and the rest to err. One failure does not
 * stop the others, but makes the exit code EXIT_FAILED.
 */
#include "thumbnailcommand.h"

#include "clirunner.h"
#include "commands.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace cmcheck {

namespace {

    ThumbnailWriter installedWriter = nullptr;

    constexpr CliOption OUTPUT_DIR_OPTION { u"--output-dir", u"a directory" };
    // The range in this text is repeated in the --size error and must agree with the bounds tested
    // in runThumbnailCommand.
    constexpr CliOption SIZE_OPTION { u"--size", u"the longest side in pixels, 16 to 4096" };
    constexpr int DEFAULT_SIZE = 256;

    int runThumbnailCommand(const CommandLine& line, const CliContext& cli)
    {
        if (line.operands.isEmpty())
            return cli.usageError(QStringLiteral("name at least one picture"));
        if (!line.has(OUTPUT_DIR_OPTION.name))
            return cli.usageError(QStringLiteral("--output-dir is required"));
        int size = DEFAULT_SIZE;
        if (line.has(SIZE_OPTION.name)) {
            bool isNumber = false;
            size = line.value(SIZE_OPTION.name).toInt(&isNumber);
            // Both ends are allowed: 16 and 4096 pass, while 15, 4097 and "abc" are refused.
            if (!isNumber || size < 16 || size > 4096)
                return cli.usageError(QStringLiteral("--size needs %1").arg(SIZE_OPTION.needs));
        }
        const QString outputDir = line.value(OUTPUT_DIR_OPTION.name);
        if (!QFileInfo(outputDir).isDir()) {
            cli.complain(QStringLiteral("%1 is not a directory").arg(QDir::toNativeSeparators(outputDir)));
            return EXIT_FAILED;
        }
        if (installedWriter == nullptr) {
            cli.complain(QStringLiteral("thumbnails need the program's graphics start-up"));
            return EXIT_FAILED;
        }
        int failed = 0;
        for (const QString& file : line.operands) {
            // The file's whole name and ".png": a.jpg and a.png give two thumbnails.
            const QString output
                = QDir(outputDir).filePath(QFileInfo(file).fileName() + QStringLiteral(".png"));
            const QString shownFile = QDir::toNativeSeparators(file);
            // exists follows links and is false for a link whose target is gone, so isSymLink
            // catches that case. Two inputs with the same file name also meet here: x/a.jpg and
            // y/a.jpg both map to a.jpg.png, so once the first is written the second is refused.
            if (QFileInfo::exists(output) || QFileInfo(output).isSymLink()) {
                cli.err << shownFile << "：" << QDir::toNativeSeparators(output) << " 已存在，未覆盖\n";
                ++failed;
                continue;
            }
            QString error;
            // In this switch, continue moves on to the next file and skips the failure count,
            // while break only leaves the switch and so reaches ++failed.
            switch (installedWriter(file, output, size, error)) {
            case ThumbnailResult::Written:
                cli.out << QDir::toNativeSeparators(output) << '\n';
                continue;
            case ThumbnailResult::Unreadable:
                cli.err << shownFile << "：无法预览\n";
                break;
            case ThumbnailResult::TooLarge:
                cli.err << shownFile << "：图片过大，无法预览\n";
                break;
            case ThumbnailResult::NotWritten:
                cli.err << shownFile << "：" << QDir::toNativeSeparators(output) << " 未写入（" << error
                        << "）\n";
                break;
            }
            ++failed;
        }
        return failed == 0 ? EXIT_OK : EXIT_FAILED;
    }

    constexpr std::array THUMBNAIL_OPTIONS { OUTPUT_DIR_OPTION, SIZE_OPTION };

} // namespace

void installThumbnailWriter(ThumbnailWriter writer) { installedWriter = writer; }

const CliCommand THUMBNAIL_COMMAND { u"thumbnail",
    "usage: cmcheck-cli thumbnail FILE... --output-dir DIR [--size N]\n", THUMBNAIL_OPTIONS,
    runThumbnailCommand };

} // namespace cmcheck
