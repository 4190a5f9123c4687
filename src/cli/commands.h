#pragma once

#include "commandline.h"

#include <QTextStream>

#include <optional>

namespace cmcheck {

struct EditOutcome;
class PictureListModel;
struct PriceBook;

// The commands of cmcheck-cli, each defined beside what runs it; clirunner.cpp lists them.

// `probe FILE...`: one tab-separated line per file.
extern const CliCommand PROBE_COMMAND;

// `scan DIR [--format tsv|csv|json] [--match] [--price-per-m2 P] [--orientation] [--data-dir DIR]
// [--tolerance-mm T] [--rotated] [--readiness] [--good-ppi N] [--min-ppi N]`: one row per file of
// the folder tree, in scan order; optionally with the standard-size check (with the matching
// options of cmcheck.ini unless given), the cost of every row, the print readiness columns and
// each picture's orientation.
extern const CliCommand SCAN_COMMAND;

// `sort DIR [--landscape-to A] [--portrait-to B] [--square-to C]`: sorts the pictures of the
// folder tree by orientation and copies each asked-for orientation into its folder.
// `sort DIR --by-size-to DEST [--job FILE] [--data-dir DIR]`: copies them into one folder per
// print size instead.
extern const CliCommand SORT_COMMAND;

// `quote DIR --output FILE [--format pdf|xlsx|csv] [--customer NAME] [--price-per-m2 P]
// [--job FILE] [--allow-zero] [--data-dir DIR]`: the window's quote of every picture of the
// folder tree, each ticked with one print (or as the job says), matched and priced from the size
// table as it is; the format from --format, else from the file's extension. Lines at 0.00 need
// --allow-zero. A PDF needs a QGuiApplication.
extern const CliCommand QUOTE_COMMAND;

// `list DIR --output FILE.xlsx|FILE.csv [--format xlsx|csv] [--price-per-m2 P] [--data-dir DIR]`:
// the picture list, matched and priced, with every column.
extern const CliCommand LIST_COMMAND;

// `prepare DIR --to DEST [--size NAME | --suggested] [--ppi N] [--quality Q] [--fit crop|pad]
// [--job FILE] [--allow-blurry] [--data-dir DIR]`: every ticked picture with a print size as a
// lab-ready JPEG at that size's pixels in DEST/<size name>/, with the order list, each file
// proven by the probe. In cmcheck_cli_prepare, which cmcheck-quote links and installs
// (installCommand): cmcheck-cli starts without the print files' libraries.
extern const CliCommand PREPARE_COMMAND;

// The folder's pictures as the window holds them after 检查对应尺寸名称, 全部选中 and
// 计算选中图片成本: every row ticked, matched and priced at --price-per-m2, else at the stored
// price; with --job, ticked, counted and printed as the job says. The book the order is priced
// from goes into book when given. An exit code when that could not be done (said on err).
[[nodiscard]] std::optional<int> loadPriced(const CommandLine& line, const CliContext& cli,
    const QString& folder, PictureListModel& pictures, PriceBook* book = nullptr);

// Whether pictures of folder may be written into folders by size in destination: both must be
// folders, and destination not inside folder. An exit code when not (said on err).
[[nodiscard]] std::optional<int> refuseSizeDestination(
    const CliContext& cli, const QString& folder, const QString& destination);

// The copy of `sort --by-size-to`: every picture of folder, matched, priced and ticked, into
// one folder per size under destination, with the order list 订单清单.csv.
[[nodiscard]] int runSortBySize(
    const CommandLine& line, const CliContext& cli, const QString& folder, const QString& destination);

// `sizes list|add|modify|delete|import|preset ... [--data-dir DIR]`: the size table, edited as the
// window edits it.
extern const CliCommand SIZES_COMMAND;

// `price [VALUE] [--data-dir DIR]`: prints or stores the price per square metre.
extern const CliCommand PRICE_COMMAND;

// `thumbnail FILE... --output-dir DIR [--size N]`: each file's thumbnail as the window shows it,
// as DIR/<file name>.png; never overwrites. Needs the writer cmcheck-quote installs
// (thumbnailcommand.h).
extern const CliCommand THUMBNAIL_COMMAND;

// The option every command on the data files takes.
inline constexpr CliOption DATA_DIR_OPTION { u"--data-dir", u"a directory" };

// The saved job whose ticks, quantities and print sizes quote and sort --by-size-to take.
inline constexpr CliOption JOB_OPTION { u"--job", u"a job file" };

// The price per square metre that scan, quote and list may be given.
inline constexpr CliOption PRICE_PER_M2_OPTION { u"--price-per-m2", u"a price" };

// The value of --price-per-m2 when given, in ASCII digits; sets error (naming the text) when it
// is not a plain decimal number of at least 0, as the window's price box requires.
[[nodiscard]] std::optional<QString> pricePerSquareMetreOption(const CommandLine& line, QString& error);

// The data folder a command works on: --data-dir, or where the window keeps its data.
[[nodiscard]] QString dataDirOf(const CommandLine& line, const CliContext& cli);

// The one folder a command works on: its only operand. Sets error when there is none or more.
[[nodiscard]] QString folderOperand(const CommandLine& line, QString& error);

// Says that a data folder holds no size table, so no picture matches a standard size.
[[nodiscard]] QString noSizeTable(const QString& dataDir);

// Prints what an action on the data files came to (confirmations on out; every message on err
// once anything failed) and gives the exit code.
[[nodiscard]] int finishDataCommand(const EditOutcome& outcome, QTextStream& out, QTextStream& err);

} // namespace cmcheck
