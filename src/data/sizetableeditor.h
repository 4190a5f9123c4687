#pragma once

#include "editoutcome.h"
#include "sizetexts.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>
#include <variant>

namespace cmcheck {

class SizeListModel;

// The record a size's texts give, or the message that refuses them (the first box whose number
// cannot be saved).
[[nodiscard]] std::variant<QVariantList, QString> sizeRecord(const SizeTexts& size);
class TableStore;

// The size table editor and the price per square metre, without widgets: each operator action
// is one call that works on the size list and on plain texts and returns what to show. Every
// edit is one transaction on the size table, then a refill of the list, which reloads the
// stored price. Names compare exactly (byte for byte, case and spaces count).
class SizeTableEditor {
public:
    SizeTableEditor(SizeListModel& sizes, QString dataDir);

    [[nodiscard]] const QString& dataDir() const { return m_dataDir; }

    // Start-up: makes sure the size table exists, refills the list (loading the price), then
    // makes sure the settings table exists, in that order.
    [[nodiscard]] EditOutcome start();
    // Reads the list and the stored price as they are, creating and changing nothing; without a
    // size table the list is empty (see hasSizeTable); a data folder that is not a folder is a
    // failure. For commands that only read.
    [[nodiscard]] EditOutcome load();
    // Whether the data folder holds a size table file.
    [[nodiscard]] bool hasSizeTable() const;
    // Reloads the list from the size table, then the stored price (outcome.price).
    [[nodiscard]] EditOutcome refill();
    // The texts a chosen row puts into the editor boxes; its name is also the key that a later
    // modify() looks for. None without such a row.
    [[nodiscard]] std::optional<SizeTexts> chooseRow(int row) const;

    // Appends a size. Width and height must be plain decimal numbers above 0 and the price one
    // of at least 0 (see readNumberBox); otherwise nothing is saved and the message names the box.
    // Whether the outcome is ok says whether the size reached the file: a refill that fails
    // afterwards adds its message only.
    [[nodiscard]] EditOutcome add(const SizeTexts& size);
    // Gives the first size named chosenName (the name of the row chosen last) these texts,
    // its name included; the numbers are checked as add() checks them, before the file is opened.
    [[nodiscard]] EditOutcome modify(const QString& chosenName, const SizeTexts& size);
    // Deletes every size named name.
    [[nodiscard]] EditOutcome remove(const QString& name);
    // Appends all these sizes in one transaction, or none.
    [[nodiscard]] EditOutcome importSizes(const QList<SizeTexts>& sizes);
    // Appends, in one transaction, those of these sizes whose name the table does not hold yet
    // (nor an earlier size of the list); says how many were added and how many skipped.
    [[nodiscard]] EditOutcome addMissing(const QList<SizeTexts>& sizes);
    // Appends a set of common sizes in one transaction so that both orientations match: each
    // size as given and turned (width and height exchanged; a square once), unless the table
    // (or an earlier size of the set) holds that name with those sides. A name the table holds
    // already keeps its own sides and price: only the turned rows it lacks are added. Says how
    // many rows were added and how many skipped.
    [[nodiscard]] EditOutcome addPreset(const QList<SizeTexts>& sizes);

    // Stores the price per square metre as typed, once it reads as a plain decimal number of at
    // least 0 (full-width digits are stored as ASCII ones); outcome.price then holds what was stored.
    [[nodiscard]] EditOutcome savePrice(const QString& price);

private:
    [[nodiscard]] QString sizeTablePath() const;
    // Ends an edit on the size table: closeEdit, then a refill.
    [[nodiscard]] EditOutcome finishEdit(
        TableStore& table, const QString& done, const QString& nothingDone = {});

    SizeListModel& m_sizes;
    QString m_dataDir;
};

} // namespace cmcheck
