#include "mainwindow.h"

#include "catalogue/collectfiles.h"
#include "catalogue/rescan.h"
#include "catalogue/tickall.h"
#include "copyprogressdialog.h"
#include "data/editoutcome.h"
#include "data/settingsfile.h"
#include "data/sizepresets.h"
#include "desktop.h"
#include "dialogs.h"
#include "droppedfolder.h"
#include "filterchooser.h"
#include "jobprogressdialog.h"
#include "matching/pricing.h"
#include "matching/printcrop.h"
#include "matching/readiness.h"
#include "matching/standardsizecheck.h"
#include "measure/numbertext.h"
#include "messages.h"
#include "order/ordermessages.h"
#include "panelmessages.h"
#include "printsizemenu.h"
#include "quicklooksource.h"
#include "quicklookwindow.h"
#include "reportlist.h"
#include "scanprogressdialog.h"
#include "sidepanel.h"
#include "sorting/orientationsort.h"
#include "sorting/sortingmessages.h"
#include "tabcontrol.h"
#include "toolboxpage.h"
#include "unreadablemessage.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

namespace cmcheck {

namespace {

    // The print frame a picture's thumbnail shows: its crop at the size it is printed at.
    std::optional<TipFrame> tipFrameOf(const PictureRow& picture, const QList<SizeEntry>& sizes)
    {
        const std::optional<QRectF> frame = printFrameShare(picture, sizes);
        if (!frame)
            return std::nullopt;
        return TipFrame { *frame, picture.printPlacement().pad };
    }

} // namespace

MainWindow::MainWindow(
    Dialogs& dialogs, Desktop& desktop, const QString& dataDir, const WebContent& web, QWidget* parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
    , m_desktop(desktop)
    , m_dataDir(dataDir)
{
    m_form.setUp(*this);
    m_form.pictureList->setModel(&m_view);
    // Sorted by no column, the view shows scan order; a third click on a header returns to it.
    m_form.pictureList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_form.pictureList->horizontalHeader()->setSortIndicatorClearable(true);
    m_form.pictureList->setSortingEnabled(true);
    m_form.pictureList->setPathColumns(PictureColumn::NAME, PictureColumn::PATH);
    setAcceptDrops(true);
    new FilterChooser(*m_form.组合框_筛选, m_pictures, m_view, this);
    m_cellEditorBinding
        = std::make_unique<CellEditorBinding>(m_cellEditor, *m_form.pictureList, *m_form.cellEditBox);
    // Told once the edit is over, not from inside the focus change that ended it.
    connect(
        m_cellEditorBinding.get(), &CellEditorBinding::editRefused, this,
        [this](int, int column) {
            if (column == PictureColumn::QUANTITY)
                m_dialogs.showMessage(this, OrderMessage::QUANTITY_REFUSED, MessageKind::Warning);
        },
        Qt::QueuedConnection);

    auto* reveal = new QAction(Message::REVEAL_FILE.toString(), m_form.pictureList);
    m_form.pictureList->addAction(reveal);
    m_form.pictureList->setContextMenuPolicy(Qt::ActionsContextMenu);
    addQuickLook(m_form.pictureList);
    // The picture list's thumbnails show the crop as it will be printed.
    m_form.pictureList->setPrintFrames([this](const QModelIndex& name) -> std::optional<TipFrame> {
        const int row = m_view.pictureRow(name.row());
        if (row < 0 || row >= m_pictures.rowCount())
            return std::nullopt;
        return tipFrameOf(m_pictures.row(row), m_sizes.entries());
    });
    // 冲印尺寸: a drop-down of the table's names in the cell editor, the ticked rows' submenu,
    // and Delete.
    m_cellEditorBinding->offerChoices(PictureColumn::PRINT_SIZE, [this] { return sizeNames(m_sizes); });
    new PrintSizeMenu(*m_form.pictureList, m_pictures, m_view, m_sizes, m_dialogs, this);

    connect(m_form.chooseFolderButton, &QPushButton::clicked, m_form.chooseFolderAction, &QAction::trigger);
    connect(m_form.chooseFolderAction, &QAction::triggered, this, &MainWindow::chooseFolderToScan);
    connect(m_form.rescanFolderAction, &QAction::triggered, this, [this] { scanFolder(m_scannedFolder); });
    connect(&m_scan, &FolderScanJob::filesProbed, this, [this](qsizetype, qsizetype total) {
        m_form.fileCountBox->setText(numberToText(static_cast<long long>(total)));
    });
    connect(&m_scan, &FolderScanJob::finished, this, &MainWindow::showScanResult);
    connect(m_form.tickAllBox, &QCheckBox::clicked, this, &MainWindow::tickShown);
    connect(m_form.tickAllAction, &QAction::triggered, this, [this] {
        m_form.tickAllBox->setChecked(true);
        tickShown(true);
    });
    connect(m_form.pictureList, &ReportList::rowNotified, this, &MainWindow::revealCurrentFile);
    connect(reveal, &QAction::triggered, this, &MainWindow::revealCurrentFile);

    // The studio's own addresses, where cmcheck.ini sets them.
    WebLinks links = web.links;
    links.readSettings(settingsFilePath(m_dataDir));
    if (!links.refusedTargets().isEmpty()) {
        // Said once the window is up, not from inside its construction.
        QTimer::singleShot(0, this, [this, refused = links.refusedTargets()] {
            m_dialogs.showMessage(
                this, Message::LINKS_REFUSED.toString() + u'\n' + refused.join(u'\n'), MessageKind::Warning);
        });
    }
    auto* panel = new SidePanel(centralWidget(), links);
    connect(panel, &SidePanel::addressChosen, this, &MainWindow::openAddress);
    m_toolbox = new ToolboxPage(m_form.pages->page(3), links.toolboxPage(), web.makeView);
    m_form.follow(panel, Grow::RIGHT_TALL);
    m_form.follow(m_toolbox, Grow::BOTH);
    centralWidget()->installEventFilter(this);
    for (QAction* item : { m_form.tutorialAction, m_form.checkUpdateAction })
        connect(item, &QAction::triggered, this,
            [this, help = links.helpPage(), guide = links.bundledGuide()] { openHelp(help, guide); });

    m_form.sizeList->setModel(&m_sizes);
    connect(m_form.sizeList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &MainWindow::chooseSize);
    connect(m_form.addSizeButton, &QPushButton::clicked, this,
        [this] { showOutcome(m_sizeEditor.add(editorTexts())); });
    connect(m_form.modifySizeButton, &QPushButton::clicked, this,
        [this] { showOutcome(m_sizeEditor.modify(m_form.chosenSizeName->text(), editorTexts())); });
    connect(m_form.removeSizeButton, &QPushButton::clicked, this,
        [this] { showOutcome(m_sizeEditor.remove(m_form.编辑框_图片名称->text())); });
    connect(m_form.按钮_修改, &QPushButton::clicked, this,
        [this] { showOutcome(m_sizeEditor.savePrice(m_form.编辑框_一平米->text())); });

    connect(m_form.编辑框_容差, &QLineEdit::editingFinished, this, [this] {
        changeReadinessNumber(m_form.编辑框_容差, ReadinessNumber::ToleranceMm, Message::TOLERANCE_MM);
    });
    connect(m_form.编辑框_清晰, &QLineEdit::editingFinished, this, [this] {
        changeReadinessNumber(m_form.编辑框_清晰, ReadinessNumber::GoodPpi, Message::GOOD_PPI_BOX);
    });
    connect(m_form.编辑框_可用, &QLineEdit::editingFinished, this,
        [this] { changeReadinessNumber(m_form.编辑框_可用, ReadinessNumber::MinPpi, Message::MIN_PPI_BOX); });
    connect(m_form.选择框_横竖互换, &QCheckBox::clicked, this, &MainWindow::changeRotated);
    connect(m_form.按钮_导入常用尺寸, &QPushButton::clicked, this, &MainWindow::importPreset);

    connect(m_form.按钮_检查对应尺寸, &QPushButton::clicked, this, &MainWindow::checkSizes);
    connect(m_form.按钮_计算选中图成本, &QPushButton::clicked, this, &MainWindow::priceSelectedPictures);
    connect(m_form.按钮_分类横竖方, &QPushButton::clicked, this, &MainWindow::sortPictures);
    for (const Orientation orientation : ORIENTATIONS) {
        const SortedControls sorted = sortedControls(orientation);
        sorted.list->setModel(sorted.model);
        sorted.list->setPathColumns(SortedColumn::NAME, SortedColumn::PATH);
        addQuickLook(sorted.list);
        // A sorted list's thumbnails show the crop of the picture list's row of the same file.
        sorted.list->setPrintFrames(
            [this, model = sorted.model](const QModelIndex& name) -> std::optional<TipFrame> {
                const std::vector<int> rows
                    = m_pictures.rowsWithPath(model->cell(name.row(), SortedColumn::PATH));
                if (rows.empty())
                    return std::nullopt;
                return tipFrameOf(m_pictures.row(rows.front()), m_sizes.entries());
            });
        connect(sorted.save, &QPushButton::clicked, this, [this, orientation] { copySorted(orientation); });
        // The count above the list keeps its text.
        connect(sorted.clear, &QPushButton::clicked, sorted.model, &SortedListModel::clear);
    }
    connect(&m_copy, &CopyJob::finished, this, &MainWindow::showCopyReport);

    connect(m_form.openJobAction, &QAction::triggered, this, &MainWindow::openJob);
    connect(&m_jobLoad, &JobLoadJob::finished, this, &MainWindow::showLoadedJob);
    connect(m_form.saveJobAction, &QAction::triggered, this, &MainWindow::saveJob);
    connect(
        m_form.exportListAction, &QAction::triggered, this, [this] { m_order.exportList(m_scannedFolder); });
    connect(m_form.exportQuoteAction, &QAction::triggered, this,
        [this] { m_order.exportQuote(m_scannedFolder, priceBook()); });
    connect(m_form.copyBySizeAction, &QAction::triggered, this,
        [this] { m_order.copyBySize(m_scannedFolder, priceBook()); });
    if (m_form.exportPrintsAction != nullptr) {
        connect(m_form.exportPrintsAction, &QAction::triggered, this,
            [this] { m_order.exportPrints(m_scannedFolder, priceBook()); });
    }
    connect(m_form.quitAction, &QAction::triggered, this, &QWidget::close);

    // Every change of the operator's work: ticks, cells, 份数, results and the sorted lists.
    connect(&m_pictures, &QAbstractItemModel::dataChanged, this, &MainWindow::markChanged);
    for (const Orientation orientation : ORIENTATIONS) {
        const SortedListModel* sorted = sortedControls(orientation).model;
        connect(sorted, &QAbstractItemModel::rowsInserted, this, &MainWindow::markChanged);
        connect(sorted, &QAbstractItemModel::modelReset, this, &MainWindow::markChanged);
    }
    m_workingCopyTimer.setSingleShot(true);
    m_workingCopyTimer.setInterval(2000);
    connect(&m_workingCopyTimer, &QTimer::timeout, this, &MainWindow::writeWorkingCopy);
    connect(&m_pictures, &QAbstractItemModel::rowsInserted, this, &MainWindow::scheduleSelectionLine);
    connect(&m_pictures, &QAbstractItemModel::modelReset, this, &MainWindow::scheduleSelectionLine);
    connect(&m_pictures, &QAbstractItemModel::dataChanged, this, &MainWindow::scheduleSelectionLine);
    // The line prices from the size table and the price per square metre as they are now.
    connect(&m_sizes, &QAbstractItemModel::dataChanged, this, &MainWindow::scheduleSelectionLine);
    connect(&m_sizes, &QAbstractItemModel::rowsInserted, this, &MainWindow::scheduleSelectionLine);
    connect(&m_sizes, &QAbstractItemModel::rowsRemoved, this, &MainWindow::scheduleSelectionLine);
    connect(&m_sizes, &QAbstractItemModel::modelReset, this, &MainWindow::scheduleSelectionLine);
    connect(m_form.编辑框_一平米, &QLineEdit::textChanged, this, &MainWindow::scheduleSelectionLine);
    showSelectionLine();

    restorePlacement();
    startUp();
}

MainWindow::~MainWindow()
{
    // The child widgets are deleted by the QWidget base class, after this class's own members have
    // been destroyed. A signal sent by a child on its way out would then run a slot that works on
    // dead members, so their connections to the window are cut first.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void MainWindow::restorePlacement()
{
    const std::optional<WindowPlacement> placement = placementNow(m_settings.placement(), minimumSizeHint());
    if (!placement)
        return;
    setGeometry(placement->geometry);
    if (placement->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // A place that cannot be written is worth no message: the next start opens at the
    // layout's place.
    (void)m_settings.setPlacement({ normalGeometry(), isMaximized() });
    m_workingCopyTimer.stop();
    // Closed as usual, nothing is to be offered back; a copy left behind is only offered again.
    // One whose offer was taken but not yet read in (still being read, or cancelled) stays.
    if (!m_keepWorkingCopy && !(m_jobLoad.isRunning() && m_loadingWorkingCopy))
        (void)QFile::remove(workingCopyPath());
    QMainWindow::closeEvent(event);
}

bool MainWindow::mayClose()
{
    if (!m_changed)
        return true;
    switch (m_dialogs.askToSave(this, Message::UNSAVED_CHANGES.toString())) {
    case SaveChoice::Save:
        return saveJob();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void MainWindow::markChanged()
{
    if (m_loading)
        return;
    m_changed = true;
    if (!m_workingCopyTimer.isActive())
        m_workingCopyTimer.start();
}

void MainWindow::markSaved()
{
    m_changed = false;
    m_keepWorkingCopy = false;
    m_workingCopyTimer.stop();
    (void)QFile::remove(workingCopyPath());
}

QString MainWindow::workingCopyPath() const
{
    return QDir(m_dataDir).filePath(Message::AUTOSAVE_FILE.toString());
}

void MainWindow::writeWorkingCopy()
{
    if (!m_changed)
        return;
    // A working copy that cannot be written is tried again after the next change; the work
    // itself is still on screen.
    (void)cmcheck::saveJob(currentJob(), workingCopyPath());
    m_keepWorkingCopy = false; // whatever copy was kept is now this work's
}

void MainWindow::offerWorkingCopy()
{
    const QString path = workingCopyPath();
    if (!QFileInfo::exists(path))
        return;
    if (m_dialogs.askYesNo(this, Message::RECOVER_WORK.toString(), Message::RECOVER.toString(),
            Message::DO_NOT_RECOVER.toString())) {
        startJobLoad(path, true);
        return;
    }
    (void)QFile::remove(path);
}

void MainWindow::scheduleSelectionLine()
{
    if (m_selectionLinePending)
        return;
    m_selectionLinePending = true;
    QTimer::singleShot(0, this, [this] {
        m_selectionLinePending = false;
        showSelectionLine();
    });
}

void MainWindow::showSelectionLine()
{
    // The figure a quote of the ticked pictures would total, priced from the table as it is now.
    const OrderFigures selected = orderFigures(m_pictures, priceBook());
    QString line = Message::SELECTION_LINE.toString().arg(
        QString::number(selected.pictures), QString::number(selected.prints), fenToText(selected.total));
    if (selected.unpriced > 0)
        line += Message::SELECTION_UNPRICED.toString().arg(selected.unpriced);
    m_form.透明标签_已选->setText(line);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_scan.isRunning() && !m_jobLoad.isRunning() && !droppedFolder(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString folder = droppedFolder(*event->mimeData());
    if (folder.isEmpty())
        return;
    event->acceptProposedAction();
    scanFolder(folder);
}

void MainWindow::startUp()
{
    setWindowTitle(Message::WINDOW_TITLE.toString());
    m_cellEditor.bindEditor(*m_cellEditorBinding);
    m_form.pages->setCurrentIndex(0);
    showOutcome(m_sizeEditor.start());
    m_readiness.setOptions(loadReadinessOptions(m_dataDir));
    showReadinessOptions();
    // Settings written by hand that cannot be used: the defaults stand, and one message says so.
    if (const QStringList unusable = unusableReadinessSettings(m_dataDir) + m_settings.unusablePlacement();
        !unusable.isEmpty())
        m_dialogs.showMessage(this,
            Message::UNUSABLE_SETTINGS.toString().arg(
                QDir::toNativeSeparators(settingsFilePath(m_dataDir)), unusable.join(u'\n')),
            MessageKind::Warning);
    offerWorkingCopy();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the event goes on to the base class and from there to the central widget,
    // which still handles its own resize.
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        m_form.fitTo(centralWidget()->size());
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::chooseFolderToScan()
{
    // Until its progress window shows, a running scan leaves the window open to clicks.
    if (m_scan.isRunning())
        return;
    const QString folder = m_dialogs.chooseFolder(
        this, Message::FOLDER_DIALOG_TITLE.toString(), m_settings.lastFolder(FolderUse::Scan));
    if (folder.isEmpty())
        return; // cancelled: the list stays as it was
    scanFolder(folder);
}

void MainWindow::scanFolder(const QString& folder)
{
    // A job being read would replace the rows listed.
    if (m_scan.isRunning() || m_jobLoad.isRunning() || folder.isEmpty())
        return;
    // A folder gone since it was listed (a job's, say) leaves the list and the work as they are.
    if (!QFileInfo(folder).isDir()) {
        m_dialogs.showMessage(this, Message::FOLDER_GONE.toString().arg(QDir::toNativeSeparators(folder)),
            MessageKind::Warning);
        return;
    }
    // The same folder again (F5, a drop, the dialog) keeps the operator's work on its files.
    m_keepingRows = !m_scannedFolder.isEmpty()
        && folderPathWithSeparator(folder) == folderPathWithSeparator(m_scannedFolder)
        && m_pictures.rowCount() > 0;
    m_scannedFolder = folder;
    // A folder that cannot be remembered is only not offered next time.
    (void)m_settings.setLastFolder(FolderUse::Scan, folder);
    m_form.rescanFolderAction->setEnabled(true);
    if (m_keepingRows)
        m_rowsBefore = m_pictures.takeRows();
    else
        m_pictures.clear();
    m_form.folderLabel->setText(folderPathWithSeparator(folder));
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    new ScanProgressDialog(m_scan, this);
    // The rows come with their readiness, as it stands now: taking tens of thousands of rows,
    // the list then changes no cell of theirs (the keeper still checks each as it arrives).
    m_scan.start(folder, {},
        [sizes = m_sizes.entries(), options = m_readiness.options()](
            std::vector<PictureRow>& rows) { fillReadiness(rows, sizes, options); });
}

void MainWindow::showScanResult()
{
    ScanResult result = m_scan.takeResult();
    const std::vector<PictureRow> before = std::exchange(m_rowsBefore, {});
    const RescanCounts kept = keepOperatorState(before, result.rows);
    m_loading = true;
    m_pictures.appendRows(std::move(result.rows));
    m_loading = false;
    // A folder newly listed holds none of the operator's work yet; listed again, it keeps
    // whatever was unsaved.
    if (!m_keepingRows)
        m_changed = false;
    // After a cancel, the files listed rather than those found.
    m_form.fileCountBox->setText(numberToText(m_pictures.rowCount()));
    QGuiApplication::restoreOverrideCursor();
    if (m_keepingRows)
        m_dialogs.showMessage(this,
            Message::RESCAN_KEPT.toString().arg(
                QString::number(kept.kept), QString::number(kept.added), QString::number(kept.gone)));
    if (!result.unreadable.empty())
        m_dialogs.showMessage(this, unreadableMessage(result.unreadable));
}

void MainWindow::revealCurrentFile()
{
    const QModelIndex current = m_form.pictureList->currentIndex();
    if (!current.isValid())
        return;
    const QString path = m_pictures.cell(m_view.pictureRow(current.row()), PictureColumn::PATH);
    if (!m_desktop.revealFile(path))
        m_dialogs.showMessage(this, Message::CANNOT_REVEAL_FILE.toString().arg(path), MessageKind::Warning);
}

void MainWindow::addQuickLook(ReportList* list)
{
    list->setThumbnails(&m_thumbnails);
    list->setLoadsRowsInView(m_settings.thumbnailsAhead());
    auto* preview = new QAction(Message::QUICK_LOOK.toString(), list);
    list->addAction(preview);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(preview, &QAction::triggered, this, [this, list] { openQuickLook(list); });
    connect(list, &ReportList::quickLookRequested, this, [this, list] { openQuickLook(list); });
}

void MainWindow::openQuickLook(ReportList* list)
{
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return;
    if (!m_quickLook) {
        m_quickLook = new QuickLookWindow(this);
        m_quickLook->setThumbnails(&m_thumbnails);
        connect(m_quickLook, &QuickLookWindow::rowChanged, this, [this](int row) {
            if (m_quickLookList)
                m_quickLookList->selectRow(row);
        });
        // Every row of the picture's path takes the placement, as the export reads it from there.
        connect(m_quickLook, &QuickLookWindow::placementChanged, this,
            [this](const QString& path, PrintPlacement placement) {
                for (const int row : m_pictures.rowsWithPath(path))
                    m_pictures.setPrintPlacement(row, placement);
            });
    }
    m_quickLookList = list;
    QuickLookRows rows = list == m_form.pictureList
        ? pictureListRows(m_pictures, m_view, m_sizes)
        : sortedListRows(*static_cast<const SortedListModel*>(list->model()), m_pictures, m_sizes);
    m_quickLook->open(std::move(rows), current.row());
}

// Tells the caller whether the address opened, so that openHelp() can fall back on the bundled
// guide; the user has by then already seen the message about the failure.
bool MainWindow::openAddress(const QUrl& address)
{
    if (m_desktop.openAddress(address))
        return true;
    m_dialogs.showMessage(
        this, Message::CANNOT_OPEN_ADDRESS.toString().arg(address.toDisplayString()), MessageKind::Warning);
    return false;
}

void MainWindow::openHelp(const QUrl& help, const QUrl& bundledGuide)
{
    if (openAddress(help))
        return;
    m_toolbox->showAddress(bundledGuide);
    m_form.pages->setCurrentIndex(3);
}

void MainWindow::changeReadinessNumber(QLineEdit* box, ReadinessNumber which, QStringView boxName)
{
    // Leaving a box without typing in it saves nothing.
    if (!box->isModified())
        return;
    // With the mark cleared, a further editingFinished for the same text, such as the one sent
    // when a message box takes the focus, ends at the test above.
    box->setModified(false);
    // Works on a copy, which is handed to setReadinessNumber() and then set back, whatever the
    // outcome.
    ReadinessOptions options = m_readiness.options();
    const EditOutcome outcome
        = setReadinessNumber(m_dataDir, options, which, boxName.toString(), box->text());
    m_readiness.setOptions(options);
    // Writes the options in force into the boxes before any message shows, so a text that was not
    // taken gives way to the number still in use. setText() also clears the modified mark of each
    // box.
    showReadinessOptions();
    showOutcome(outcome);
}

void MainWindow::changeRotated(bool rotated)
{
    ReadinessOptions options = m_readiness.options();
    options.rotated = rotated;
    // The new setting takes effect before it is saved; if saving fails, the outcome reports it and
    // the setting stays in force for this run.
    m_readiness.setOptions(options);
    showOutcome(saveReadinessOptions(m_dataDir, options));
}

void MainWindow::showReadinessOptions()
{
    const ReadinessOptions& options = m_readiness.options();
    m_form.编辑框_容差->setText(numberToText(options.toleranceMm));
    m_form.选择框_横竖互换->setChecked(options.rotated);
    m_form.编辑框_清晰->setText(numberToText(options.goodPpi));
    m_form.编辑框_可用->setText(numberToText(options.minPpi));
}

void MainWindow::tickShown(bool ticked)
{
    if (m_view.filter() == PictureFilter::All) {
        tickAll(m_pictures, ticked);
        return;
    }
    // Under a filter only the rows on show are changed. With 3 of 10 pictures on show, those 3 are
    // set and the other 7 keep their ticks.
    for (int row = 0, count = m_view.rowCount(); row < count; ++row)
        m_pictures.setTicked(m_view.pictureRow(row), ticked);
}

void MainWindow::chooseSize(const QModelIndex& current)
{
    const std::optional<SizeTexts> chosen = m_sizeEditor.chooseRow(current.isValid() ? current.row() : -1);
    if (!chosen)
        return; // a refill leaves no row chosen, and the boxes keep their texts
    m_form.编辑框_图片名称->setText(chosen->name);
    m_form.chosenSizeName->setText(chosen->name);
    m_form.sizeWidthBox->setText(chosen->width);
    m_form.sizeHeightBox->setText(chosen->height);
    m_form.sizePriceBox->setText(chosen->price);
}

SizeTexts MainWindow::editorTexts() const
{
    return { m_form.编辑框_图片名称->text(), m_form.sizeWidthBox->text(), m_form.sizeHeightBox->text(),
        m_form.sizePriceBox->text() };
}

void MainWindow::showOutcome(const EditOutcome& outcome)
{
    // The price box is changed only when the outcome carries a price, and before the messages, so
    // it is up to date while they are read.
    if (outcome.price)
        m_form.编辑框_一平米->setText(*outcome.price);
    // An outcome can hold several messages, each with its own kind. One with a Failed entry and
    // then a NothingDone entry gives an error followed by a warning; a kind other than these two
    // is shown as information.
    for (qsizetype i = 0; i < outcome.messages.size(); ++i) {
        const OutcomeKind kind = outcome.kindOf(i);
        m_dialogs.showMessage(this, outcome.messages[i],
            kind == OutcomeKind::Failed            ? MessageKind::Critical
                : kind == OutcomeKind::NothingDone ? MessageKind::Warning
                                                   : MessageKind::Information);
    }
}

void MainWindow::importPreset()
{
    const std::optional<qsizetype> chosen = m_dialogs.chooseItem(this,
        Message::PRESET_DIALOG_TITLE.toString(), Message::PRESET_DIALOG_LABEL.toString(), sizePresetNames());
    if (chosen)
        showOutcome(m_sizeEditor.addPreset(sizePresets().at(*chosen).sizes));
}

void MainWindow::checkSizes() { matchStandardSizes(m_pictures, m_sizes, m_readiness.options()); }

void MainWindow::priceSelectedPictures()
{
    m_form.totalBox->setText(priceSelected(m_pictures, m_sizes, m_form.编辑框_一平米->text()).totalText);
}

void MainWindow::sortPictures()
{
    if (m_pictures.rowCount() == 0) {
        m_dialogs.showMessage(this, SortingMessage::NO_PICTURES, MessageKind::Warning);
        return;
    }
    const OrientationSort sorted = sortByOrientation(m_pictures);
    for (const Orientation orientation : ORIENTATIONS) {
        const SortedControls controls = sortedControls(orientation);
        controls.model->appendRows(sorted.rows(orientation));
        showCountCaption(orientation, controls.model->countCaption());
    }
    m_dialogs.showMessage(this, SortingMessage::sorted(sorted.notPictures));
    m_form.pages->setCurrentIndex(1);
}

void MainWindow::copySorted(Orientation orientation)
{
    // Until its progress window shows, a running copy leaves the window open to clicks.
    if (m_copy.isRunning())
        return;
    // Each orientation remembers its own last folder, so saving one list does not change where the
    // next dialog for another begins.
    const FolderUse use = copyFolderUse(orientation);
    const QString folder = m_dialogs.chooseFolder(
        this, SortingMessage::folderDialogTitle(orientation), m_settings.lastFolder(use));
    if (folder.isEmpty()) {
        m_dialogs.showMessage(this, SortingMessage::noFolderChosen(orientation), MessageKind::Warning);
        return;
    }
    // A folder that cannot be remembered is only not offered next time.
    (void)m_settings.setLastFolder(use, folder);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    new CopyProgressDialog(m_copy, this);
    m_copy.start(sortedControls(orientation).model->rows(), folder);
}

void MainWindow::showCopyReport()
{
    const CopyReport report = m_copy.takeReport();
    QGuiApplication::restoreOverrideCursor();
    // The copy by size says all it has to say, its order list included, in one message of its own.
    if (const std::shared_ptr<EditOutcome> note = m_order.takeCopyNote()) {
        showOutcome(*note);
        return;
    }
    m_dialogs.showMessage(
        this, report.message(), report.failures.empty() ? MessageKind::Information : MessageKind::Warning);
}

void MainWindow::openJob()
{
    if (m_scan.isRunning() || m_copy.isRunning() || m_jobLoad.isRunning())
        return;
    const QString path = m_order.chooseJobFile();
    if (!path.isEmpty())
        startJobLoad(path, false);
}

void MainWindow::startJobLoad(const QString& path, bool workingCopy)
{
    m_loadingWorkingCopy = workingCopy;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    new JobProgressDialog(m_jobLoad, this);
    m_jobLoad.start(path);
}

void MainWindow::showLoadedJob()
{
    JobLoad loaded = m_jobLoad.takeResult();
    QGuiApplication::restoreOverrideCursor();
    // Cancelled, the list stays as it was; a working copy not read in is offered again at the
    // next start.
    if (loaded.cancelled) {
        m_keepWorkingCopy = m_keepWorkingCopy || m_loadingWorkingCopy;
        return;
    }
    const QString path = m_jobLoad.path();
    if (!loaded.job) {
        m_dialogs.showMessage(this, OrderMessage::jobRefused(path, loaded.error), MessageKind::Critical);
        if (m_loadingWorkingCopy)
            (void)QFile::remove(path);
        return;
    }
    showJob(std::move(*loaded.job));
    if (m_loadingWorkingCopy)
        m_changed = true; // offered back, the work is still saved nowhere else: the copy stays
    else
        markSaved();
}

bool MainWindow::saveJob()
{
    if (!m_order.saveJob(currentJob(), m_scannedFolder))
        return false;
    markSaved();
    return true;
}

Job MainWindow::currentJob()
{
    // Built from what the window holds rather than read back from its labels: the folder
    // listed, the two boxes the operator may type in, the rows, and the sorted lists with the
    // counts last shown above them.
    Job job { m_scannedFolder.isEmpty() ? QString() : folderPathWithSeparator(m_scannedFolder),
        m_form.fileCountBox->text(), m_form.totalBox->text(), {}, {}, m_countCaptions };
    job.rows.reserve(static_cast<std::size_t>(m_pictures.rowCount()));
    for (int row = 0; row < m_pictures.rowCount(); ++row)
        job.rows.push_back(m_pictures.row(row));
    for (const Orientation orientation : ORIENTATIONS)
        job.sorted.rows(orientation) = sortedControls(orientation).model->rows();
    return job;
}

void MainWindow::showJob(Job job)
{
    m_loading = true;
    m_pictures.clear();
    m_pictures.appendRows(std::move(job.rows));
    // F5 lists again what is on screen: the job's folder. A job saved before any folder was
    // listed names none (older ones name the hint), and F5 then has nothing to list.
    const bool namesFolder = !job.folder.isEmpty() && job.folder != Message::FOLDER_HINT;
    m_scannedFolder = namesFolder ? job.folder : QString();
    m_form.folderLabel->setText(namesFolder ? job.folder : Message::FOLDER_HINT.toString());
    m_form.rescanFolderAction->setEnabled(namesFolder);
    m_form.fileCountBox->setText(job.fileCount);
    m_form.totalBox->setText(job.total);
    for (const Orientation orientation : ORIENTATIONS) {
        const SortedControls controls = sortedControls(orientation);
        controls.model->clear();
        controls.model->appendRows(job.sorted.rows(orientation));
        showCountCaption(orientation, job.countCaptions[static_cast<std::size_t>(orientation)]);
    }
    m_loading = false;
}

void MainWindow::showCountCaption(Orientation orientation, const QString& caption)
{
    m_countCaptions[static_cast<std::size_t>(orientation)] = caption;
    sortedControls(orientation).count->setText(caption);
}

PriceBook MainWindow::priceBook() const
{
    return { m_sizes.entries(), m_form.编辑框_一平米->text(), m_readiness.options().minPpi };
}

MainWindow::SortedControls MainWindow::sortedControls(Orientation orientation)
{
    switch (orientation) {
    case Orientation::Landscape:
        return { &m_landscape, m_form.landscapeList, m_form.landscapeCount, m_form.saveLandscapeButton,
            m_form.按钮_清空横照片 };
    case Orientation::Portrait:
        return { &m_portrait, m_form.portraitList, m_form.portraitCount, m_form.savePortraitButton,
            m_form.按钮_清空竖照片 };
    case Orientation::Square:
        break;
    }
    return { &m_square, m_form.squareList, m_form.squareCount, m_form.saveSquareButton,
        m_form.按钮_清空方照片 };
}

} // namespace cmcheck
