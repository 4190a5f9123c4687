/*
 * Checks that the matching and quality options go to the settings file and come back, and that bad
 * values, whether stored or typed, never get through. Each test has its own temporary folder; most
 * write the ini text directly or save through the code under test, then load and compare. Unusable
 * stored values fall back to defaults and are listed by name, while unusable typed text is refused
 * before anything is saved.
 */
#include "data/readinessoptions.h"
#include "data/settingsfile.h"
#include "datatestsupport.h"
#include "probeprinter.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

namespace cmcheck {

// Lets GoogleTest show the fields when a comparison fails. It sits in the namespace of
// ReadinessOptions because it is found through the argument's type.
inline void PrintTo(const ReadinessOptions& o, std::ostream* os)
{
    *os << "{toleranceMm=" << o.toleranceMm << " rotated=" << o.rotated << " goodPpi=" << o.goodPpi
        << " minPpi=" << o.minPpi << "}";
}

} // namespace cmcheck

namespace cmcheck::test {
namespace {

    class ReadinessSettings : public testing::Test {
    protected:
        QString iniPath() const { return settingsFilePath(dir.path()); }

        QTemporaryDir dir;
    };

    // Loading is purely a read: a folder without the file stays without it.
    TEST_F(ReadinessSettings, withoutASettingsFileTheDefaultsMatchExactlyAndNothingIsCreated)
    {
        const ReadinessOptions options = loadReadinessOptions(dir.path());
        EXPECT_EQ(options, (ReadinessOptions { 0, false, 250, 150 }));
        EXPECT_TRUE(options.matchesExactly());
        EXPECT_FALSE(QFileInfo::exists(iniPath()));
    }

    TEST_F(ReadinessSettings, savedOptionsReadBackUnderTheirGroupsAndOtherSettingsStay)
    {
        writeBytes(iniPath(), "[studio]\nname=青禾\n");
        const ReadinessOptions options { 1.5, true, 300, 180 };
        const EditOutcome outcome = saveReadinessOptions(dir.path(), options);
        EXPECT_TRUE(outcome.ok);
        EXPECT_TRUE(outcome.messages.isEmpty());
        EXPECT_EQ(loadReadinessOptions(dir.path()), options);

        // The file is read with plain QSettings, so a key misnamed in the same way by both save
        // and load would still be caught.
        const QSettings ini(iniPath(), QSettings::IniFormat);
        EXPECT_EQ(ini.value("matching/toleranceMm").toString(), "1.5");
        EXPECT_EQ(ini.value("matching/rotated").toString(), "true");
        EXPECT_EQ(ini.value("quality/goodPpi").toString(), "300");
        EXPECT_EQ(ini.value("quality/minPpi").toString(), "180");
        EXPECT_EQ(ini.value("studio/name").toString(), "青禾");
    }

    // Each value is judged alone, so minPpi=120 is kept beside its rejected neighbours. 3e2 would
    // convert to 300, but exponents are not accepted. The list names the numbers first and rotated
    // last, which is not the order in the file.
    TEST_F(ReadinessSettings, storedValuesThatAreNotPlainNumbersGiveTheirDefaults)
    {
        writeBytes(
            iniPath(), "[matching]\ntoleranceMm=-1\nrotated=maybe\n[quality]\ngoodPpi=3e2\nminPpi=120\n");
        EXPECT_EQ(loadReadinessOptions(dir.path()), (ReadinessOptions { 0, false, 250, 120 }));
        EXPECT_EQ(unusableReadinessSettings(dir.path()),
            QStringList(
                { "[matching] toleranceMm=-1", "[quality] goodPpi=3e2", "[matching] rotated=maybe" }));
    }

    // 100000 is still accepted and 100001 is not. The accepted minPpi lies far above the default
    // goodPpi and is loaded all the same: the two are not weighed against each other.
    TEST_F(ReadinessSettings, numbersBeyondAnyStudiosSettingGiveTheirDefaultsAndAreNamed)
    {
        writeBytes(iniPath(),
            "[matching]\ntoleranceMm=1000.5\nrotated=true\n[quality]\ngoodPpi=100001\nminPpi=100000\n");
        EXPECT_EQ(loadReadinessOptions(dir.path()), (ReadinessOptions { 0, true, 250, 100000 }));
        EXPECT_EQ(unusableReadinessSettings(dir.path()),
            QStringList({ "[matching] toleranceMm=1000.5", "[quality] goodPpi=100001" }));
        writeBytes(iniPath(), "[studio]\nname=青禾\n");
        // Keys that are absent take their defaults without being listed; only values present and
        // unusable are named.
        EXPECT_TRUE(unusableReadinessSettings(dir.path()).isEmpty());
    }

    struct TypedCase {
        std::string name;
        QString text;
        bool accepted;
    };

    void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

    // Takes the folder from ReadinessSettings and adds only the parameter, which avoids a second
    // testing::Test base.
    class TypedNumber : public ReadinessSettings, public testing::WithParamInterface<TypedCase> { };

    // An accepted number must change both the options in memory and the file; a refused one must
    // change neither, nor create the file.
    TEST_P(TypedNumber, isStoredOnlyWhenPlainDecimal)
    {
        const TypedCase& c = GetParam();
        ReadinessOptions options;
        const EditOutcome outcome
            = setReadinessNumber(dir.path(), options, ReadinessNumber::ToleranceMm, "容差（毫米）", c.text);
        EXPECT_EQ(outcome.ok, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(outcome.messages.isEmpty());
            EXPECT_EQ(loadReadinessOptions(dir.path()).toleranceMm, c.text.trimmed().toDouble());
            EXPECT_EQ(options.toleranceMm, c.text.trimmed().toDouble());
        } else {
            EXPECT_EQ(outcome.messages,
                QStringList { "“容差（毫米）”只能填写数字（如 1.5），“" + c.text + "”不是，未保存。" });
            EXPECT_EQ(options, ReadinessOptions {});
            EXPECT_FALSE(QFileInfo::exists(iniPath()));
        }
    }

    INSTANTIATE_TEST_SUITE_P(Texts, TypedNumber,
        testing::Values(TypedCase { "whole_number", "2", true }, TypedCase { "decimal", "0.5", true },
            TypedCase { "spaces_around", " 1.5 ", true }, TypedCase { "empty", "", false },
            TypedCase { "word", "abc", false }, TypedCase { "negative", "-1", false },
            TypedCase { "exponent", "1e3", false }, TypedCase { "decimal_comma", "1,5", false },
            TypedCase { "unit_after", "2mm", false }, TypedCase { "bare_point", ".5", false }),
        caseName<TypedCase>);

    TEST_F(ReadinessSettings, aSettingsFileThatCannotBeWrittenIsNamed)
    {
        // A folder of that name blocks writing whoever runs the test, while file permissions would
        // not stop root.
        ASSERT_TRUE(QDir(dir.path()).mkdir(SETTINGS_FILE_NAME)); // a folder where the file should be
        const EditOutcome outcome = saveReadinessOptions(dir.path(), ReadinessOptions { 1, true, 250, 150 });
        EXPECT_FALSE(outcome.ok);
        // ASSERT guards the indexing below, which needs a first message.
        ASSERT_EQ(outcome.messages.size(), 1);
        EXPECT_TRUE(
            outcome.messages[0].startsWith("无法读写数据文件：" + QDir::toNativeSeparators(iniPath())))
            << outcome.messages[0].toStdString();
    }

} // namespace
} // namespace cmcheck::test
