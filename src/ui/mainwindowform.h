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

    // Menu "文件"
    QMenu* fileMenu = nullptr; // 选择文件夹… is chooseFolderAction
    QAction* openJobAction = nullptr;
    QAction* saveJobAction = nullptr;
    QAction* exportListAction = nullptr;
    QAction* exportQuoteAction = nullptr;
    QAction* copyBySizeAction = nullptr;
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

    TabControl* 高级选择夹1 = nullptr;
    QLineEdit* 编辑框1 = nullptr;

    // Page "检查厘米"
    ReportList* 超级列表框1 = nullptr;
    QPushButton* 按钮1 = nullptr;
    QLabel* 透明标签3 = nullptr;
    QLabel* 透明标签1 = nullptr;
    QLineEdit* 编辑框3 = nullptr;
    QGroupBox* 分组框1 = nullptr;
    QPushButton* 按钮_分类横竖方 = nullptr;
    QPushButton* 按钮_检查对应尺寸 = nullptr;
    QCheckBox* 选择框10 = nullptr;
    QPushButton* 按钮_计算选中图成本 = nullptr;
    QLabel* 透明标签16 = nullptr;
    QLineEdit* 编辑框7 = nullptr;
    QLabel* 透明标签15 = nullptr;
    QLabel* 透明标签_筛选 = nullptr;
    QComboBox* 组合框_筛选 = nullptr;
    // The line at the window's foot: what the ticked pictures come to, "已选 N 张 · M 份 · 合计 X 元".
    QLabel* 透明标签_已选 = nullptr;

    // Page "分类保存"
    ReportList* 超级列表框2 = nullptr;
    ReportList* 超级列表框3 = nullptr;
    ReportList* 超级列表框4 = nullptr;
    QLabel* 透明标签5 = nullptr;
    QLabel* 透明标签6 = nullptr;
    QLabel* 透明标签7 = nullptr;
    QPushButton* 按钮_横照片保存1 = nullptr;
    QPushButton* 按钮_竖照片保存1 = nullptr;
    QPushButton* 按钮_方照片保存1 = nullptr;
    QPushButton* 按钮_清空横照片 = nullptr;
    QPushButton* 按钮_清空竖照片 = nullptr;
    QPushButton* 按钮_清空方照片 = nullptr;

    // Page "尺寸设置"
    ReportList* 超级列表框5 = nullptr;
    TabControl* 高级选择夹2 = nullptr;
    QLabel* 透明标签13 = nullptr;
    QLineEdit* 编辑框_一平米 = nullptr;
    QLabel* 透明标签14 = nullptr;
    QPushButton* 按钮_修改 = nullptr;
    QPushButton* 按钮_导入常用尺寸 = nullptr;
    QLineEdit* 编辑框6 = nullptr;
    QGroupBox* 分组框2 = nullptr;
    QLabel* 透明标签2 = nullptr;
    QLineEdit* 编辑框_图片名称 = nullptr;
    QLabel* 透明标签4 = nullptr;
    QLineEdit* 编辑框2 = nullptr;
    QLabel* 透明标签8 = nullptr;
    QLabel* 透明标签10 = nullptr;
    QLineEdit* 编辑框4 = nullptr;
    QLabel* 透明标签9 = nullptr;
    QLabel* 透明标签11 = nullptr;
    QLineEdit* 编辑框5 = nullptr;
    QLabel* 透明标签12 = nullptr;
    QPushButton* 按钮11 = nullptr;
    QPushButton* 按钮12 = nullptr;
    QPushButton* 按钮13 = nullptr;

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
