#pragma once

#include <QString>
#include <QStringList>

// Every text of the order (quantities, quotes, list exports, jobs, the copy by size) that the
// operator or the customer sees, in the window, on the sheets and in cmcheck-cli alike.
namespace cmcheck::OrderMessage {

// An edit of the quantity column (份数) that is refused.
inline const QString QUANTITY_REFUSED = QStringLiteral("份数必须是 1 到 9999 之间的整数，此格保持原值。");

// The quote sheet.
inline const QString QUOTE_TITLE = QStringLiteral("报价单");
inline const QString PHONE = QStringLiteral("电话：");
inline const QString ADDRESS = QStringLiteral("地址：");
inline const QString CUSTOMER = QStringLiteral("客户：");
inline const QString DATE = QStringLiteral("日期：");
inline const QString QUOTE_NUMBER = QStringLiteral("报价单号：");
inline const QStringList LINE_CAPTIONS { QStringLiteral("序号"), QStringLiteral("图片名称"),
    QStringLiteral("尺寸"), QStringLiteral("单价"), QStringLiteral("份数"), QStringLiteral("金额") };
inline const QString SUBTOTALS_TITLE = QStringLiteral("按尺寸小计");
inline const QStringList SUBTOTAL_CAPTIONS { QStringLiteral("尺寸"), QStringLiteral("图片数"),
    QStringLiteral("份数"), QStringLiteral("金额") };
inline const QString TOTAL = QStringLiteral("合计");
inline const QString YUAN = QStringLiteral("元");
// Ends a text cut to what a workbook cell holds.
inline const QString CELL_CUT = QStringLiteral("…（过长，已截断）");

// "第 N 页 / 共 M 页"
[[nodiscard]] inline QString pageOf(int page, int pages)
{
    return QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages);
}

// The size of a picture that no standard size matched: "宽 × 高 厘米".
[[nodiscard]] inline QString unmatchedSize(const QString& widthCm, const QString& heightCm)
{
    return QStringLiteral("%1 × %2 厘米").arg(widthCm, heightCm);
}

// The size of a picture priced by its area: "按面积 宽 × 高 厘米".
[[nodiscard]] inline QString byArea(const QString& widthCm, const QString& heightCm)
{
    return QStringLiteral("按面积 %1 × %2 厘米").arg(widthCm, heightCm);
}

// Why a picture of the list (row from 1) cannot be priced.
[[nodiscard]] inline QString sizeNotInTable(int row, const QString& name, const QString& size)
{
    return QStringLiteral("第 %1 行 %2：冲印尺寸“%3”不在尺寸表中").arg(row).arg(name, size);
}
[[nodiscard]] inline QString negativePrice(int row, const QString& name, const QString& price)
{
    return QStringLiteral("第 %1 行 %2：单价“%3”是负数").arg(row).arg(name, price);
}
[[nodiscard]] inline QString tooCoarseForArea(
    int row, const QString& name, long long ppi, const QString& minPpi)
{
    return QStringLiteral("第 %1 行 %2：没有冲印尺寸，按原尺寸只有 %3 像素/英寸，低于 %4，请先设置冲印尺寸")
        .arg(row)
        .arg(name)
        .arg(ppi)
        .arg(minPpi);
}

// Ticked rows that are not readable pictures.
[[nodiscard]] inline QString notPicturesLeftOut(int count)
{
    return QStringLiteral("%1 个文件不是可读的图片，未计入订单。").arg(count);
}

// Lines of a quote that come to 0.00.
inline const QString ZERO_LINES = QStringLiteral("以下图片的金额为 0.00：");
inline const QString EXPORT_ANYWAY = QStringLiteral("仍要导出报价单吗？");
inline const QString ZERO_LINES_REFUSED
    = QStringLiteral("报价单未导出，以下图片的金额为 0.00（加 --allow-zero 仍可导出）：");

