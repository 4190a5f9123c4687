#pragma once

#include "catalogue/celleditor.h"
#include "catalogue/picturelistmodel.h"
#include "celleditorbinding.h"
#include "copyjob.h"
#include "data/readinessoptions.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"
#include "folderscanjob.h"
#include "jobloadjob.h"
#include "mainwindowform.h"
#include "matching/readinesskeeper.h"
#include "messages.h"
#include "order/jobfile.h"
#include "order/orderpricing.h"
#include "orderdesk.h"
#include "pictureviewmodel.h"
#include "preview/thumbnailloader.h"
#include "reportlist.h"
#include "sorting/orientation.h"
#include "sorting/sortedlistmodel.h"
#include "webcontent.h"
#include "windowsettings.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace cmcheck {

class Desktop;
class Dialogs;
class QuickLookWindow;
class ToolboxPage;
struct EditOutcome;

// The one window. It only wires: each control's event goes to one function of a subsystem,
// and what comes back is shown. The operator is asked and told through dialogs and desktop.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    // dataDir: where the size table and the settings live.
    // web: the addresses of the side panel and help menu, and the maker of the toolbox's view.
    MainWindow(Dialogs& dialogs, Desktop& desktop, const QString& dataDir, const WebContent& web = {},
        QWidget* parent = nullptr);
    // Cuts every control's signals to this window first: the controls outlive this part of the
    // window, and a box losing its focus as the window goes would otherwise call into it.
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    [[nodiscard]] const MainWindowForm& form() const { return m_form; }
    [[nodiscard]] PictureListModel& pictures() { return m_pictures; }
    [[nodiscard]] const PictureListModel& pictures() const { return m_pictures; }
    // The quick look, once opened.
    [[nodiscard]] QuickLookWindow* quickLook() const { return m_quickLook; }
    // The lists' thumbnails, as loaded so far.
    [[nodiscard]] const ThumbnailCache& thumbnails() const { return m_thumbnails.cache(); }

