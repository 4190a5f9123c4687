#pragma once

#include <QStringView>

#include <array>

// Every text the operator sees in the window, once. The lists' column captions and the texts
// of the size editor, the sorting and the copy come with the subsystems, shared with
// cmcheck-cli: PictureColumn::CAPTIONS, DataMessage, MatchingMessage and SortingMessage.
namespace cmcheck::Message {

// Window and menu
inline constexpr QStringView FORM_CAPTION = u"青禾图片厘米检查器";
inline constexpr QStringView WINDOW_TITLE = u"青禾影楼图片厘米尺寸检查器";
inline constexpr QStringView MENU_HELP = u"使用教程与检查更新";
inline constexpr QStringView MENU_TUTORIAL = u"使用教程";
inline constexpr QStringView MENU_CHECK_UPDATE = u"检查更新";

// Menu "文件" and its dialogs
inline constexpr QStringView MENU_FILE = u"文件";
inline constexpr QStringView MENU_OPEN_JOB = u"打开任务…";
inline constexpr QStringView MENU_SAVE_JOB = u"保存任务…";
inline constexpr QStringView MENU_EXPORT_LIST = u"导出清单…";
inline constexpr QStringView MENU_EXPORT_QUOTE = u"导出报价单…";
inline constexpr QStringView MENU_COPY_BY_SIZE = u"按尺寸转存…";
inline constexpr QStringView MENU_EXPORT_PRINTS = u"导出冲印文件…";
inline constexpr QStringView MENU_QUIT = u"退出";
inline constexpr QStringView OPEN_JOB_TITLE = u"打开任务";
inline constexpr QStringView SAVE_JOB_TITLE = u"保存任务";
inline constexpr QStringView JOB_FILTER = u"cmcheck 任务 (*.cmjob)";
// A large job being opened: the file read whole first, then its rows taken in.
inline constexpr QStringView JOB_LOAD_TITLE = u"正在打开任务";
inline constexpr QStringView JOB_LOAD_READING = u"正在读取任务文件……";
inline constexpr QStringView JOB_LOAD_ROWS = u"正在读入图片：%1 / %2";
inline constexpr QStringView EXPORT_LIST_TITLE = u"导出清单";
inline constexpr QStringView LIST_FILTER = u"Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)";
inline constexpr QStringView EXPORT_QUOTE_TITLE = u"导出报价单";
inline constexpr QStringView QUOTE_FILTER = u"PDF 文件 (*.pdf);;Excel 工作簿 (*.xlsx)";
inline constexpr QStringView COPY_BY_SIZE_TITLE = u"请选择按尺寸转存的目录";
inline constexpr QStringView NO_SIZE_FOLDER_CHOSEN = u"请指定按尺寸转存的文件夹！";
inline constexpr QStringView EXPORT_PRINTS_TITLE = u"请选择导出冲印文件的目录";
inline constexpr QStringView NO_PRINTS_FOLDER_CHOSEN = u"请指定导出冲印文件的文件夹！";
// Asked before pictures that would print blurry are exported.
inline constexpr QStringView EXPORT_BLURRY_ANYWAY = u"仍要导出冲印文件吗？";
// The progress window of an export of print files: its title, and pictures done of all.
inline constexpr QStringView EXPORTING_PRINTS_TITLE = u"正在导出冲印文件";
inline constexpr QStringView EXPORTING_PRINTS_PROGRESS = u"正在导出冲印文件：%1 / %2";
inline constexpr QStringView QUOTE_DETAILS_TITLE = u"报价单信息";

// Keeping the operator's work: closing with changes, the working copy kept in the data folder,
// listing the same folder again.
inline constexpr QStringView UNSAVED_CHANGES = u"当前的工作有改动尚未保存为任务。关闭前要保存吗？";
inline constexpr QStringView SAVE = u"保存";
inline constexpr QStringView DISCARD = u"不保存";
inline constexpr QStringView CANCEL = u"取消";
inline constexpr QStringView RECOVER_WORK = u"恢复上次的工作？";
inline constexpr QStringView RECOVER = u"恢复";
inline constexpr QStringView DO_NOT_RECOVER = u"不恢复";
// The working copy's file in the data folder.
inline constexpr QStringView AUTOSAVE_FILE = u"autosave.cmjob";
// After the same folder is listed again: %1 files kept their ticks, 份数 and corrections, %2
// are new, %3 are gone.
inline constexpr QStringView RESCAN_KEPT
    = u"已保留 %1 个文件的勾选、份数、冲印尺寸和改动；新增 %2 个文件，%3 个文件已不在文件夹中。";

// The line below the picture list: ticked pictures, prints, and what they cost.
inline constexpr QStringView UNUSABLE_SETTINGS = u"%1 中以下设置无法使用，已按默认值处理：\n%2";
inline constexpr QStringView FOLDER_GONE = u"找不到文件夹“%1”，列表保持不变。";
inline constexpr QStringView REPLACE_FILE = u"“%1”已存在。要替换它吗？";
inline constexpr QStringView SELECTION_LINE = u"已选 %1 张 · %2 份 · 合计 %3 元";
// Added to the line when some ticked pictures cannot be priced (the quote would refuse them).
inline constexpr QStringView SELECTION_UNPRICED = u" · %1 张无法计价";
// The tooltip of a row whose file is not a picture that can be read.
inline constexpr QStringView NOT_A_PICTURE = u"不是可读的图片（无法读取、空文件或文本等），不计入订单";
inline constexpr QStringView STUDIO_NAME = u"影楼名称";
inline constexpr QStringView STUDIO_PHONE = u"电话";
inline constexpr QStringView STUDIO_ADDRESS = u"地址";
inline constexpr QStringView STUDIO_NOTE = u"页脚备注";
inline constexpr QStringView CUSTOMER_NAME = u"客户姓名";

// Pages of 高级选择夹1 and 高级选择夹2
inline constexpr QStringView PAGE_CHECK = u"检查厘米";
inline constexpr QStringView PAGE_SORT = u"分类保存";
inline constexpr QStringView PAGE_SIZES = u"尺寸设置";
inline constexpr QStringView PAGE_TOOLBOX = u"设计师工具箱";
inline constexpr QStringView PAGE_SIZE_EDITOR = u"设置尺寸";

// Page "检查厘米"
inline constexpr QStringView CHOOSE_FOLDER = u"选择文件夹";
inline constexpr QStringView FOLDER_HINT = u"请点击“选择文件夹”，选择要检查的图片所在的文件夹";
inline constexpr QStringView TOTAL_FILES = u"总文件数";
inline constexpr QStringView SORT_ORIENTATIONS = u"分类横/竖/方图片";
inline constexpr QStringView CHECK_SIZES = u"检查对应尺寸名称";
inline constexpr QStringView SELECT_ALL = u"全部选中";
inline constexpr QStringView PRICE_SELECTED = u"计算选中图片成本";
inline constexpr QStringView TOTAL_BEFORE = u"共";
inline constexpr QStringView YUAN = u"元";
inline constexpr QStringView REVEAL_FILE = u"打开文件所在位置";
// A picture whose thumbnail or quick look cannot be decoded.
inline constexpr QStringView CANNOT_PREVIEW = u"无法预览";
// A picture beyond what a preview may spend; its row keeps what the scan measured.
inline constexpr QStringView TOO_LARGE_TO_PREVIEW = u"图片过大，无法预览";
// The lists' context-menu item, and the quick look's title: name, pixels, centimetres, the
// matched size, the size whose print crop is drawn.
inline constexpr QStringView QUICK_LOOK = u"预览";
inline constexpr QStringView PRINT_SIZE_MENU = u"勾选图片的冲印尺寸";
inline constexpr QStringView PRINT_AT_SUGGESTED = u"按建议尺寸";
inline constexpr QStringView CLEAR_PRINT_SIZE = u"清除冲印尺寸";
// The same submenu: the ticked pictures printed whole on white, or cut to their size again.
inline constexpr QStringView PAD_TICKED = u"留白（整张图片加白边）";
inline constexpr QStringView CROP_TICKED = u"裁切（不留白）";
inline constexpr QStringView NO_SIZES_IN_TABLE = u"（尺寸表中没有尺寸）";
inline constexpr QStringView NOTHING_TICKED_FOR_PRINT_SIZE
    = u"没有勾选的图片，请先勾选要设置冲印尺寸的图片。";
inline constexpr QStringView QUICK_LOOK_PIXELS = u"%1 × %2 像素";
inline constexpr QStringView QUICK_LOOK_CM = u"%1 × %2 厘米";
inline constexpr QStringView QUICK_LOOK_CROP = u"按%1裁切";
inline constexpr QStringView QUICK_LOOK_SEPARATOR = u" — ";
// The quick look's context menu: the whole picture on white instead of a crop (also the title's
// note then), and the crop back in the middle.
inline constexpr QStringView QUICK_LOOK_PAD = u"留白";
inline constexpr QStringView QUICK_LOOK_RECENTRE = u"裁切居中";
// The file manager or the browser could not be started; the path or address follows.
inline constexpr QStringView CANNOT_REVEAL_FILE = u"无法打开文件所在位置：%1";
inline constexpr QStringView CANNOT_OPEN_ADDRESS = u"无法打开网址：%1";
inline constexpr QStringView FILTER = u"筛选";
// The filter's choices, in the order of PICTURE_FILTERS; each is shown with its count.
inline constexpr std::array<QStringView, 8> FILTER_CHOICES { u"全部", u"未设置此尺寸", u"偏低", u"需裁切",
    u"横", u"竖", u"方", u"无法读取" };

// The window's commands, in menus and in the tooltips of the controls that call them
inline constexpr QStringView ACTION_CHOOSE_FOLDER = u"选择文件夹…";
inline constexpr QStringView ACTION_RESCAN_FOLDER = u"重新检查此文件夹";
inline constexpr QStringView SHORTCUT_TIP = u"%1（%2）";

// Folder scan
inline constexpr QStringView FOLDER_DIALOG_TITLE = u"请选择输出目录";
inline constexpr QStringView SCAN_TITLE = u"正在检查图片";
inline constexpr QStringView SCAN_WALKING = u"正在查找文件，已找到 %1 个……";
inline constexpr QStringView SCAN_PROBING = u"正在读取图片尺寸：%1 / %2";
inline constexpr QStringView SCAN_CANCEL = u"取消";
// After a scan that could not read everything: the count, then the first paths, then "……".
inline constexpr QStringView SCAN_UNREADABLE = u"有 %1 个文件或文件夹无法读取：";
inline constexpr QStringView SCAN_UNREADABLE_MORE = u"……";

// Page "分类保存"
inline constexpr QStringView LANDSCAPE_COUNT = u"横图片有：";
inline constexpr QStringView PORTRAIT_COUNT = u"竖图片有：";
inline constexpr QStringView SQUARE_COUNT = u"方图片有：";
inline constexpr QStringView SAVE_LANDSCAPE = u"横图片另存为。。。";
inline constexpr QStringView SAVE_PORTRAIT = u"竖图片另存为。。。";
inline constexpr QStringView SAVE_SQUARE = u"方图片另存为。。。";
inline constexpr QStringView CLEAR_LANDSCAPE = u"清空横图片";
inline constexpr QStringView CLEAR_PORTRAIT = u"清空竖图片";
inline constexpr QStringView CLEAR_SQUARE = u"清空方图片";

// Page "尺寸设置"
inline constexpr QStringView PICTURE_NAME = u"图片名称";
inline constexpr QStringView PRICE_RULE = u"如果遇到没有设置尺寸的片子价格，一平米";
inline constexpr QStringView MODIFY = u"修改";
// The button that adds a set of common sizes, and the dialog where the set is picked.
inline constexpr QStringView IMPORT_PRESET = u"导入常用尺寸…";
inline constexpr QStringView PRESET_DIALOG_TITLE = u"导入常用尺寸";
inline constexpr QStringView PRESET_DIALOG_LABEL = u"请选择要导入的尺寸（价格为 0，请在导入后填写）：";
inline constexpr QStringView PICTURE_WIDTH = u"图片宽";
inline constexpr QStringView PICTURE_HEIGHT = u"图片高";
inline constexpr QStringView CM = u"CM";
inline constexpr QStringView COST = u"成本";
inline constexpr QStringView ADD = u"添加";
inline constexpr QStringView REMOVE = u"删除";
inline constexpr QStringView READINESS_GROUP = u"匹配与清晰度";
inline constexpr QStringView TOLERANCE_MM = u"容差（毫米）";
inline constexpr QStringView MATCH_ROTATED = u"横竖互换也算匹配";
inline constexpr QStringView GOOD_PPI_BEFORE = u"清晰 ≥";
inline constexpr QStringView MIN_PPI_BEFORE = u"可用 ≥";
inline constexpr QStringView PPI = u"ppi";
// How the option boxes are named in a message about what was typed into them.
inline constexpr QStringView GOOD_PPI_BOX = u"清晰（ppi）";
inline constexpr QStringView MIN_PPI_BOX = u"可用（ppi）";

} // namespace cmcheck::Message