// Why a picture cannot go on a quote.
[[nodiscard]] inline QString badPrice(const QString& name, const QString& price)
{
    return QStringLiteral("%1：单价“%2”不是数字，请先点击“计算选中图片成本”").arg(name, price);
}
[[nodiscard]] inline QString negativeLine(const QString& name, const QString& price)
{
    return QStringLiteral("%1：单价“%2”是负数").arg(name, price);
}
[[nodiscard]] inline QString badQuantity(const QString& name, const QString& quantity)
{
    return QStringLiteral("%1：份数“%2”不是 1 到 9999 之间的整数").arg(name, quantity);
}
inline const QString STUDIO_NOT_SAVED = QStringLiteral("影楼信息未能保存到 cmcheck.ini，报价单仍会导出。");
inline const QString QUOTE_REFUSED = QStringLiteral("报价单未导出，以下图片无法计价：");
inline const QString NOTHING_TICKED = QStringLiteral("没有选中的图片，请先勾选要报价的图片。");
inline const QString NO_PICTURES = QStringLiteral("列表中没有图片，请先选择文件夹。");

// The list export: its column of ticks and its total row, which counts the ticked rows.
inline const QString TICKED_CAPTION = QStringLiteral("已选");
inline const QString TICKED_YES = QStringLiteral("是");
inline const QString TICKED_NO = QStringLiteral("否");
[[nodiscard]] inline QString listTotal(int tickedRows)
{
    return QStringLiteral("合计（已选 %1 张，成本 × 份数）").arg(tickedRows);
}

// Files written.
[[nodiscard]] inline QString written(const QString& path) { return QStringLiteral("已导出：%1").arg(path); }
[[nodiscard]] inline QString notWritten(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入文件 %1：%2").arg(path, reason);
}
inline const QString QUOTE_NUMBER_NOT_KEPT
    = QStringLiteral("无法在 cmcheck.ini 里记下报价单号，报价单未导出。");
inline const QString UNKNOWN_FORMAT = QStringLiteral("不支持的文件类型，请选择 .pdf、.xlsx 或 .csv 文件。");
inline const QString PDF_NEEDS_GRAPHICS = QStringLiteral("此程序不能生成 PDF 文件");

// Jobs.
inline const QString JOB_SAVED = QStringLiteral("任务已保存。");
[[nodiscard]] inline QString jobRefused(const QString& path, const QString& reason)
{
    return QStringLiteral("无法打开任务文件 %1：%2。当前列表保持不变。").arg(path, reason);
}
inline const QString JOB_UNREADABLE = QStringLiteral("无法读取文件");
inline const QString JOB_DAMAGED = QStringLiteral("文件已损坏或不是 cmcheck 任务文件");
inline const QString JOB_TOO_NEW = QStringLiteral("任务文件来自更新版本的 cmcheck");

// The copy by size.
inline const QString ORDER_LIST_NAME = QStringLiteral("订单清单.csv");
inline const QStringList ORDER_LIST_CAPTIONS { QStringLiteral("文件夹"), QStringLiteral("文件名"),
    QStringLiteral("源文件"), QStringLiteral("尺寸"), QStringLiteral("份数"), QStringLiteral("单价"),
    QStringLiteral("金额"), QStringLiteral("状态") };
[[nodiscard]] inline QString destinationInsideScan(const QString& destination, const QString& folder)
{
    return QStringLiteral(
        "目标文件夹 %1 在扫描的文件夹 %2 "
        "里，下次扫描会把复制的图片和订单清单也算进去。请选择扫描文件夹以外的文件夹，未复制任何文件。")
        .arg(destination, folder);
}
[[nodiscard]] inline QString folderNotMade(const QString& detail)
{
    return detail.isEmpty() ? QStringLiteral("无法创建尺寸文件夹")
                            : QStringLiteral("无法创建尺寸文件夹（%1）").arg(detail);
}
inline const QString LIST_COPIED = QStringLiteral("已转存");
inline const QString LIST_ALREADY_THERE = QStringLiteral("已在目标文件夹");
inline const QString LIST_NOT_COPIED = QStringLiteral("未转存：");
inline const QString LIST_CANCELLED = QStringLiteral("已取消");
[[nodiscard]] inline QString listNotCopied(const QString& reason) { return LIST_NOT_COPIED + reason; }
// A file saved under a numbered name because another file had its name.
[[nodiscard]] inline QString renamedFile(const QString& name, const QString& savedAs)
{
    return QStringLiteral("%1 已另存为 %2").arg(name, savedAs);
}
[[nodiscard]] inline QString orderListNotWritten(const QString& path, const QString& reason)
{
    return QStringLiteral("订单清单未写入 %1：%2").arg(path, reason);
}
[[nodiscard]] inline QString folderNotCreated(const QString& path)
{
    return QStringLiteral("无法创建文件夹 %1").arg(path);
}

} // namespace cmcheck::OrderMessage
