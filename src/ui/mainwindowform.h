#pragma once

#include "follow.h"

#include <QRect>
#include <QSize>

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QWidget;
class QString;

namespace cmcheck {

class ReportList;
class TabControl;

// The main window's fixed layout: every control with its layout name as objectName and as the
// member that holds it, its caption, position, size, font and colour. Positions are relative
// to the parent: the window's area below the menu bar, a tab control's corner (tab strip
// included) or a group box. Nothing here reacts to anything.
struct MainWindowForm {
    // The window's position, its frame included.
    static constexpr QPoint POSITION { 50, 50 };
    // The window's inside below the menu bar at the layout's size: the controls' extent with
    // the margin of the left edge on the right and below. At this size every control stands
    // where the layout puts it; the window is never smaller.
    static constexpr QSize AREA { 724, 444 };

    // Builds every control into window, which gets its caption, position and the size at which
    // its inside is AREA.
    void setUp(QMainWindow& window);
    // Lets a control made outside the form follow the inside's size as follow says, from where
    // it stands now.
    void follow(QWidget* control, const Follow& follow);
    // Gives the controls the room that an inside of that size has beyond AREA: the tab control
    // and the lists grow, what stands below a list or right of it moves along.
    void fitTo(const QSize& inside);

    // The controls are named by their role here; each one's object name (what tests and the
    // layout go by) is its name in the layout: pictureList is "超级列表框1", and so on.

    // Menu "文件"
    QMenu* fileMenu = nullptr; // 选择文件夹… is chooseFolderAction
    QAction* openJobAction = nullptr;
    QAction* saveJobAction = nullptr;
    QAction* exportListAction = nullptr;
    QAction* exportQuoteAction = nullptr;
    QAction* copyBySizeAction = nullptr;
    QAction* exportPrintsAction = nullptr; // none where the print files are not built
    QAction* quitAction = nullptr;

    // Menu "使用教程与检查更新"
    QMenu* helpMenu = nullptr;
    QAction* tutorialAction = nullptr;
    QAction* checkUpdateAction = nullptr;

    // The window's commands, one action each, whatever calls them: a button, a shortcut or a
    // menu item reuses the action, so a shortcut is never defined twice.
    // "选择文件夹…" (Ctrl+O): pick a folder and list every file below it; 按钮1 triggers it.
    QAction* chooseFolderAction = nullptr;
    // F5: list the folder shown again, without asking; off until a folder has been chosen.
    QAction* rescanFolderAction = nullptr;
    // Ctrl+A: tick every row of 超级列表框1, as ticking 选择框10 does.
    QAction* tickAllAction = nullptr;

    TabControl* pages = nullptr;
    QLineEdit* cellEditBox = nullptr;

    // Page "检查厘米"
    ReportList* pictureList = nullptr;
    QPushButton* chooseFolderButton = nullptr;
    QLabel* folderLabel = nullptr;
    QLabel* fileCountCaption = nullptr;
    QLineEdit* fileCountBox = nullptr;
    QGroupBox* listActionsGroup = nullptr;
    QPushButton* 按钮_分类横竖方 = nullptr;
    QPushButton* 按钮_检查对应尺寸 = nullptr;
    QCheckBox* tickAllBox = nullptr;
    QPushButton* 按钮_计算选中图成本 = nullptr;
    QLabel* totalCaption = nullptr;
    QLineEdit* totalBox = nullptr;
    QLabel* totalUnit = nullptr;
    QLabel* 透明标签_筛选 = nullptr;
    QComboBox* 组合框_筛选 = nullptr;
    // The line at the window's foot: what the ticked pictures come to, "已选 N 张 · M 份 · 合计 X 元".
    QLabel* 透明标签_已选 = nullptr;

    // Page "分类保存"
    ReportList* landscapeList = nullptr;
    ReportList* portraitList = nullptr;
    ReportList* squareList = nullptr;
    QLabel* landscapeCount = nullptr;
    QLabel* portraitCount = nullptr;
    QLabel* squareCount = nullptr;
    QPushButton* saveLandscapeButton = nullptr;
    QPushButton* savePortraitButton = nullptr;
    QPushButton* saveSquareButton = nullptr;
    QPushButton* 按钮_清空横照片 = nullptr;
    QPushButton* 按钮_清空竖照片 = nullptr;
    QPushButton* 按钮_清空方照片 = nullptr;

    // Page "尺寸设置"
    ReportList* sizeList = nullptr;
    TabControl* sizeTabs = nullptr;
    QLabel* priceRuleLabel = nullptr;
    QLineEdit* 编辑框_一平米 = nullptr;
    QLabel* priceUnit = nullptr;
    QPushButton* 按钮_修改 = nullptr;
    QPushButton* 按钮_导入常用尺寸 = nullptr;
    QLineEdit* chosenSizeName = nullptr;
    QGroupBox* sizeEditorGroup = nullptr;
    QLabel* sizeNameCaption = nullptr;
    QLineEdit* 编辑框_图片名称 = nullptr;
    QLabel* sizeWidthCaption = nullptr;
    QLineEdit* sizeWidthBox = nullptr;
    QLabel* sizeWidthUnit = nullptr;
    QLabel* sizeHeightCaption = nullptr;
    QLineEdit* sizeHeightBox = nullptr;
    QLabel* sizeHeightUnit = nullptr;
    QLabel* sizePriceCaption = nullptr;
    QLineEdit* sizePriceBox = nullptr;
    QLabel* sizePriceUnit = nullptr;
    QPushButton* addSizeButton = nullptr;
    QPushButton* modifySizeButton = nullptr;
    QPushButton* removeSizeButton = nullptr;

    // Group "匹配与清晰度" below the price per square metre
    QGroupBox* 分组框_匹配与清晰度 = nullptr;
    QLabel* 透明标签_容差 = nullptr;
    QLineEdit* 编辑框_容差 = nullptr;
    QCheckBox* 选择框_横竖互换 = nullptr;
    QLabel* 透明标签_清晰 = nullptr;
    QLineEdit* 编辑框_清晰 = nullptr;
    QLabel* 透明标签_清晰单位 = nullptr;
    QLabel* 透明标签_可用 = nullptr;
    QLineEdit* 编辑框_可用 = nullptr;
    QLabel* 透明标签_可用单位 = nullptr;

private:
    struct Follower {
        QWidget* control;
        QRect layout;
        Follow follow;
    };
    std::vector<Follower> m_followers;
};

// What a control calling action shows as its tooltip: the action's text and its shortcut,
// "选择文件夹（Ctrl+O）".
[[nodiscard]] QString shortcutTip(const QAction& action);

} // namespace cmcheck
