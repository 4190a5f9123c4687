/*
 * Carries out the operator's actions on the size table and copies the table back into the list
 * model. An edit opens a TableStore, makes its reads and writes without checking each result, and
 * ends in finishEdit, which closes the table and then refills the list from the file. That works
 * because the store remembers its first failure and reports it at the end. Typed sizes are checked
 * before the file is opened, while imported and preset sizes must arrive with good numbers.
 */
#include "sizetableeditor.h"

#include "datafiles.h"
#include "measure/numbertext.h"
#include "numberbox.h"
#include "presetmessages.h"
#include "pricesetting.h"
#include "sizelistmodel.h"
#include "tablestore.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <tuple>

namespace cmcheck {

namespace {

    // A size whose numbers are known to be good (checked on import, or built in), read as list
    // cells are read.
    QVariantList recordOf(const SizeTexts& size)
    {
        return { size.name, textToNumber(size.width), textToNumber(size.height), textToNumber(size.price) };
    }

} // namespace

std::variant<QVariantList, QString> sizeRecord(const SizeTexts& size)
{
    QVariantList record { size.name };
    // Values are appended in field order after the name, and the first refused box ends the check:
    // with width "0" and price "x" the message is about the width. A price of 0 passes.
    for (const auto& [boxName, text, range] :
        { std::tuple { DataMessage::WIDTH_BOX, size.width, NumberRange::AboveZero },
            std::tuple { DataMessage::HEIGHT_BOX, size.height, NumberRange::AboveZero },
            std::tuple { DataMessage::PRICE_BOX, size.price, NumberRange::ZeroOrMore } }) {
        const BoxNumber number = readNumberBox(boxName, text, range);
        if (!number.value)
            return number.refusal;
        record.append(*number.value);
    }
    return record;
}

// Keeps a reference to the model, which must therefore outlive the editor.
SizeTableEditor::SizeTableEditor(SizeListModel& sizes, QString dataDir)
    : m_sizes(sizes)
    , m_dataDir(std::move(dataDir))
{
}

QString SizeTableEditor::sizeTablePath() const { return cmcheck::sizeTablePath(m_dataDir); }

EditOutcome SizeTableEditor::start()
{
    EditOutcome outcome;
    if (const std::optional<TableError> error = ensureSizeTable(m_dataDir))
        outcome.report(*error);
    outcome.append(refill());
    if (const std::optional<TableError> error = ensureSettingsTable(m_dataDir))
        outcome.report(*error);
    return outcome;
}

EditOutcome SizeTableEditor::load()
{
    if (hasSizeTable())
        return refill();
    m_sizes.setEntries({});
    if (!QFileInfo(m_dataDir).isDir()) {
        EditOutcome outcome;
        outcome.report({ sizeTablePath(), DataMessage::Reason::FOLDER_MISSING });
        return outcome;
    }
    return loadPricePerSquareMetre(m_dataDir);
}

bool SizeTableEditor::hasSizeTable() const
{
    const QFileInfo file(sizeTablePath());
    // exists() follows links and is false for a link whose target is gone. Counting such a link as
    // a table makes load() try to open it and report the failure instead of showing an empty list.
    return file.exists() || file.isSymLink();
}

EditOutcome SizeTableEditor::refill()
{
    EditOutcome outcome;
    QList<SizeEntry> entries;
    TableStore table;
    table.open(sizeTablePath(), sizeTableFields(), TableStore::Access::Read);
    const auto fieldCount = sizeTableFields().size();
    for (table.goToFirst(); !table.atEnd(); table.skip()) {
        const QVariantList record = table.record();
        // record() gives an empty list when reading fails, and indexing that would run out of
        // range. The reason is kept in the store, and close() below returns false for it.
        if (record.size() != fieldCount)
            break;
        entries.append(
            { record[0].toString(), record[1].toFloat(), record[2].toFloat(), record[3].toFloat() });
    }
    if (!table.close()) {
        outcome.report(*table.error());
        entries.clear(); // a list that stopped half way would not mirror the file
    }
    m_sizes.setEntries(std::move(entries));
    outcome.append(loadPricePerSquareMetre(m_dataDir));
    return outcome;
}

std::optional<SizeTexts> SizeTableEditor::chooseRow(int row) const
{
    if (row < 0 || row >= m_sizes.rowCount())
        return std::nullopt;
    return m_sizes.texts(row);
}

EditOutcome SizeTableEditor::finishEdit(TableStore& table, const QString& done, const QString& nothingDone)
{
    // The close must come first: refill() opens the file again through its own store and would
    // read the old rows before the commit.
    EditOutcome outcome = closeEdit(table, done, nothingDone);
    // The edit is in the file or not by now; a refill that fails only says so.
    outcome.appendNotes(refill());
    return outcome;
}

namespace {

