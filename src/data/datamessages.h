#pragma once

#include <QString>
#include <QStringList>

// Every text of the local data that the operator sees, in the window and in cmcheck-cli alike.
namespace cmcheck::DataMessage {

inline const QString ADDED = QStringLiteral("添加成功！");
inline const QString MODIFIED = QStringLiteral("修改成功！");
inline const QString DELETED = QStringLiteral("删除成功！");
inline const QString NO_SETTINGS_RECORD = QStringLiteral("无法保存：设置文件中没有找到设置记录。");

// Captions of the size list columns: name, width, height, price.
inline const QStringList SIZE_LIST_CAPTIONS = { QStringLiteral("图片名称"), QStringLiteral("宽CM"),
    QStringLiteral("高CM"), QStringLiteral("成本（元）") };

// A box that takes a plain decimal number was given something else; nothing was saved.
[[nodiscard]] inline QString notAPlainNumber(const QString& boxName, const QString& text)
{
    return QStringLiteral("“%1”只能填写数字（如 1.5），“%2”不是，未保存。").arg(boxName, text);
}

// The number boxes of the size editor and the price per square metre, as refusals name them.
inline const QString WIDTH_BOX = QStringLiteral("宽度");
inline const QString HEIGHT_BOX = QStringLiteral("高度");
inline const QString PRICE_BOX = QStringLiteral("成本");
inline const QString PRICE_PER_SQUARE_METRE_BOX = QStringLiteral("一平米价格");

// A number box held something other than a plain decimal number; nothing was saved.
[[nodiscard]] inline QString notAValidNumber(const QString& boxName, const QString& text)
{
    return QStringLiteral("%1“%2”不是有效的数字。").arg(boxName, text);
}

[[nodiscard]] inline QString numberTooLarge(const QString& boxName, const QString& text)
{
    return QStringLiteral("%1“%2”太大，不能保存。").arg(boxName, text);
}

[[nodiscard]] inline QString numberNotAboveZero(const QString& boxName, const QString& text)
{
    return QStringLiteral("%1“%2”必须大于0。").arg(boxName, text);
}

// A price that a number field would store as another amount.
[[nodiscard]] inline QString priceNotKept(const QString& boxName, const QString& text)
{
    return QStringLiteral("%1“%2”无法按分精确保存（最大可保存 131071.99），未保存。").arg(boxName, text);
}

[[nodiscard]] inline QString numberBelowZero(const QString& boxName, const QString& text)
{
    return QStringLiteral("%1“%2”不能小于0。").arg(boxName, text);
}

[[nodiscard]] inline QString nothingToModify(const QString& name)
{
    return QStringLiteral("没有找到名称为“%1”的尺寸，未做修改。").arg(name);
}

[[nodiscard]] inline QString nothingToDelete(const QString& name)
{
    return QStringLiteral("没有找到名称为“%1”的尺寸，未删除任何记录。").arg(name);
}

// A data file that could not be opened, read or written; path as the operator's system writes it.
[[nodiscard]] inline QString dataFileFailed(const QString& nativePath, const QString& reason)
{
    return QStringLiteral("无法读写数据文件：%1（%2）").arg(nativePath, reason);
}

// cmcheck.ini could not be used; it is left as it is.
[[nodiscard]] inline QString settingsUnreadable(const QString& nativePath, const QString& reason)
{
    return QStringLiteral("无法读取设置文件 %1（%2），此文件保持原样，未写入。").arg(nativePath, reason);
}

[[nodiscard]] inline QString imported(qsizetype count)
{
    return QStringLiteral("导入成功！共导入%1个尺寸。").arg(count);
}

[[nodiscard]] inline QString importRejected(const QString& nativePath, qsizetype line, const QString& problem)
{
    return QStringLiteral("无法导入 %1：第%2行%3，未导入任何尺寸。").arg(nativePath).arg(line).arg(problem);
}

[[nodiscard]] inline QString importUnreadable(const QString& nativePath, const QString& reason)
{
    return QStringLiteral("无法导入 %1：%2，未导入任何尺寸。").arg(nativePath, reason);
}

// Why a data file could not be used (the part after the path in dataFileFailed).
namespace Reason {
    inline const QString MISSING = QStringLiteral("文件不存在");
    inline const QString CANNOT_OPEN = QStringLiteral("无法打开文件");
    inline const QString NOT_A_DATABASE = QStringLiteral("不是数据文件");
    inline const QString DAMAGED = QStringLiteral("文件已损坏");
    inline const QString FOREIGN = QStringLiteral("不是本程序的数据文件");
    inline const QString FOLDER_MISSING = QStringLiteral("文件夹不存在");
    inline const QString WRONG_FIELDS = QStringLiteral("文件中的字段与本程序的不符");
    inline const QString LOCKED = QStringLiteral("文件正被其他程序使用");
    inline const QString READ_ONLY = QStringLiteral("文件是只读的");
    inline const QString NO_PERMISSION = QStringLiteral("没有读写权限");
    inline const QString DISK_FULL = QStringLiteral("磁盘已满");
    inline const QString IO_ERROR = QStringLiteral("读写出错");
    inline const QString NO_CURRENT_RECORD = QStringLiteral("没有当前记录");
    inline const QString TOO_MANY_FIELDS = QStringLiteral("字段太多");
    inline const QString NOT_UTF8_OR_GB18030 = QStringLiteral("既不是 UTF-8 也不是 GB18030 文本");
    inline const QString NOT_A_REGULAR_FILE = QStringLiteral("不是普通文件（是文件夹、设备或管道）");
    [[nodiscard]] inline QString tooLarge(qint64 maxBytes)
    {
        return QStringLiteral("文件太大（超过 %1 MB）").arg(maxBytes >> 20);
    }
    [[nodiscard]] inline QString cannotCreate(const QString& detail)
    {
        return QStringLiteral("无法创建文件：%1").arg(detail);
    }
    [[nodiscard]] inline QString other(int code, const QString& detail)
    {
        return QStringLiteral("数据库错误 %1：%2").arg(code).arg(detail);
    }
} // namespace Reason

// What is wrong with a row of an imported size file (after "第N行").
namespace ImportProblem {
    [[nodiscard]] inline QString fieldCount(qsizetype count)
    {
        return QStringLiteral("有%1个字段，应为4个（名称、宽、高、成本）").arg(count);
    }
    [[nodiscard]] inline QString notANumber(const QString& caption, const QString& text)
    {
        return QStringLiteral("的“%1”不是数字：“%2”").arg(caption, text);
    }
    inline const QString OPEN_QUOTE = QStringLiteral("的引号没有结束");
    [[nodiscard]] inline QString priceNotKept(const QString& text)
    {
        return QStringLiteral("的成本“%1”无法按分精确保存（最大可保存 131071.99）").arg(text);
    }
    inline const QString NOT_UTF8 = QStringLiteral("不是 UTF-8 文本");
    inline const QString NO_ROWS = QStringLiteral("文件中没有尺寸");
} // namespace ImportProblem

} // namespace cmcheck::DataMessage
