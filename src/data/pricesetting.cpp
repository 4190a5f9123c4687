/*
 * Loads and saves the price per square metre in the settings record, which both functions find by
 * its key. The table calls are not checked one by one: a failure is picked up when the table is
 * closed, and the outcome is settled only then.
 */
#include "pricesetting.h"

#include "datafiles.h"
#include "numberbox.h"

#include <QFileInfo>

namespace cmcheck {

EditOutcome loadPricePerSquareMetre(const QString& dataDir)
{
    EditOutcome outcome;
    const QString path = settingsTablePath(dataDir);
    if (!QFileInfo::exists(path))
        return outcome; // the first start loads before the settings file is made
    TableStore settings;
    settings.open(path, settingsTableFields(), TableStore::Access::Read);
    settings.goToFirst();
    std::optional<QString> price;
    if (settings.find(SettingsField::KEY, SETTINGS_KEY))
        price = settings.field(SettingsField::PRICE_PER_SQUARE_METRE).toString();
    // A price already read is dropped when closing reports a failure.
    if (!settings.close())
        outcome.report(*settings.error());
    else
        outcome.price = price;
    return outcome;
}

EditOutcome savePricePerSquareMetre(const QString& dataDir, const QString& price)
{
    const BoxNumber number
        = readNumberBox(DataMessage::PRICE_PER_SQUARE_METRE_BOX, price, NumberRange::ZeroOrMore);
    // Refusing comes before the table is opened, so text such as "abc" never reaches the file.
    if (!number.value) {
        EditOutcome refused;
        refused.refuse(number.refusal);
        return refused;
    }
    TableStore settings;
    settings.open(settingsTablePath(dataDir), settingsTableFields());
    settings.goToFirst();
    const bool found = settings.find(SettingsField::KEY, SETTINGS_KEY);
    if (found)
        settings.writeField(SettingsField::PRICE_PER_SQUARE_METRE, number.text);
    EditOutcome outcome
        = closeEdit(settings, DataMessage::MODIFIED, found ? QString() : DataMessage::NO_SETTINGS_RECORD);
    // Gives back the normalised text that was stored: "１２．５" typed comes back as "12.5".
    if (outcome.ok)
        outcome.price = number.text;
    return outcome;
}

} // namespace cmcheck
