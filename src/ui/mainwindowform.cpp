/*
 * Builds the main window's widgets at fixed pixel positions and later stretches or shifts them
 * when the window grows. The small helpers at the top create, name and place one control each;
 * setUp calls them in sequence, commands first because menus and tooltips reuse those actions,
 * then the pages, then the resize rules. Each rule is stored by follow together with the geometry
 * the control has at that moment, and fitTo works out new geometries from those stored ones. So a
 * control has to be placed before it is registered, and fitTo has nothing to move until setUp has
 * run.
 */
#include "mainwindowform.h"

#include "appearance.h"
#include "elidedlabel.h"
#include "messages.h"
#include "reportlist.h"
#include "tabcontrol.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <array>
#include <initializer_list>
#include <vector>

namespace cmcheck {

namespace {

    constexpr QColor RED { 255, 0, 0 };
    constexpr QColor BLACK { 0, 0, 0 };

    // Hands back the pointer with its concrete type, so a control can be created, placed and
    // stored in one expression. The geometry counts from the parent's corner, and the parent given
    // to the control's constructor owns it.
    template <class Control> Control* place(Control* control, QStringView name, const QRect& geometry)
    {
        control->setObjectName(name.toString());
        control->setGeometry(geometry);
        return control;
    }

    QPushButton* button(QWidget* parent, QStringView name, QStringView caption, const QRect& geometry)
    {
        return place(new QPushButton(caption.toString(), parent), name, geometry);
    }

    // A text label without a background of its own: the page shows through around the text.
    QLabel* label(QWidget* parent, QStringView name, QStringView caption, const QRect& geometry)
    {
        auto* control = place(new QLabel(caption.toString(), parent), name, geometry);
        control->setAutoFillBackground(false);
        return control;
    }

    QLineEdit* editBox(QWidget* parent, QStringView name, const QRect& geometry)
    {
        return place(new QLineEdit(parent), name, geometry);
    }

    // Leaves the title empty; a group that needs one gets it from setTitle afterwards.
    QGroupBox* groupBox(QWidget* parent, QStringView name, const QRect& geometry)
    {
        return place(new QGroupBox(parent), name, geometry);
    }

    // Changes only the WindowText colour, the one a label draws its text with, on a copy of the
    // palette. The copy has to be set back, since palette() gives no way to edit the widget's own.
    void setLook(QWidget* control, const QFont& font, const QColor& textColour)
    {
        control->setFont(font);
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, textColour);
        control->setPalette(palette);
    }

    // A list with its column widths; its captions and rows come with the model the window gives it.
    ReportList* list(QWidget* parent, QStringView name, const QRect& geometry, std::vector<int> widths)
    {
        auto* control = place(new ReportList(parent), name, geometry);
        control->setColumnWidths(std::move(widths));
        return control;
    }

    // One width per column, in column order. The three sorted lists share this constant, and
    // because list takes its widths by value each of them receives its own copy.
    const std::vector<int> SORTED_LIST_WIDTHS { 200, 100, 100, 100, 100, 130, 0, 130, 0, 0 };

    // An action of the window itself, so its shortcut works on every page and without a menu.
    QAction* windowAction(QMainWindow& window, QStringView text, const QKeySequence& shortcut)
    {
        // The window is the parent and so owns the action. Having a parent does not activate the
        // shortcut; the addAction call below does, which matters for actions that are put in no
        // menu.
        auto* action = new QAction(text.toString(), &window);
        action->setShortcut(shortcut);
        // Has to follow setShortcut, because the tip reads the shortcut back from the action.
        action->setToolTip(shortcutTip(*action));
        window.addAction(action);
        return action;
    }

    TabControl* tabControl(QWidget* parent, QStringView name, const QRect& geometry)
    {
        auto* control = place(new TabControl(parent), name, geometry);
        control->setStripFont(songTi(12));
        return control;
    }

} // namespace

// Drops every "…" from the text, as a tooltip needs no hint that a dialog follows, then fills both
// places of the pattern in a single arg call, so a "%1" or "%2" inside the text would not be
// replaced in turn. NativeText spells the keys the way the platform shows them. An action without
// a shortcut would leave the brackets empty, so pass only actions that have one.
QString shortcutTip(const QAction& action)
{
    QString text = action.text();
    text.remove(u'…');
    return Message::SHORTCUT_TIP.toString().arg(text, action.shortcut().toString(QKeySequence::NativeText));
}

