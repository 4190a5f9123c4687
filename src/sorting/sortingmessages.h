#pragma once

#include "orientation.h"

#include <QString>
#include <QStringList>

// Every text of the orientation sorting and the copy to folders that the operator sees, in the
// window and in cmcheck-cli alike.
namespace cmcheck::SortingMessage {

inline const QString NO_PICTURES = QStringLiteral("并未导入图片！请点击上方的 选择文件夹 按钮");
inline const QString SORTED = QStringLiteral("分类成功！");

// Rows of the picture list that a sorting left out: no readable picture, no pixel size.
[[nodiscard]] inline QString notPicturesLeftOut(qsizetype count)
{
    return QStringLiteral("另有 %1 个文件不是可读取的图片，未分类。").arg(count);
}

// What the window says after a sorting: SORTED, then the rows left out when there are any.
[[nodiscard]] inline QString sorted(qsizetype notPictures)
{
    return notPictures > 0 ? SORTED + u'\n' + notPicturesLeftOut(notPictures) : SORTED;
}

// One character for an orientation: 横, 竖 or 方.
[[nodiscard]] QString orientationWord(Orientation orientation);

// The count label above a sorted list after a sorting, e.g. "横图片有3个".
[[nodiscard]] QString countCaption(Orientation orientation, qsizetype count);

// Captions of a sorted list's ten columns; the first names the orientation ("横图片名称").
[[nodiscard]] QStringList columnCaptions(Orientation orientation);

// The folder dialog of a copy button, and what is said when it is cancelled.
[[nodiscard]] QString folderDialogTitle(Orientation orientation);
[[nodiscard]] QString noFolderChosen(Orientation orientation);

inline const QString COPIED = QStringLiteral("转存成功！");

[[nodiscard]] inline QString copiedWithRenames(qsizetype renamed)
{
    return QStringLiteral("转存成功！其中 %1 个文件因目标文件夹已有同名的不同文件而改名保存。").arg(renamed);
}

[[nodiscard]] inline QString alreadyThere(qsizetype count)
{
    return QStringLiteral("%1 个文件已在目标文件夹中，未重复保存").arg(count);
}

[[nodiscard]] inline QString notAllCopied(qsizetype copied, qsizetype failed)
{
    return QStringLiteral("转存未全部完成：成功 %1 个，失败 %2 个。").arg(copied).arg(failed);
}

[[nodiscard]] inline QString copyCancelled(qsizetype copied, qsizetype failed, qsizetype left)
{
    return QStringLiteral("转存已取消：成功 %1 个，失败 %2 个，未转存 %3 个。")
        .arg(copied)
        .arg(failed)
        .arg(left);
}

// One line per failed file under the summary; after the last line shown, MORE_FAILURES.
[[nodiscard]] inline QString failedFile(const QString& name, const QString& reason)
{
    return QStringLiteral("%1：%2").arg(name, reason);
}
inline const QString MORE_FAILURES = QStringLiteral("……");

// Progress of a long copy.
inline const QString COPY_TITLE = QStringLiteral("正在转存图片");
inline const QString COPY_PROGRESS = QStringLiteral("正在转存：%1 / %2");
inline const QString COPY_CANCEL = QStringLiteral("取消");

// Why one file was not copied.
namespace CopyReason {
    inline const QString NOT_A_FILE_NAME = QStringLiteral("文件名无效（不能含有文件夹）");
    inline const QString SOURCE_MISSING = QStringLiteral("源文件不存在");
    inline const QString SOURCE_UNREADABLE = QStringLiteral("无法读取源文件");
    inline const QString DESTINATION_MISSING = QStringLiteral("目标文件夹不存在");
    inline const QString DESTINATION_NOT_WRITABLE = QStringLiteral("目标文件夹不能写入");
    inline const QString DISK_FULL = QStringLiteral("磁盘空间不足");
    inline const QString WRITE_FAILED = QStringLiteral("写入目标文件出错");
    inline const QString RENAME_FAILED = QStringLiteral("无法以正式文件名保存");
} // namespace CopyReason

} // namespace cmcheck::SortingMessage
