/*
 * Carries out a window's order commands: each one asks through the dialogs, hands the work to free
 * functions and reports through a message box or the m_show callback. The list, quote and job are
 * written before the method returns. The two copying commands settle their pictures and folder
 * first, then hand a closure to the shared copy job, which must not be running already. That
 * closure leaves its outcome in a note shared with this object, which takeCopyNote gives away. The
 * saving commands follow one sequence: suggest a path, ask, remember the folder, then ask again if
 * the name to be written differs from the one chosen.
 */
#include "orderdesk.h"

#include "catalogue/picturelistmodel.h"
#include "copyjob.h"
#include "copyprogressdialog.h"
#include "data/editoutcome.h"
#include "dialogs.h"
#include "messages.h"
#include "order/orderactions.h"
#include "order/ordermessages.h"
#include "order/studiodetails.h"
#include "printing/printexport.h"
#include "printing/printsettings.h"
#include "savesuggestion.h"
#include "windowsettings.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <utility>

namespace cmcheck {

OrderDesk::OrderDesk(QWidget& window, Dialogs& dialogs, WindowSettings& settings, QString dataDir,
    const PictureListModel& pictures, CopyJob& copy, std::function<void(const EditOutcome&)> show)
    : m_window(window)
    , m_dialogs(dialogs)
    , m_settings(settings)
    , m_dataDir(std::move(dataDir))
    , m_pictures(pictures)
    , m_copy(copy)
    , m_show(std::move(show))
{
}

QString OrderDesk::chooseJobFile()
{
    return m_dialogs.chooseOpenFile(
        &m_window, Message::OPEN_JOB_TITLE.toString(), Message::JOB_FILTER.toString());
}

// A cancelled dialog, a refused replacement and a failed write all give false; only the failed
// write is reported, so the caller need not say anything itself.
bool OrderDesk::saveJob(const Job& job, const QString& listedFolder)
{
    const QString suffix = u'.' + QString::fromLatin1(JOB_SUFFIX);
    QString path = m_dialogs.chooseSaveFile(&m_window, Message::SAVE_JOB_TITLE.toString(),
        suggestedSavePath(FolderUse::Job, listedFolder, suffix, QStringLiteral("任务") + suffix),
        Message::JOB_FILTER.toString());
    if (path.isEmpty())
        return false;
    // Remembered before the write, so the folder is offered again even if the operator declines to
    // replace a file or the write fails.
    rememberSaveFolder(FolderUse::Job, path);
    const QString chosen = path;
    // Only a name without any extension gains the suffix: "smith" does, while "smith.2" already
    // counts as having the suffix "2" and is written as it stands.
    if (QFileInfo(path).suffix().isEmpty())
        path += suffix;
    if (!mayReplace(chosen, path))
        return false;
    // The qualified name is needed, as plain saveJob would find this member instead of the free
    // function. An empty error text means that the job was written.
    const QString error = cmcheck::saveJob(job, path);
    m_dialogs.showMessage(&m_window,
        error.isEmpty() ? OrderMessage::JOB_SAVED : OrderMessage::notWritten(path, error),
        error.isEmpty() ? MessageKind::Information : MessageKind::Critical);
    return error.isEmpty();
}

void OrderDesk::exportList(const QString& listedFolder)
{
    if (m_pictures.rowCount() == 0) {
        m_dialogs.showMessage(&m_window, OrderMessage::NO_PICTURES, MessageKind::Warning);
        return;
    }
    const QString path = m_dialogs.chooseSaveFile(&m_window, Message::EXPORT_LIST_TITLE.toString(),
        suggestedSavePath(
            FolderUse::List, listedFolder, QStringLiteral(" 图片清单.xlsx"), QStringLiteral("图片清单.xlsx")),
        Message::LIST_FILTER.toString());
    if (path.isEmpty())
        return;
    rememberSaveFolder(FolderUse::List, path);
    // writeListFile below is given the path as chosen, not listFilePath's result, so both must
    // arrive at the same name; otherwise the operator would be asked about a different file from
    // the one replaced.
    if (!mayReplace(path, listFilePath(path)))
        return;
    m_show(writeListFile(m_pictures, path));
}

void OrderDesk::exportQuote(const QString& listedFolder, const PriceBook& book)
{
    QuoteStart start = startQuote(m_pictures, book);
    // Said before the check for a quote, so the operator learns of the pictures left out even when
    // the quote is then refused.
    if (start.leftOut > 0)
        m_dialogs.showMessage(
            &m_window, OrderMessage::notPicturesLeftOut(start.leftOut), MessageKind::Warning);
    if (!start.quote) {
        m_show(start.refusal);
        return;
    }
    if (!start.zeroLines.isEmpty() && !m_dialogs.confirm(&m_window, zeroLinesQuestion(start.zeroLines)))
        return;
    // stored stays as read while the dialog works on the copy, because keepStudioDetails takes
    // both the old and the new details. The customer is a copy as well, so cancelling leaves
    // m_customer as it was.
    const StudioDetails stored = readStudioDetails(m_dataDir);
    StudioDetails studio = stored;
    QString customer = m_customer;
    if (!m_dialogs.askQuoteDetails(&m_window, studio, customer))
        return;
    m_customer = customer;
    // Kept before a path is asked for, so details entered in the dialog are not lost when the save
    // dialog is cancelled.
    m_show(keepStudioDetails(m_dataDir, stored, studio));
    const QString path = m_dialogs.chooseSaveFile(&m_window, Message::EXPORT_QUOTE_TITLE.toString(),
        suggestedSavePath(
            FolderUse::Quote, listedFolder, QStringLiteral(" 报价单.pdf"), suggestedQuoteName(customer)),
        Message::QUOTE_FILTER.toString());
    if (path.isEmpty())
        return;
    rememberSaveFolder(FolderUse::Quote, path);
    if (!mayReplace(path, quoteFilePath(path)))
        return;
    // The quote is moved out of start, which must not be read for it afterwards. The date is that
    // of the writing.
    m_show(
        writeQuoteFile(std::move(*start.quote), { studio, customer, QDate::currentDate(), path }, m_dataDir));
}

void OrderDesk::copyBySize(const QString& listedFolder, const PriceBook& book)
{
    std::optional<SizeCopyStart> start = startCopyOfTicked(book);
    if (!start)
        return;
    const QString folder = chooseSizeFolder(
        Message::COPY_BY_SIZE_TITLE.toString(), Message::NO_SIZE_FOLDER_CHOSEN.toString(), listedFolder);
    if (folder.isEmpty())
        return;
    // The note has to exist before the job starts, since the closure captures it. Both sides share
    // ownership, so it outlives whichever lets go first.
    auto note = startCopyProgress(copyProgressTexts());
    // The closure runs off the window's thread after this method has returned, so it holds its own
    // items, folder and count and does not capture this.
    m_copy.start([items = std::move(start->items), folder, note, leftOut = start->leftOut](
                     const CopyOptions& options) {
        // The note is filled without a lock before the closure returns, so it may be read only
        // once the job has finished.
        const SizeCopyReport report = cmcheck::copyBySize(items, folder, options);
        *note = sizeCopyOutcome(report, folder, leftOut);
        return report.copy;
    });
}

void OrderDesk::exportPrints(const QString& listedFolder, const PriceBook& book)
{
    std::optional<SizeCopyStart> start = startCopyOfTicked(book);
    if (!start)
        return;
    std::vector<PrintOrder> orders = printOrdersOf(start->items, book.sizes);
    const PrintSettings settings = loadPrintSettings(m_dataDir);
    PrintExportOptions options;
    options.ppi = settings.ppi;
    options.quality = settings.quality;
    // Judged with the same ppi and quality that the export uses later, so the question matches
    // what would be written. All blurry pictures go into one question, asked before a folder is
    // chosen.
    const std::vector<BlurryPicture> blurry = blurryPictures(orders, options, static_cast<int>(book.minPpi));
    if (!blurry.empty()) {
        QStringList lines = blurryLines(blurry);
        lines << Message::EXPORT_BLURRY_ANYWAY.toString();
        if (!m_dialogs.confirm(&m_window, lines.join(u'\n')))
            return;
    }
    const QString folder = chooseSizeFolder(
        Message::EXPORT_PRINTS_TITLE.toString(), Message::NO_PRINTS_FOLDER_CHOSEN.toString(), listedFolder);
    if (folder.isEmpty())
        return;
    auto note = startCopyProgress(
        { Message::EXPORTING_PRINTS_TITLE.toString(), Message::EXPORTING_PRINTS_PROGRESS.toString() });
    m_copy.start([orders = std::move(orders), options, folder, note, leftOut = start->leftOut](
                     const CopyOptions& copying) {
        // The captured options are const inside this closure, so the job's stop and progress go
        // into a copy.
        PrintExportOptions exporting = options;
        exporting.stop = copying.stop;
        if (copying.progress) {
            // Holding copying by reference is enough, as the callback is used only while
            // exportPrints runs below. The job's progress takes four values; the export supplies
            // the first two and the others stay 0.
            exporting.progress = [&copying](qsizetype done, qsizetype total) {
                copying.progress({ done, total, 0, 0 });
            };
        }
        const PrintExportReport report = cmcheck::exportPrints(orders, folder, exporting);
        // One message, as the copy by size's: the copy, the pictures skipped, then the proof.
        const EditOutcome copied = sizeCopyOutcome(report.copy, folder, leftOut);
        QStringList lines { copied.messages.join(u'\n') };
        lines << report.skipped << report.proofMessage();
        EditOutcome said;
        // A complete copy is not enough for success: the proof must hold too. If it does not, the
        // message is marked Failed whatever kind the copy's own first message had.
        said.ok = copied.ok && report.allProven();
        said.say(lines.join(u'\n'), report.allProven() ? copied.kindOf(0) : OutcomeKind::Failed);
        *note = said;
        // The job wants the plain copy report, which here lies one level deeper than in copyBySize
        // because the print report wraps the size copy report.
        return report.copy.copy;
    });
}

// A copy already running gives nullopt without a message, while an empty selection shows its
// refusal. Callers therefore just return on nullopt. Pictures left out beside usable ones do not
// refuse the copy; their count travels on in leftOut.
std::optional<SizeCopyStart> OrderDesk::startCopyOfTicked(const PriceBook& book)
{
    // Until its progress window shows, a running copy leaves the window open to clicks.
    if (m_copy.isRunning())
        return std::nullopt;
    SizeCopyStart start = startSizeCopy(m_pictures, book);
    if (start.items.empty()) {
        m_show(start.refusal);
        return std::nullopt;
    }
    return start;
}

QString OrderDesk::chooseSizeFolder(
    const QString& title, const QString& noneChosen, const QString& listedFolder)
{
    // Both copying commands share this one remembered folder, so a folder picked for the copy by
    // size is also offered for the print files, and the other way round.
    const QString last = m_settings.lastFolder(FolderUse::SizeCopy);
    const QString folder = m_dialogs.chooseFolder(&m_window, title, last.isEmpty() ? listedFolder : last);
    if (folder.isEmpty()) {
        m_dialogs.showMessage(&m_window, noneChosen, MessageKind::Warning);
        return {};
    }
    // Checked before the folder is remembered, so a refused destination is not offered the next
    // time.
    if (const EditOutcome inside = checkSizeCopyDestination(folder, listedFolder); !inside.ok) {
        m_show(inside);
        return {};
    }
    // A folder that cannot be remembered is only not offered next time.
    (void)m_settings.setLastFolder(FolderUse::SizeCopy, folder);
    return folder;
}

std::shared_ptr<EditOutcome> OrderDesk::startCopyProgress(const CopyProgressTexts& texts)
{
    // Qt stacks override cursors, so each call here needs one matching restoreOverrideCursor when
    // the copy ends.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    new CopyProgressDialog(m_copy, &m_window, texts);
    auto note = std::make_shared<EditOutcome>();
    // Replaces a note from an earlier copy that was not taken, so takeCopyNote gives only the
    // latest one.
    m_copyNote = note;
    return note;
}

// Leaves the member null, so a second call, or one before any copy was started, returns null and
// the caller must check for it.
std::shared_ptr<EditOutcome> OrderDesk::takeCopyNote() { return std::exchange(m_copyNote, nullptr); }

QString OrderDesk::suggestedSavePath(
    FolderUse use, const QString& listedFolder, const QString& ending, const QString& fallbackName) const
{
    return cmcheck::suggestedSavePath(m_settings.lastFolder(use), listedFolder, ending, fallbackName);
}

// With "list" chosen and "list.xlsx" to be written, the question comes only if "list.xlsx" exists.
// If both names are the same, the answer is yes even for an existing file.
bool OrderDesk::mayReplace(const QString& chosen, const QString& written)
{
    // The dialog asked about the name as chosen; a name it has grown since is asked about here.
    if (written == chosen || !QFileInfo::exists(written))
        return true;
    return m_dialogs.confirm(
        &m_window, Message::REPLACE_FILE.toString().arg(QDir::toNativeSeparators(written)));
}

void OrderDesk::rememberSaveFolder(FolderUse use, const QString& path)
{
    // A folder that cannot be remembered is only not offered next time.
    (void)m_settings.setLastFolder(use, QFileInfo(path).absolutePath());
}

} // namespace cmcheck