// Call it once per form: another call would build a second set of controls, overwrite the members
// and add to m_followers beside the old entries. The order matters in several places: actions
// before the menu and tooltips that use them, group boxes before their children, and the final
// resize after the menu bar, central area and status bar exist.
void MainWindowForm::setUp(QMainWindow& window)
{
    window.setWindowTitle(Message::FORM_CAPTION.toString());
    window.move(POSITION);

    chooseFolderAction = windowAction(window, Message::ACTION_CHOOSE_FOLDER, QKeySequence::Open);
    rescanFolderAction = windowAction(window, Message::ACTION_RESCAN_FOLDER, Qt::Key_F5);
    // A disabled action ignores its shortcut too, so F5 does nothing until the action is enabled
    // elsewhere.
    rescanFolderAction->setEnabled(false);
    // An edit box that has the focus claims Ctrl+A for its own text before the window's shortcut
    // sees it.
    tickAllAction = windowAction(window, Message::SELECT_ALL, QKeySequence::SelectAll);

    fileMenu = window.menuBar()->addMenu(Message::MENU_FILE.toString());
    // The menu shows the same action object, so its text, shortcut and enabled state stay in step
    // with the window's command. The items made below from a text alone belong to the menu and get
    // no shortcut here.
    fileMenu->addAction(chooseFolderAction);
    fileMenu->addSeparator();
    openJobAction = fileMenu->addAction(Message::MENU_OPEN_JOB.toString());
    saveJobAction = fileMenu->addAction(Message::MENU_SAVE_JOB.toString());
    fileMenu->addSeparator();
    exportListAction = fileMenu->addAction(Message::MENU_EXPORT_LIST.toString());
    exportQuoteAction = fileMenu->addAction(Message::MENU_EXPORT_QUOTE.toString());
    copyBySizeAction = fileMenu->addAction(Message::MENU_COPY_BY_SIZE.toString());
    exportPrintsAction = fileMenu->addAction(Message::MENU_EXPORT_PRINTS.toString());
    fileMenu->addSeparator();
    quitAction = fileMenu->addAction(Message::MENU_QUIT.toString());

    helpMenu = window.menuBar()->addMenu(Message::MENU_HELP.toString());
    tutorialAction = helpMenu->addAction(Message::MENU_TUTORIAL.toString());
    checkUpdateAction = helpMenu->addAction(Message::MENU_CHECK_UPDATE.toString());

    auto* area = new QWidget(&window);
    // This minimum keeps the user from shrinking the window below the layout, and it is also what
    // the resize at the end of setUp measures.
    area->setMinimumSize(AREA);
    window.setCentralWidget(area);
    pages = tabControl(area, u"高级选择夹1", { 4, 1, 604, 439 });
    follow(pages, Grow::BOTH);

    QWidget* page = pages->addPage(Message::PAGE_CHECK.toString());
    // Nineteen widths in column order, so a column inserted in the middle needs its width at the
    // same place. They add up to 1150, against the 594 pixels the list has in the layout. The
    // zeros stand at the same three positions as in SORTED_LIST_WIDTHS.
    pictureList = list(page, u"超级列表框1", { 2, 27, 594, 324 },
        { 100, 50, 50, 50, 50, 70, 0, 70, 0, 0, 90, 60, 90, 60, 50, 110, 50, 80, 120 });
    pictureList->setGrowingColumn(0);
    chooseFolderButton = button(page, u"按钮1", Message::CHOOSE_FOLDER, { 3, 352, 72, 24 });
    // Two lines, one for choosing a folder and one for listing it again. The text is put together
    // once, so a shortcut changed later would need the tooltip set anew.
    chooseFolderButton->setToolTip(
        shortcutTip(*chooseFolderAction) + u'\n' + shortcutTip(*rescanFolderAction));
    // The label helper makes a plain QLabel, so this one is placed directly and has its background
    // switched off by hand.
    folderLabel
        = place(new ElidedLabel(Message::FOLDER_HINT.toString(), page), u"透明标签3", { 79, 355, 365, 23 });
    folderLabel->setAutoFillBackground(false);
    setLook(folderLabel, songTi(11, true), RED);
    fileCountCaption = label(page, u"透明标签1", Message::TOTAL_FILES, { 462, 353, 70, 21 });
    fileCountCaption->setFont(songTi(16));
    fileCountBox = editBox(page, u"编辑框3", { 534, 350, 58, 24 });
    // The controls inside are placed from the group's own corner and move with it, which is why
    // only the group itself is registered with follow.
    listActionsGroup = groupBox(page, u"分组框1", { 1, 389, 603, 48 });
    按钮_分类横竖方
        = button(listActionsGroup, u"按钮_分类横竖方", Message::SORT_ORIENTATIONS, { 2, 18, 105, 24 });
    按钮_检查对应尺寸
        = button(listActionsGroup, u"按钮_检查对应尺寸", Message::CHECK_SIZES, { 108, 18, 105, 24 });
    tickAllBox = place(
        new QCheckBox(Message::SELECT_ALL.toString(), listActionsGroup), u"选择框10", { 215, 19, 76, 24 });
    tickAllBox->setToolTip(shortcutTip(*tickAllAction));
    按钮_计算选中图成本
        = button(listActionsGroup, u"按钮_计算选中图成本", Message::PRICE_SELECTED, { 288, 18, 104, 24 });
    totalCaption = label(listActionsGroup, u"透明标签16", Message::TOTAL_BEFORE, { 393, 16, 16, 24 });
    totalBox = editBox(listActionsGroup, u"编辑框7", { 407, 17, 71, 24 });
    totalUnit = label(listActionsGroup, u"透明标签15", Message::YUAN, { 480, 16, 16, 24 });
    透明标签_筛选 = label(listActionsGroup, u"透明标签_筛选", Message::FILTER, { 500, 16, 26, 24 });
    组合框_筛选 = place(new QComboBox(listActionsGroup), u"组合框_筛选", { 526, 18, 74, 24 });
    // The box is narrow; its list is wide enough for "未设置此尺寸（100000）".
    组合框_筛选->view()->setMinimumWidth(170);

    page = pages->addPage(Message::PAGE_SORT.toString());
    landscapeList = list(page, u"超级列表框2", { 2, 27, 140, 300 }, SORTED_LIST_WIDTHS);
    portraitList = list(page, u"超级列表框3", { 149, 27, 140, 300 }, SORTED_LIST_WIDTHS);
    squareList = list(page, u"超级列表框4", { 293, 27, 140, 300 }, SORTED_LIST_WIDTHS);
    landscapeCount = label(page, u"透明标签5", Message::LANDSCAPE_COUNT, { 4, 335, 136, 16 });
    portraitCount = label(page, u"透明标签6", Message::PORTRAIT_COUNT, { 149, 335, 136, 16 });
    squareCount = label(page, u"透明标签7", Message::SQUARE_COUNT, { 293, 335, 136, 16 });
    saveLandscapeButton = button(page, u"按钮_横照片保存1", Message::SAVE_LANDSCAPE, { 4, 359, 136, 24 });
    savePortraitButton = button(page, u"按钮_竖照片保存1", Message::SAVE_PORTRAIT, { 150, 359, 136, 24 });
    saveSquareButton = button(page, u"按钮_方照片保存1", Message::SAVE_SQUARE, { 296, 359, 136, 24 });
    按钮_清空横照片 = button(page, u"按钮_清空横照片", Message::CLEAR_LANDSCAPE, { 4, 391, 96, 24 });
    按钮_清空竖照片 = button(page, u"按钮_清空竖照片", Message::CLEAR_PORTRAIT, { 150, 391, 96, 24 });
    按钮_清空方照片 = button(page, u"按钮_清空方照片", Message::CLEAR_SQUARE, { 296, 391, 96, 24 });

    page = pages->addPage(Message::PAGE_SIZES.toString());
    sizeList = list(page, u"超级列表框5", { 2, 27, 330, 380 }, { 150, 50, 50, 75 });
    sizeTabs = tabControl(page, u"高级选择夹2", { 331, 27, 272, 188 });
    priceRuleLabel = label(page, u"透明标签13", Message::PRICE_RULE, { 339, 225, 257, 24 });
    setLook(priceRuleLabel, songTi(12, true), BLACK);
    编辑框_一平米 = editBox(page, u"编辑框_一平米", { 337, 255, 64, 24 });
    priceUnit = label(page, u"透明标签14", Message::YUAN, { 407, 255, 16, 24 });
    按钮_修改 = button(page, u"按钮_修改", Message::MODIFY, { 444, 253, 52, 24 });
    按钮_导入常用尺寸 = button(page, u"按钮_导入常用尺寸", Message::IMPORT_PRESET, { 504, 253, 96, 24 });
    // Its place lies within the rectangle of sizeTabs. The explicit hide keeps it from appearing
    // when its page or the window is shown.
    chosenSizeName = editBox(page, u"编辑框6", { 337, 95, 200, 20 });
    chosenSizeName->hide();

    QWidget* editorPage = sizeTabs->addPage(Message::PAGE_SIZE_EDITOR.toString());
    sizeEditorGroup = groupBox(editorPage, u"分组框2", { 4, 28, 263, 152 });
    sizeNameCaption = label(sizeEditorGroup, u"透明标签2", Message::PICTURE_NAME, { 8, 18, 56, 20 });
    编辑框_图片名称 = editBox(sizeEditorGroup, u"编辑框_图片名称", { 62, 19, 179, 20 });
    sizeWidthCaption = label(sizeEditorGroup, u"透明标签4", Message::PICTURE_WIDTH, { 8, 41, 56, 20 });
    sizeWidthBox = editBox(sizeEditorGroup, u"编辑框2", { 62, 42, 147, 20 });
    sizeWidthUnit = label(sizeEditorGroup, u"透明标签8", Message::CM, { 216, 41, 56, 20 });
    sizeHeightCaption = label(sizeEditorGroup, u"透明标签10", Message::PICTURE_HEIGHT, { 8, 64, 56, 20 });
    sizeHeightBox = editBox(sizeEditorGroup, u"编辑框4", { 62, 65, 147, 20 });
    sizeHeightUnit = label(sizeEditorGroup, u"透明标签9", Message::CM, { 216, 64, 56, 20 });
    sizePriceCaption = label(sizeEditorGroup, u"透明标签11", Message::COST, { 8, 89, 56, 20 });
    sizePriceBox = editBox(sizeEditorGroup, u"编辑框5", { 62, 90, 147, 20 });
    sizePriceUnit = label(sizeEditorGroup, u"透明标签12", Message::YUAN, { 217, 91, 56, 20 });
    addSizeButton = button(sizeEditorGroup, u"按钮11", Message::ADD, { 8, 115, 48, 24 });
    modifySizeButton = button(sizeEditorGroup, u"按钮12", Message::MODIFY, { 66, 115, 48, 24 });
    removeSizeButton = button(sizeEditorGroup, u"按钮13", Message::REMOVE, { 125, 115, 48, 24 });

    分组框_匹配与清晰度 = groupBox(page, u"分组框_匹配与清晰度", { 337, 286, 262, 118 });
    // Needed here because the groupBox helper sets no title.
    分组框_匹配与清晰度->setTitle(Message::READINESS_GROUP.toString());
    透明标签_容差 = label(分组框_匹配与清晰度, u"透明标签_容差", Message::TOLERANCE_MM, { 8, 18, 84, 22 });
    编辑框_容差 = editBox(分组框_匹配与清晰度, u"编辑框_容差", { 94, 19, 60, 20 });
    选择框_横竖互换 = place(new QCheckBox(Message::MATCH_ROTATED.toString(), 分组框_匹配与清晰度),
        u"选择框_横竖互换", { 8, 42, 200, 22 });
    透明标签_清晰 = label(分组框_匹配与清晰度, u"透明标签_清晰", Message::GOOD_PPI_BEFORE, { 8, 66, 50, 22 });
    编辑框_清晰 = editBox(分组框_匹配与清晰度, u"编辑框_清晰", { 60, 67, 60, 20 });
    透明标签_清晰单位 = label(分组框_匹配与清晰度, u"透明标签_清晰单位", Message::PPI, { 124, 66, 30, 22 });
    透明标签_可用 = label(分组框_匹配与清晰度, u"透明标签_可用", Message::MIN_PPI_BEFORE, { 8, 90, 50, 22 });
    编辑框_可用 = editBox(分组框_匹配与清晰度, u"编辑框_可用", { 60, 91, 60, 20 });
    透明标签_可用单位 = label(分组框_匹配与清晰度, u"透明标签_可用单位", Message::PPI, { 124, 90, 30, 22 });

    // Its web view comes with the side panel.
    pages->addPage(Message::PAGE_TOOLBOX.toString());

    // The cell editor floats over the main list; created last, so it lies above the pages.
    cellEditBox = editBox(area, u"编辑框1", { 507, 405, 96, 24 });

    // Page "检查厘米": the list grows, the rows of controls below it keep to its foot, the
    // folder label takes the width and the file count keeps to the right end.
    follow(pictureList, Grow::BOTH);
    follow(chooseFolderButton, Grow::DOWN);
    // The element type is spelled out because the pointers have different classes, from which no
    // common type would be deduced.
    for (QWidget* control : std::initializer_list<QWidget*> { folderLabel, listActionsGroup })
        follow(control, Grow::DOWN_WIDE);
    for (QWidget* control : std::initializer_list<QWidget*> { fileCountCaption, fileCountBox })
        follow(control, Grow::DOWN_RIGHT);
    // Page "分类保存": the three lists share the width, each with its count and buttons below.
    const std::array<std::array<QWidget*, 4>, 3> sorted {
        { { landscapeList, landscapeCount, saveLandscapeButton, 按钮_清空横照片 },
            { portraitList, portraitCount, savePortraitButton, 按钮_清空竖照片 },
            { squareList, squareCount, saveSquareButton, 按钮_清空方照片 } }
    };
    // Counts in thirds of the extra width. Unequal horizontal shares widen a list, equal ones only
    // shift what stands below it: with 90 pixels to spare, the middle list's left edge moves by 30
    // and its right edge by 60, so it grows from 140 to 170, while its count and buttons move by
    // 30. The loop relies on Follow::WHOLE matching the three rows of the array; at() throws if it
    // is larger.
    for (int third = 0; third < Follow::WHOLE; ++third) {
        const auto& [sortedList, count, save, clear] = sorted.at(static_cast<std::size_t>(third));
        follow(sortedList, { third, third + 1, 0, Follow::WHOLE });
        for (QWidget* control : { count, save, clear })
            follow(control, { third, third, Follow::WHOLE, Follow::WHOLE });
    }
    // Page "尺寸设置": the size list grows, the editor and the price keep to its right.
    follow(sizeList, Grow::BOTH);
    for (QWidget* control : std::initializer_list<QWidget*> { sizeTabs, priceRuleLabel, 编辑框_一平米,
             priceUnit, 按钮_修改, chosenSizeName, 分组框_匹配与清晰度 })
        follow(control, Grow::RIGHT);

    // Below the inside, so that the layout above keeps its places.
    透明标签_已选 = new QLabel(&window);
    透明标签_已选->setObjectName(QStringLiteral("透明标签_已选"));
    // The first statusBar() call creates the bar. Adding the label makes the bar its parent, and
    // the stretch of 1 gives it the spare width. The bar lies outside the central area, so it
    // takes no room from AREA, but it has to exist before the resize below, which counts its
    // height.
    window.statusBar()->addWidget(透明标签_已选, 1);

    // The inside at the layout's size.
    window.resize(window.minimumSizeHint());
}

// Takes a snapshot of the geometry, which fitTo treats as the place at AREA. Register a control
// while the inside has that size; otherwise the extra room already in its geometry is added a
// second time. The pointer is not owned and entries are not removed here, so a registered control
// must outlive the last fitTo.
void MainWindowForm::follow(QWidget* control, const Follow& follow)
{
    m_followers.push_back({ control, control->geometry(), follow });
}

// Starts from the stored layout instead of the current geometry, so repeated calls do not add up
// and returning to AREA restores the layout. The inside is first raised to at least AREA in each
// direction, which keeps the extra from going negative: 824 by 500 leaves 100 by 56, while 700 by
// 500 leaves 0 by 56.
void MainWindowForm::fitTo(const QSize& inside)
{
    const QSize extra = inside.expandedTo(AREA) - AREA;
    for (const Follower& follower : m_followers)
        follower.control->setGeometry(follower.follow.place(follower.layout, extra));
}

} // namespace cmcheck