protected:
    // A change of the inside's size goes to the form's controls.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing with work not saved as a job asks whether to save it first (保存 / 不保存 / 取消);
    // a closing that goes ahead keeps where the window stood for the next start and drops the
    // working copy.
    void closeEvent(QCloseEvent* event) override;
    // A folder dropped onto the window is listed as if chosen in the dialog; a file, its folder.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Where the window stood when it was last closed, if that is on a screen that still exists.
    void restorePlacement();
    // Once every control exists: title, cell editor, first page, then the data files, the
    // size list and the stored price.
    void startUp();
    // 选择文件夹… (按钮1, Ctrl+O): pick a folder and list every file below it.
    void chooseFolderToScan();
    // Lists every file below folder in place of the rows shown; nothing while a scan runs. The
    // folder listed already keeps the operator's work on every file still there.
    void scanFolder(const QString& folder);
    void showScanResult();

    // The operator's work since the job was last saved or opened: changed marks it, and a
    // working copy is written to the data folder soon after (autosave.cmjob), which the next
    // start offers back when the window was not closed as usual.
    void markChanged();
    void markSaved();
    void writeWorkingCopy();
    void offerWorkingCopy();
    [[nodiscard]] QString workingCopyPath() const;
    // The answer to closing with unsaved work: true when the window may close.
    [[nodiscard]] bool mayClose();
    // The line below the list, recounted once the event loop is back.
    void scheduleSelectionLine();
    void showSelectionLine();
    // Row notification of 超级列表框1: the current row's file in the file manager.
    void revealCurrentFile();
    // A list's thumbnails and its quick look (menu item "预览", Shift+Space, Space without
    // tick boxes) on the current row; the list follows the quick look's arrow keys.
    void addQuickLook(ReportList* list);
    void openQuickLook(ReportList* list);
    // A link's address in the browser; a browser that cannot be started is reported.
    bool openAddress(const QUrl& address);
    // The help menu: help in the browser, or without one the bundled guide on the page
    // "设计师工具箱".
    void openHelp(const QUrl& help, const QUrl& bundledGuide);

    // Size table editor and price per square metre: 超级列表框5's current row into the editor
    // boxes, 按钮11/12/13 add, modify and delete, 按钮_修改 saves the price.
    void chooseSize(const QModelIndex& current);
    [[nodiscard]] SizeTexts editorTexts() const;
    // The stored price a refill loaded goes into 编辑框_一平米; then every message, in order.
    void showOutcome(const EditOutcome& outcome);
    // 按钮_导入常用尺寸: the set of common sizes the operator picks, added without the names
    // the table already holds.
    void importPreset();

    // The group "匹配与清晰度": a number box or the rotation box changed by the operator is
    // stored, and the picture list's readiness follows it.
    void changeReadinessNumber(QLineEdit* box, ReadinessNumber which, QStringView boxName);
    void changeRotated(bool rotated);
    void showReadinessOptions();
    // 选择框10: ticks or unticks the rows the view shows.
    void tickShown(bool ticked);

    // 按钮_检查对应尺寸: each picture's standard size into column 10.
    void checkSizes();
    // 按钮_计算选中图成本: every picture priced in column 11, the ticked ones' total in 编辑框7.
    void priceSelectedPictures();
    // 按钮_分类横竖方: every picture added to the landscape, portrait or square list, the counts
    // shown, and once the operator has read the message, the page "分类保存".
    void sortPictures();
    // A copy button: the orientation's list into a folder the operator picks, off this thread.
    void copySorted(Orientation orientation);
    void showCopyReport();

    // Menu "文件": jobs opened and saved (the rest of the menu is OrderDesk's). The job is the
    // window's state: the rows, the sorted lists and the texts shown with them.
    void openJob();
    // Reads the job in path off this thread, with a progress window; the list is replaced only
    // once the whole job is read. workingCopy: the job is autosave.cmjob offered back.
    void startJobLoad(const QString& path, bool workingCopy);
    void showLoadedJob();
    // True once the job is written.
    bool saveJob();
    [[nodiscard]] Job currentJob();
    void showJob(Job job);
    // The count above a sorted list, as the job keeps it.
    void showCountCaption(Orientation orientation, const QString& caption);
    // What the order is priced from now: the size table, the price box and [quality] minPpi.
    [[nodiscard]] PriceBook priceBook() const;

    // The model and the controls of one sorted list.
    struct SortedControls {
        SortedListModel* model;
        ReportList* list;
        QLabel* count;
        QPushButton* save;
        QPushButton* clear;
    };
    [[nodiscard]] SortedControls sortedControls(Orientation orientation);

    Dialogs& m_dialogs;
    Desktop& m_desktop;
    QString m_dataDir;
    WindowSettings m_settings { m_dataDir };
    MainWindowForm m_form;
    // The folder listed last, or that of the job opened since, which F5 lists again.
    QString m_scannedFolder;
    PictureListModel m_pictures;
    PictureViewModel m_view { m_pictures };
    CellEditor m_cellEditor;
    // Goes before the widgets, so that their destruction commits nothing.
    std::unique_ptr<CellEditorBinding> m_cellEditorBinding;
    FolderScanJob m_scan;
    SizeListModel m_sizes;
    SizeTableEditor m_sizeEditor { m_sizes, m_dataDir };
    ReadinessKeeper m_readiness { m_pictures, m_sizes };
    SortedListModel m_landscape { Orientation::Landscape };
    SortedListModel m_portrait { Orientation::Portrait };
    SortedListModel m_square { Orientation::Square };
    // The counts shown above the sorted lists, by orientation; until a sort, the layout's own.
    std::array<QString, ORIENTATIONS.size()> m_countCaptions { Message::LANDSCAPE_COUNT.toString(),
        Message::PORTRAIT_COUNT.toString(), Message::SQUARE_COUNT.toString() };
    CopyJob m_copy;
    JobLoadJob m_jobLoad;
    bool m_loadingWorkingCopy = false; // the job being read is autosave.cmjob
    // The working copy's reading was cancelled: it stays for the next start until it is
    // written anew or the work is saved.
    bool m_keepWorkingCopy = false;
    ThumbnailLoader m_thumbnails;
    QuickLookWindow* m_quickLook = nullptr;
    QPointer<ReportList> m_quickLookList; // the list the quick look moves through
    ToolboxPage* m_toolbox = nullptr;
    OrderDesk m_order { *this, m_dialogs, m_settings, m_dataDir, m_pictures, m_copy,
        [this](const EditOutcome& outcome) { showOutcome(outcome); } };
    bool m_changed = false;
    // Set while rows are put in place by a scan or a job, whose cells change by themselves.
    bool m_loading = false;
    QTimer m_workingCopyTimer;
    bool m_selectionLinePending = false;
    // The rows of the folder listed before, while the same folder is listed again.
    std::vector<PictureRow> m_rowsBefore;
    bool m_keepingRows = false;
};

} // namespace cmcheck
