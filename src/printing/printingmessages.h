/*
 * Builds the operator's messages: fixed ones are constants, and those with a name, reason or count
 * are small functions that fill numbered placeholders. Some serve as parts of others, as when
 * skipped takes NO_PRINT_SIZE for its reason or notProven takes two texts from sizeText. The
 * constants are inline, so all source files that include them share one instance of each.
 */
#pragma once

#include <QString>
#include <QStringList>

// Every text of the print files' export that the operator sees, in the window and in
// cmcheck-cli alike.
namespace cmcheck::PrintingMessage {

inline const QString NO_TARGET = QStringLiteral("冲印尺寸的像素无法计算");
inline const QString TOO_LARGE = QStringLiteral("图片太大，无法转换");
inline const QString NOT_RESAMPLED = QStringLiteral("无法缩放图片");
inline const QString NOT_JPEG = QStringLiteral("只能从 JPEG、PNG 和 TIFF 图片导出冲印文件");
inline const QString NO_PRINT_SIZE = QStringLiteral("没有冲印尺寸");
inline const QString CANCELLED = QStringLiteral("已取消");

inline QString notRead(const QString& reason) { return QStringLiteral("无法读取：%1").arg(reason); }
inline QString notDecoded(const QString& reason)
{
    // convert has no reason to give when the probe fails and passes an empty one; the colon is
    // then left out.
    return reason.isEmpty() ? QStringLiteral("无法解码图片") : QStringLiteral("无法解码图片：%1").arg(reason);
}
inline QString notEncoded(const QString& reason) { return QStringLiteral("无法写入 JPEG：%1").arg(reason); }
inline QString notWritten(const QString& reason)
{
    return QStringLiteral("无法写入临时文件：%1").arg(reason);
}
inline QString unknownSize(const QString& name) { return QStringLiteral("尺寸表中没有尺寸“%1”").arg(name); }

// The proof of the files written.
inline QString allProven(qsizetype count)
{
    return QStringLiteral("已导出 %1 个文件，全部与尺寸表一致").arg(count);
}
inline QString notProven(const QString& file, const QString& found, const QString& wanted)
{
    // One arg call with all the texts replaces them in a single pass, so a %2 inside a file name
    // is not taken for the next placeholder.
    return QStringLiteral("%1 与尺寸表不一致：读出 %2，应为 %3").arg(file, found, wanted);
}
inline QString sizeText(const QString& width, const QString& height, const QString& ppi)
{
    // ppi is a text because proofProblem may put two resolutions in it, parted by a slash.
    return QStringLiteral("%1 × %2 厘米 %3 ppi").arg(width, height, ppi);
}
inline QString notProbed(const QString& file) { return QStringLiteral("%1 无法读出尺寸").arg(file); }

// Pictures whose effective resolution at their print size is below the minimum.
inline const QString BLURRY_TITLE = QStringLiteral("以下图片按冲印尺寸打印会模糊：");
inline QString blurryLine(const QString& name, const QString& size, int ppi)
{
    return QStringLiteral("%1（%2，%3 ppi）").arg(name, size).arg(ppi);
}
inline const QString BLURRY_REFUSED
    = QStringLiteral("有图片会打印模糊，未导出（命令行加 --allow-blurry 仍然导出）");

inline QString skipped(const QString& name, const QString& reason)
{
    return QStringLiteral("跳过 %1：%2").arg(name, reason);
}
inline QString progressLine(qsizetype done, qsizetype total)
{
    return QStringLiteral("导出冲印文件 %1/%2").arg(done).arg(total);
}

} // namespace cmcheck::PrintingMessage
