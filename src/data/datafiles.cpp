/*
 * Defines the fields of the size table and the settings table, and makes either file through one
 * shared helper when it is missing.
 */
#include "datafiles.h"

#include <QDir>

namespace cmcheck {

namespace {

    std::optional<TableError> ensureTable(
        const QString& path, const QList<FieldDescriptor>& fields, const QList<QVariantList>& records)
    {
        std::optional<TableError> error;
        // Only Failed counts as an error, so a file that is already there gives no error.
        if (TableStore::create(path, fields, records, &error) == TableStore::Creation::Failed)
            return error;
        return std::nullopt;
    }

} // namespace

QList<FieldDescriptor> sizeTableFields()
{
    // The order must match the SizeField positions: 长CM is field 2, used as WIDTH, and 宽CM is
    // field 3, used as HEIGHT.
    return {
        { QStringLiteral("图片名称"), FieldType::Text, 120 },
        { QStringLiteral("长CM"), FieldType::Number, 20 },
        { QStringLiteral("宽CM"), FieldType::Number, 20 },
        { QStringLiteral("成本"), FieldType::Number, 20 },
    };
}

QList<FieldDescriptor> settingsTableFields()
{
    QList<FieldDescriptor> fields { { QStringLiteral("图片设置"), FieldType::Text, 120 } };
    // The first name here becomes field 2, which SettingsField::PRICE_PER_SQUARE_METRE points at,
    // so new names belong at the end.
    for (const char16_t* name : { u"一平多少元", u"图片名称", u"像素宽", u"像素高", u"厘米宽", u"厘米高",
             u"像素厘米", u"像素英寸", u"对应尺寸", u"图片成本" })
        fields.append({ QString::fromUtf16(name), FieldType::Text, 20 });
    return fields;
}

QString sizeTablePath(const QString& dataDir) { return QDir(dataDir).filePath(SIZE_TABLE_FILE_NAME); }

QString settingsTablePath(const QString& dataDir) { return QDir(dataDir).filePath(SETTINGS_TABLE_FILE_NAME); }

std::optional<TableError> ensureSizeTable(const QString& dataDir)
{
    return ensureTable(sizeTablePath(dataDir), sizeTableFields(), {});
}

std::optional<TableError> ensureSettingsTable(const QString& dataDir)
{
    // The record gives only its key; the price functions find it by that text.
    return ensureTable(settingsTablePath(dataDir), settingsTableFields(), { { SETTINGS_KEY } });
}

} // namespace cmcheck
