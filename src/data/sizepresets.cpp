/*
 * Holds the built-in sets of common sizes as the same texts the editor works with. The list is
 * built on the first call of sizePresets() and shared by the other functions, so each name offered
 * can also be found.
 */
#include "sizepresets.h"

#include "presetmessages.h"

namespace cmcheck {

namespace {

    SizeTexts size(const char16_t* name, const char16_t* width, const char16_t* height)
    {
        return { QString::fromUtf16(name), QString::fromUtf16(width), QString::fromUtf16(height),
            QStringLiteral("0") };
    }

} // namespace

// For example, 12.7 by 8.89 cm is 5 by 3.5 inches, which makes 1500 by 1050 pixels at 300 dpi.
const QList<SizePreset>& sizePresets()
{
    // Print sizes are whole inches, so a file prepared at 300 dpi matches exactly.
    static const QList<SizePreset> presets {
        { DataMessage::Preset::PHOTO_PRINTS,
            { size(u"5寸", u"12.7", u"8.89"), size(u"6寸", u"15.24", u"10.16"),
                size(u"7寸", u"17.78", u"12.7"), size(u"8寸", u"20.32", u"15.24"),
                size(u"10寸", u"25.4", u"20.32"), size(u"12寸", u"30.48", u"25.4"),
                size(u"16寸", u"40.64", u"30.48"), size(u"20寸", u"50.8", u"40.64"),
                size(u"24寸", u"60.96", u"50.8") } },
        { DataMessage::Preset::ID_PHOTOS,
            { size(u"1寸", u"2.5", u"3.5"), size(u"小2寸", u"3.3", u"4.8"), size(u"2寸", u"3.5", u"4.9"),
                size(u"大2寸", u"3.5", u"5.3") } },
        { DataMessage::Preset::PAPER,
            { size(u"A6", u"10.5", u"14.8"), size(u"A5", u"14.8", u"21"), size(u"A4", u"21", u"29.7"),
                size(u"A3", u"29.7", u"42") } },
    };
    return presets;
}

QStringList sizePresetNames()
{
    QStringList names;
    for (const SizePreset& preset : sizePresets())
        names << preset.name;
    return names;
}

// The pointer leads into the static list: the caller does not own it, and it stays valid until the
// program ends.
const SizePreset* findSizePreset(QStringView name)
{
    for (const SizePreset& preset : sizePresets()) {
        if (preset.name == name)
            return &preset;
    }
    return nullptr;
}

} // namespace cmcheck
