/*
 * Builds the texts that vary with orientation, each by joining the character from orientationWord
 * to fixed wording, so changing that character changes all of them.
 */
#include "sortingmessages.h"

#include "measure/numbertext.h"

namespace cmcheck::SortingMessage {

QString orientationWord(Orientation orientation)
{
    switch (orientation) {
    case Orientation::Landscape:
        return QStringLiteral("横");
    case Orientation::Portrait:
        return QStringLiteral("竖");
    case Orientation::Square:
        break;
    }
    return QStringLiteral("方");
}

QString countCaption(Orientation orientation, qsizetype count)
{
    return orientationWord(orientation) + QStringLiteral("图片有")
        + numberToText(static_cast<long long>(count)) + QStringLiteral("个");
}

QStringList columnCaptions(Orientation orientation)
{
    // The order must follow SortedColumn, with the name at 0 and the path at 9, because
    // SortedListModel::headerData looks captions up by column number.
    return { orientationWord(orientation) + QStringLiteral("图片名称"), QStringLiteral("像素宽度"),
        QStringLiteral("像素高度"), QStringLiteral("宽度厘米"), QStringLiteral("高度厘米"),
        QStringLiteral("分辨率（像素/厘米）"), QStringLiteral("像素格式"),
        QStringLiteral("分辨率（像素/英寸）"), QStringLiteral("垂直分辨率"), QStringLiteral("图片路径") };
}

QString folderDialogTitle(Orientation orientation)
{
    // The word takes the place of %1, so portrait gives 请选择竖相片保存目录.
    return QStringLiteral("请选择%1相片保存目录").arg(orientationWord(orientation));
}

QString noFolderChosen(Orientation orientation)
{
    return QStringLiteral("请指定%1相片存放文件夹名称！").arg(orientationWord(orientation));
}

} // namespace cmcheck::SortingMessage
