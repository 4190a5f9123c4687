#pragma once

#include "order/jobfile.h"
#include "order/orderactions.h"
#include "order/orderpricing.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace cmcheck {

struct CopyProgressTexts;

class CopyJob;
class Dialogs;
class PictureListModel;
class WindowSettings;
enum class FolderUse;
struct EditOutcome;

// The work of the window's menu "文件" on the order: the list and quotes exported, the ticked
// pictures copied into one folder per size, and jobs chosen, read and written. The operator
// is reached through Dialogs, every outcome goes to show (which shows its messages), and the
// window keeps what it displays: it hands in the folder listed, the price book and the job
// to write, and takes back the job read.
class OrderDesk {
public:
    OrderDesk(QWidget& window, Dialogs& dialogs, WindowSettings& settings, QString dataDir,
        const PictureListModel& pictures, CopyJob& copy, std::function<void(const EditOutcome&)> show);

    // "导出清单…"
    void exportList(const QString& listedFolder);
    // "导出报价单…": priced from the book as it is now; lines at 0.00 need the operator's yes.
    void exportQuote(const QString& listedFolder, const PriceBook& book);
    // "按尺寸转存…": started off the window's thread on the copy job; its outcome, order list
    // included, is takeCopyNote's once the copy has finished.
    void copyBySize(const QString& listedFolder, const PriceBook& book);
    [[nodiscard]] std::shared_ptr<EditOutcome> takeCopyNote();
    // "导出冲印文件…": the ticked pictures as print files into folders by size, on the copy job
    // like the copy by size; pictures that would print blurry are named first and exported only
    // when the operator says so.
    void exportPrints(const QString& listedFolder, const PriceBook& book);

    // "打开任务…": the job file the operator picks, or empty when cancelled. The window reads
    // it off its own thread.
    [[nodiscard]] QString chooseJobFile();
    // "保存任务…": true once the job is written (and said so).
    bool saveJob(const Job& job, const QString& listedFolder);

private:
    // A save dialog's start: the folder used last for use, else the folder listed, and a name
    // made of the listed folder's name and ending (else fallbackName).
    [[nodiscard]] QString suggestedSavePath(
        FolderUse use, const QString& listedFolder, const QString& ending, const QString& fallbackName) const;
    void rememberSaveFolder(FolderUse use, const QString& path);
    // Whether a file may be written at written, the path chosen with its extension added: when
    // that name is taken, only if the operator says to replace it.
    [[nodiscard]] bool mayReplace(const QString& chosen, const QString& written);
    // The ticked pictures' order lines for a copy by size or an export of print files; none, with
    // the refusal said, when there is none or a copy still runs.
    [[nodiscard]] std::optional<SizeCopyStart> startCopyOfTicked(const PriceBook& book);
    // The folder that a copy by size or an export of print files writes into, asked for under
    // title and remembered; empty, with noneChosen or the refusal said, when there is none.
    [[nodiscard]] QString chooseSizeFolder(
        const QString& title, const QString& noneChosen, const QString& listedFolder);
    // Shows the copy job's progress and gives the note that the job fills in when it ends.
    [[nodiscard]] std::shared_ptr<EditOutcome> startCopyProgress(const CopyProgressTexts& texts);

    QWidget& m_window;
    Dialogs& m_dialogs;
    WindowSettings& m_settings;
    QString m_dataDir;
    const PictureListModel& m_pictures;
    CopyJob& m_copy;
    std::function<void(const EditOutcome&)> m_show;
    // What the copy by size said about its order list, shown after the copy's report.
    std::shared_ptr<EditOutcome> m_copyNote;
    QString m_customer; // the last quote's customer
};

} // namespace cmcheck