    EditOutcome refused(const QString& message)
    {
        EditOutcome outcome;
        outcome.refuse(message);
        return outcome;
    }

} // namespace

EditOutcome SizeTableEditor::add(const SizeTexts& size)
{
    const auto record = sizeRecord(size);
    if (const auto* refusal = std::get_if<QString>(&record))
        return refused(*refusal);
    TableStore table;
    table.open(sizeTablePath(), sizeTableFields());
    table.addRecord(std::get<QVariantList>(record));
    return finishEdit(table, DataMessage::ADDED);
}

EditOutcome SizeTableEditor::modify(const QString& chosenName, const SizeTexts& size)
{
    const auto record = sizeRecord(size);
    if (const auto* refusal = std::get_if<QString>(&record))
        return refused(*refusal);
    TableStore table;
    table.open(sizeTablePath(), sizeTableFields());
    // find() searches from the current record onward, so without this step there is no current
    // record and it finds nothing.
    table.goToFirst();
    const bool found = table.find(SizeField::NAME, chosenName);
    if (found)
        table.modifyRecord(std::get<QVariantList>(record));
    return finishEdit(
        table, DataMessage::MODIFIED, found ? QString() : DataMessage::nothingToModify(chosenName));
}

EditOutcome SizeTableEditor::remove(const QString& name)
{
    TableStore table;
    table.open(sizeTablePath(), sizeTableFields());
    // This only marks the rows; purge() removes them in the same transaction. Reading ignores the
    // mark, so rows left unpurged would still appear in the list.
    const int matched = table.deleteMatching(SizeField::NAME, name);
    table.purge();
    return finishEdit(
        table, DataMessage::DELETED, matched == 0 ? DataMessage::nothingToDelete(name) : QString());
}

EditOutcome SizeTableEditor::importSizes(const QList<SizeTexts>& sizes)
{
    TableStore table;
    table.open(sizeTablePath(), sizeTableFields());
    // Names are not compared here, so a name the table already holds gets a further row.
    for (const SizeTexts& size : sizes)
        table.addRecord(recordOf(size));
    return finishEdit(table, DataMessage::imported(sizes.size()));
}

EditOutcome SizeTableEditor::addMissing(const QList<SizeTexts>& sizes)
{
    TableStore table;
    table.open(sizeTablePath(), sizeTableFields());
    QSet<QString> names;
    for (table.goToFirst(); !table.atEnd(); table.skip())
        names.insert(table.field(SizeField::NAME).toString());
    qsizetype added = 0;
    for (const SizeTexts& size : sizes) {
        if (names.contains(size.name))
            continue;
        // Remembers the name for the rest of the list: if the table holds A and the list is A, B,
        // B, one size is added and two are skipped.
        names.insert(size.name);
        table.addRecord(recordOf(size));
        ++added;
    }
    return finishEdit(table, DataMessage::presetImported(added, sizes.size() - added));
}

EditOutcome SizeTableEditor::addPreset(const QList<SizeTexts>& sizes)
{
    TableStore table;
    table.open(sizeTablePath(), sizeTableFields());
    // Name and sides of every row, sides as the table stores them; the price of each name.
    const auto key = [](const QString& name, float width, float height) {
        // Table rows and new rows both come here as single-precision sides, so sides that are
        // stored alike give the same key.
        return QStringLiteral("%1\n%2\n%3").arg(name, numberToText(width), numberToText(height));
    };
    QSet<QString> held;
    QHash<QString, float> priceOf;
    // The sides of each name the table holds: a name of the operator's keeps its own sides.
    QHash<QString, QList<std::pair<float, float>>> ownSides;
    for (table.goToFirst(); !table.atEnd(); table.skip()) {
        const QString name = table.field(SizeField::NAME).toString();
        const float width = table.field(SizeField::WIDTH).toFloat();
        const float height = table.field(SizeField::HEIGHT).toFloat();
        held.insert(key(name, width, height));
        ownSides[name].append({ width, height });
        priceOf.insert(name, table.field(SizeField::PRICE).toFloat());
    }
    qsizetype added = 0;
    qsizetype offered = 0;
    for (const SizeTexts& size : sizes) {
        // For a name the table holds, the sides in the set are ignored in favour of the table's
        // own; a new name uses the sides of the set.
        const QList<std::pair<float, float>> sides = ownSides.value(size.name,
            { { static_cast<float>(textToNumber(size.width)),
                static_cast<float>(textToNumber(size.height)) } });
        // Each side pair as given and turned, once: a square, or a name held both ways already,
        // is offered once for each row it needs.
        QList<std::pair<float, float>> ways;
        for (const auto& [width, height] : sides) {
            for (const std::pair<float, float>& way :
                { std::pair { width, height }, std::pair { height, width } }) {
                if (!ways.contains(way))
                    ways.append(way);
            }
        }
        for (const auto& [w, h] : ways) {
            // With A at 10 x 15 in the table and A at 12 x 18 in the set, the ways are 10 x 15 and
            // 15 x 10. The first is held and the second is added: two offered, one added, one
            // skipped.
            ++offered;
            if (held.contains(key(size.name, w, h)))
                continue;
            held.insert(key(size.name, w, h));
            // The table's price wins over the set's, taken from the last row of that name because
            // insert() replaces earlier ones. A new name's price is remembered so that its turned
            // row gets the same one.
            const float price = priceOf.value(size.name, static_cast<float>(textToNumber(size.price)));
            priceOf.insert(size.name, price);
            table.addRecord(
                { size.name, static_cast<double>(w), static_cast<double>(h), static_cast<double>(price) });
            ++added;
        }
    }
    return finishEdit(table, DataMessage::presetImported(added, offered - added));
}

EditOutcome SizeTableEditor::savePrice(const QString& price)
{
    return savePricePerSquareMetre(m_dataDir, price);
}

} // namespace cmcheck
