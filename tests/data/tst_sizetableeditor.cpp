/*
 * Runs the size editor on real table files in a temporary directory and checks its outcome, the
 * list model it fills and the bytes or records on disk. The shared fixture starts one editor on an
 * empty directory, and a second editor on the same directory plays the restarted or the other
 * program. The size table and the settings file holding the price per square metre are damaged
 * separately, to tell a change that was refused from one that was saved before a later step
 * failed. Parameterised cases carry the edit as a function, so one test body covers several
 * actions.
 */
#include "casename.h"
#include "data/datafiles.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"
#include "data/tablestore.h"
#include "datatestsupport.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    using Rows = QList<SizeTexts>;

    // One data directory, and a fresh "program start" on it whenever a test asks.
    class SizeTableEditorTest : public ::testing::Test {
    protected:
        // The directory is empty here, so start() has to succeed without any data files. It also
        // leaves a settings file behind: one test below removes that file without having saved a
        // price.
        void SetUp() override
        {
            ASSERT_TRUE(m_dir.isValid());
            ASSERT_TRUE(m_editor.start().ok);
        }

        // Reads the list model, which shows what the editor last loaded into it. Use
        // rowsAfterRestart() to learn what the file holds.
        [[nodiscard]] Rows rows() const
        {
            Rows all;
            for (int row = 0; row < m_sizes.rowCount(); ++row)
                all.append(m_sizes.texts(row));
            return all;
        }

        // What a restarted program lists.
        [[nodiscard]] Rows rowsAfterRestart() const
        {
            // A model and an editor of its own, so a size that m_editor kept in memory but did not
            // write would be missing here. The check on start() is an EXPECT because ASSERT cannot
            // be used in a function that returns a value.
            SizeListModel sizes;
            SizeTableEditor editor(sizes, m_dir.path());
            EXPECT_TRUE(editor.start().ok);
            Rows all;
            for (int row = 0; row < sizes.rowCount(); ++row)
                all.append(sizes.texts(row));
            return all;
        }

        // A failed ASSERT in here leaves this helper but not the calling test, which goes on with
        // the failure recorded.
        void add(const SizeTexts& size)
        {
            // The whole message list is compared, so a second message, such as a failed reload
            // after the save, fails the step too.
            ASSERT_EQ(m_editor.add(size).messages, QStringList { "添加成功！" });
        }

        // The editor is told the directory alone, so these two names must be the ones it uses
        // itself.
        [[nodiscard]] QString sizePath() const { return m_dir.filePath("tupianchicun.edb"); }
        [[nodiscard]] QString settingsPath() const { return m_dir.filePath("xzsz.edb"); }

        // Order matters: m_editor is built from the directory's path and the model, so both must
        // be declared before it. They also outlive it, since members are destroyed in reverse
        // order.
        QTemporaryDir m_dir;
        SizeListModel m_sizes;
        SizeTableEditor m_editor { m_sizes, m_dir.path() };
    };

    // The restart check compares with the same expected rows, so the texts must survive being
    // stored as numbers: 15.2 must not come back with the extra digits of a single-precision
    // value.
    TEST_F(SizeTableEditorTest, ThreeSizesAreListedInTheOrderAddedAlsoAfterARestart)
    {
        add({ "6寸", "15.2", "10.2", "1.5" });
        add({ "8寸", "20", "25", "12.5" });
        add({ "A4", "21", "29.7", "8" });
        const Rows expected { { "6寸", "15.2", "10.2", "1.5" }, { "8寸", "20", "25", "12.5" },
            { "A4", "21", "29.7", "8" } };
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(rowsAfterRestart(), expected);
    }

    // Width and height differ (20 and 25), so a swap on the way to the list, the boxes or the file
    // would show.
    TEST_F(SizeTableEditorTest, WidthHeightAndPriceGoToTheirColumnsAndBackIntoTheBoxes)
    {
        // A filler row, so that the size under test is row 1 and a lookup stuck on the first row
        // would be caught.
        add({ "a", "1", "1", "1" });
        add({ "8寸", "20", "25", "12.5" });
        EXPECT_EQ(m_sizes.cell(1, SizeColumn::WIDTH), "20");
        EXPECT_EQ(m_sizes.cell(1, SizeColumn::HEIGHT), "25");
        EXPECT_EQ(m_sizes.cell(1, SizeColumn::PRICE), "12.5");
        EXPECT_EQ(m_editor.chooseRow(1), (SizeTexts { "8寸", "20", "25", "12.5" }));
        // With two rows, 2 is one past the end and -1 is the index Qt uses for no row. Both give
        // no texts rather than a neighbouring row's.
        EXPECT_EQ(m_editor.chooseRow(2), std::nullopt);
        EXPECT_EQ(m_editor.chooseRow(-1), std::nullopt);

        TableStore table; // the width is the field "长CM", the height "宽CM"
        ASSERT_TRUE(table.open(sizePath(), sizeTableFields(), TableStore::Access::Read));
        // goToFirst() stands on the filler, and skip() moves on to the second record, 8寸.
        table.goToFirst();
        table.skip();
        EXPECT_EQ(table.record(), (QVariantList { "8寸", 20.0F, 25.0F, 12.5F }));
        EXPECT_TRUE(table.close());
    }

    // What one number box of the size editor was given, and what saving it comes to: the row
    // as listed, or the message that refuses it with nothing saved.
    struct NumberBoxCase {
        const char* name;
        SizeTexts typed;
        const char* refusal; // empty: saved
        // Left out by the refused cases, since the test reads it only when refusal is empty.
        SizeTexts listed = {};
    };

    CMCHECK_PRINT_AS_NAME(NumberBoxCase)

    class NumberBoxTest : public SizeTableEditorTest, public ::testing::WithParamInterface<NumberBoxCase> { };

    // Gives the same texts to add and to modify, so both ways of saving must apply the same rules
    // and use the same wording.
    TEST_P(NumberBoxTest, OnlyAPlainDecimalNumberInRangeIsSaved)
    {
        const NumberBoxCase& c = GetParam();
        // Gives modify() a size to find. Without it, a refusal could come from the missing name
        // instead of the number.
        add({ "原有", "1", "1", "1" });
        const QByteArray before = fileBytes(sizePath());
        const QString refusal = QString::fromUtf8(c.refusal);
        // Add runs first and leaves 原有 in place, so modify still finds it in the cases that save.
        // In the refused cases neither edit may touch the file, so one copy of its bytes serves
        // both. The std::function wrapper gives the two lambdas one type, which a braced list
        // needs.
        for (const auto& edit : { std::function([&] { return m_editor.add(c.typed); }),
                 std::function([&] { return m_editor.modify("原有", c.typed); }) }) {
            const EditOutcome outcome = edit();
            if (refusal.isEmpty()) {
                EXPECT_TRUE(outcome.ok) << ::testing::PrintToString(outcome);
                EXPECT_EQ(rows().last(), c.listed);
            } else {
                EXPECT_FALSE(outcome.ok);
                EXPECT_EQ(outcome.messages, QStringList { refusal });
                // NothingDone marks input that was turned down, as against Failed, which the
                // damaged settings file below gives for a file that could not be read.
                EXPECT_EQ(outcome.kindOf(0), OutcomeKind::NothingDone);
                EXPECT_EQ(fileBytes(sizePath()), before);
            }
        }
    }

    // Three different refusals are told apart: not a number, out of the lower limit, and too
    // large. The tiny width is well formed but lies below the smallest single-precision value,
    // about 1.4e-45, so it would be stored as 0. The long width exceeds the largest, about 3.4e38.
    // 1e39 would be too large as well, but is refused earlier for its notation. A price may be 0
    // while a side may not. Full-width digits are read as plain ones, Arabic-Indic digits are not.
    INSTANTIATE_TEST_SUITE_P(Cases, NumberBoxTest,
        ::testing::Values(NumberBoxCase { "a_comma_for_the_point", { "A4", "12,5", "1", "1" },
                              "宽度“12,5”不是有效的数字。" },
            NumberBoxCase { "nan", { "A4", "nan", "1", "1" }, "宽度“nan”不是有效的数字。" },
            NumberBoxCase { "hexadecimal", { "A4", "1", "0x10", "1" }, "高度“0x10”不是有效的数字。" },
            NumberBoxCase { "empty", { "A4", "1", "1", "" }, "成本“”不是有效的数字。" },
            NumberBoxCase { "trailing_letters", { "A4", "12abc", "1", "1" }, "宽度“12abc”不是有效的数字。" },
            NumberBoxCase { "an_exponent", { "A4", "1", "1", "1e39" }, "成本“1e39”不是有效的数字。" },
            NumberBoxCase {
                "a_point_without_digits_after_it", { "A4", "12.", "1", "1" }, "宽度“12.”不是有效的数字。" },
            NumberBoxCase { "arabic_indic_digits", { "A4", "١٢", "1", "1" }, "宽度“١٢”不是有效的数字。" },
            NumberBoxCase { "a_negative_width", { "A4", "-3", "1", "1" }, "宽度“-3”必须大于0。" },
            NumberBoxCase { "a_height_of_0", { "A4", "1", "0", "1" }, "高度“0”必须大于0。" },
            NumberBoxCase { "a_width_a_float_holds_as_0",
                { "A4", "0.00000000000000000000000000000000000000000000001", "1", "1" },
                "宽度“0.00000000000000000000000000000000000000000000001”必须大于0。" },
            NumberBoxCase { "a_negative_price", { "A4", "1", "1", "-0.5" }, "成本“-0.5”不能小于0。" },
            NumberBoxCase { "beyond_a_float", { "A4", "1000000000000000000000000000000000000000", "1", "1" },
                "宽度“1000000000000000000000000000000000000000”太大，不能保存。" },
            NumberBoxCase {
                "a_price_of_0_is_saved", { "A4", "21", "29.7", "0" }, "", { "A4", "21", "29.7", "0" } },
            NumberBoxCase { "full_width_digits_and_point_are_read", { "A4", "２１", "２９．７", "１０" }, "",
                { "A4", "21", "29.7", "10" } },
            NumberBoxCase { "surrounding_spaces_are_ignored", { "A4", " 21 ", "29.7\t", "　10" }, "",
                { "A4", "21", "29.7", "10" } }),
        caseName<NumberBoxCase>);

    // Names need not be unique. Modify changes the first record of that name and leaves the later
    // one at 3, while remove takes out both, so deleting one of two equal names is not possible by
    // name.
    TEST_F(SizeTableEditorTest, ASameNameIsAddedAgainThenModifiedOnlyFirstAndDeletedTogether)
    {
        add({ "同名", "1", "1", "1" });
        add({ "别的", "2", "2", "2" });
        add({ "同名", "3", "3", "3" });
        EXPECT_EQ(rows().size(), 3);

        EXPECT_EQ(m_editor.modify("同名", { "同名", "9", "9", "9" }).messages, QStringList { "修改成功！" });
        EXPECT_EQ(rows(),
            (Rows { { "同名", "9", "9", "9" }, { "别的", "2", "2", "2" }, { "同名", "3", "3", "3" } }));

        EXPECT_EQ(m_editor.remove("同名").messages, QStringList { "删除成功！" });
        EXPECT_EQ(rows(), (Rows { { "别的", "2", "2", "2" } }));
    }

    // The edit is addressed by the name the size had when it was chosen, not by its row. Once the
    // rename is saved, that old name finds nothing.
    TEST_F(SizeTableEditorTest, ModifyRenamesTheChosenSizeAndTheOldNameThenFindsNothing)
    {
        add({ "8寸", "20", "25", "12.5" });
        const SizeTexts chosen = m_editor.chooseRow(0).value();
        EXPECT_EQ(m_editor.modify(chosen.name, { "八寸", "20.3", "25.4", "13" }).messages,
            QStringList { "修改成功！" });
        EXPECT_EQ(rows(), (Rows { { "八寸", "20.3", "25.4", "13" } }));

        // Taken after the successful rename, so it isolates the second edit. The comparison at the
        // end comes after rowsAfterRestart(), so it also shows that starting another editor on the
        // files leaves the size table's bytes alone.
        const QByteArray before = fileBytes(sizePath());
        const EditOutcome again = m_editor.modify(chosen.name, { "十寸", "1", "1", "1" });
        EXPECT_FALSE(again.ok);
        EXPECT_EQ(again.messages, QStringList { "没有找到名称为“8寸”的尺寸，未做修改。" });
        EXPECT_EQ(rowsAfterRestart(), (Rows { { "八寸", "20.3", "25.4", "13" } }));
        EXPECT_EQ(fileBytes(sizePath()), before);
    }

    // The empty name gets no special treatment: it is refused while no size has it, and finds a
    // size once one is stored under it.
    TEST_F(SizeTableEditorTest, ModifyBeforeAnyRowIsChosenLooksForAnEmptyName)
    {
        add({ "8寸", "20", "25", "12.5" });
        EXPECT_EQ(m_editor.modify("", { "x", "1", "1", "1" }).messages,
            QStringList { "没有找到名称为“”的尺寸，未做修改。" });
        // An empty name is accepted when adding, although an empty number is not.
        add({ "", "5", "5", "5" });
        EXPECT_TRUE(m_editor.modify("", { "有名字了", "6", "6", "6" }).ok);
        EXPECT_EQ(rows(), (Rows { { "8寸", "20", "25", "12.5" }, { "有名字了", "6", "6", "6" } }));
    }

    // Names compare exactly: only the very same text finds a size.
    struct NameCase {
        const char* name;
        const char* typed;
    };
    CMCHECK_PRINT_AS_NAME(NameCase)

    class NearNameTest : public SizeTableEditorTest, public ::testing::WithParamInterface<NameCase> { };

    // Neither a near name nor a part of one may reach a size, because remove and modify act on the
    // name alone and a loose match would change the wrong record.
    TEST_P(NearNameTest, FindsNothingToModifyOrDelete)
    {
        add({ "A4 照片", "21", "29.7", "8" });
        const QString typed = QString::fromUtf8(GetParam().typed);
        // Both edits below are refused, so one copy taken before them is enough to show that
        // neither wrote to the file.
        const QByteArray before = fileBytes(sizePath());

        const EditOutcome deleted = m_editor.remove(typed);
        EXPECT_FALSE(deleted.ok);
        EXPECT_EQ(deleted.messages, QStringList { "没有找到名称为“" + typed + "”的尺寸，未删除任何记录。" });
        const EditOutcome modified = m_editor.modify(typed, { "x", "1", "1", "1" });
        EXPECT_EQ(modified.messages, QStringList { "没有找到名称为“" + typed + "”的尺寸，未做修改。" });

        EXPECT_EQ(rows(), (Rows { { "A4 照片", "21", "29.7", "8" } }));
        EXPECT_EQ(fileBytes(sizePath()), before);
    }

    // The prefix and the empty name would be found by a comparison that stops at the end of the
    // shorter text. The spaces show that names are not trimmed, unlike the number boxes.
    INSTANTIATE_TEST_SUITE_P(Cases, NearNameTest,
        ::testing::Values(NameCase { "trailing_space", "A4 照片 " }, NameCase { "leading_space", " A4 照片" },
            NameCase { "other_case", "a4 照片" }, NameCase { "full_width_letters", "Ａ4 照片" },
            NameCase { "prefix", "A4" }, NameCase { "empty", "" }),
        caseName<NameCase>);

    // The price per square metre is kept as text, unlike a size's numbers: 12.50 keeps its last
    // zero. It is still tidied before storing, so surrounding spaces go and full-width ０．５ becomes
    // 0.5.
    TEST_F(SizeTableEditorTest, ThePriceIsStoredAsTypedAndComesBackAfterARestart)
    {
        const QList<std::pair<const char*, const char*>> stored { { "0.5", "0.5" }, { "12.50", "12.50" },
            { "  12.50 ", "12.50" }, { "０．５", "0.5" }, { "0", "0" } };
        for (const auto& [typed, kept] : stored) {
            const EditOutcome saved = m_editor.savePrice(QString::fromUtf8(typed));
            EXPECT_EQ(saved.messages, QStringList { "修改成功！" });
            EXPECT_EQ(saved.price, QString::fromUtf8(kept)) << "the box shows what was stored";
            SizeListModel sizes;
            // A new editor has nothing in memory, so the price it reports on start was read from
            // the file.
            EXPECT_EQ(SizeTableEditor(sizes, m_dir.path()).start().price, QString::fromUtf8(kept));
        }
    }

    // A valid price is saved first, so the byte comparison at the end would also notice a refusal
    // that blanked or replaced the stored value.
    TEST_F(SizeTableEditorTest, APriceThatIsNoNumberOrBelow0IsRefusedAndNothingSaved)
    {
        ASSERT_TRUE(m_editor.savePrice("30").ok);
        const QByteArray before = fileBytes(settingsPath());
        const QList<std::pair<const char*, const char*>> refused {
            { "三十元", "一平米价格“三十元”不是有效的数字。" },
            { "", "一平米价格“”不是有效的数字。" },
            { "abc", "一平米价格“abc”不是有效的数字。" },
            { "-3", "一平米价格“-3”不能小于0。" },
        };
        for (const auto& [typed, message] : refused) {
            const EditOutcome outcome = m_editor.savePrice(QString::fromUtf8(typed));
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.messages, QStringList { QString::fromUtf8(message) });
            // No price in the outcome means leave the box alone, which is different from a price
            // that is an empty text.
            EXPECT_FALSE(outcome.price) << "the box keeps what was typed";
        }
        EXPECT_EQ(fileBytes(settingsPath()), before);
    }

    // One operator action on the editor, named for the test's label.
    struct EditCase {
        const char* name;
        // Takes the editor as a parameter because the cases are built before any fixture exists.
        // The test passes in its own m_editor.
        std::function<EditOutcome(SizeTableEditor&)> edit;
        // Read by DamagedSettingsFileTest alone. The other suites leave it at 0, where it says
        // nothing about their rows.
        int rowsAfter = 0; // sizes stored afterwards, where a case says
    };
    CMCHECK_PRINT_AS_NAME(EditCase)

    // Every edit refills the list, which loads the saved price over one typed but not saved.

    class EditReloadsPriceTest : public SizeTableEditorTest,
                                 public ::testing::WithParamInterface<EditCase> { };

    // An edit that finds no size must still hand back the stored price, so the refusals are among
    // the cases as well as the successful edits.
    TEST_P(EditReloadsPriceTest, GivesBackTheSavedPrice)
    {
        add({ "8寸", "20", "25", "12.5" });
        ASSERT_TRUE(m_editor.savePrice("30").ok);
        EXPECT_EQ(GetParam().edit(m_editor).price, QString("30"));
    }

    INSTANTIATE_TEST_SUITE_P(Cases, EditReloadsPriceTest,
        ::testing::Values(EditCase { "add",
                              [](SizeTableEditor& e) {
                                  return e.add({ "9寸", "1", "1", "1" });
                              } },
            EditCase { "modify",
                [](SizeTableEditor& e) {
                    return e.modify("8寸", { "8寸", "2", "2", "2" });
                } },
            EditCase { "modify_finding_nothing",
                [](SizeTableEditor& e) {
                    return e.modify("无", { "8寸", "2", "2", "2" });
                } },
            EditCase { "delete", [](SizeTableEditor& e) { return e.remove("8寸"); } },
            EditCase { "delete_finding_nothing", [](SizeTableEditor& e) { return e.remove("无"); } }),
        caseName<EditCase>);

    TEST_F(SizeTableEditorTest, ASettingsFileWithoutItsRecordLoadsNothingAndRefusesToSave)
    {
        // The file is removed first, so that create() makes a new one and reports Created. The
        // result is a readable table whose single record is not the one the editor looks for,
        // which is a different state from a damaged file.
        ASSERT_TRUE(QFile::remove(settingsPath()));
        ASSERT_EQ(TableStore::create(settingsPath(), settingsTableFields(), { { "图片设置 ", "25" } }),
            TableStore::Creation::Created);
        const QByteArray before = fileBytes(settingsPath());

        // A missing record is no error when loading: the refill succeeds and just gives no price.
        // Saving does need the record and refuses, without adding one.
        const EditOutcome refilled = m_editor.refill();
        EXPECT_TRUE(refilled.ok);
        EXPECT_FALSE(refilled.price);
        const EditOutcome saved = m_editor.savePrice("30");
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.messages, QStringList { "无法保存：设置文件中没有找到设置记录。" });
        EXPECT_EQ(fileBytes(settingsPath()), before);
    }

    // A size file that cannot be read: every action says so, changes nothing and confirms nothing.
    class DamagedSizeFileTest : public SizeTableEditorTest,
                                public ::testing::WithParamInterface<EditCase> { };

    // Covers start, the edits and both ways of adding several sizes. The single message matters
    // because an edit is followed by a refill that needs the same file, and the operator should
    // not be told twice.
    TEST_P(DamagedSizeFileTest, IsReportedOnceAndLeftAsItWas)
    {
        add({ "8寸", "20", "25", "12.5" });
        ASSERT_TRUE(m_editor.savePrice("30").ok);
        // The replacement is 16 characters long, the same as the part it overwrites, so the file
        // keeps its length and its records and just the beginning is wrong.
        QByteArray damaged = fileBytes(sizePath());
        damaged.replace(0, 16, "not a table file");
        writeBytes(sizePath(), damaged);

        const EditOutcome outcome = GetParam().edit(m_editor);

        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.messages,
            QStringList { "无法读写数据文件：" + QDir::toNativeSeparators(sizePath()) + "（不是数据文件）" });
        EXPECT_EQ(outcome.price, QString("30")) << "the settings file is still read";
        // The list held one size before the damage. It is emptied, so it does not go on showing
        // rows that can no longer be read.
        EXPECT_EQ(m_sizes.rowCount(), 0);
        EXPECT_EQ(fileBytes(sizePath()), damaged);
    }

    INSTANTIATE_TEST_SUITE_P(Cases, DamagedSizeFileTest,
        ::testing::Values(EditCase { "start", [](SizeTableEditor& e) { return e.start(); } },
            EditCase { "add",
                [](SizeTableEditor& e) {
                    return e.add({ "9寸", "1", "1", "1" });
                } },
            EditCase { "modify",
                [](SizeTableEditor& e) {
                    return e.modify("8寸", { "8寸", "2", "2", "2" });
                } },
            EditCase { "delete", [](SizeTableEditor& e) { return e.remove("8寸"); } },
            EditCase { "import",
                [](SizeTableEditor& e) {
                    return e.importSizes({ { "9寸", "1", "1", "1" } });
                } },
            EditCase { "add_missing",
                [](SizeTableEditor& e) {
                    return e.addMissing({ { "9寸", "1", "1", "0" } });
                } }),
        caseName<EditCase>);

    // A failure after the commit (the refill reading the settings file) is said, but the outcome
    // says that the change reached the file: a script that retries would store it twice.
    class DamagedSettingsFileTest : public SizeTableEditorTest,
                                    public ::testing::WithParamInterface<EditCase> { };

    // The size table is intact, so the change is written, and the failure comes afterwards from
    // reading the price. Here ok means that the change was saved, not that each step worked.
    TEST_P(DamagedSettingsFileTest, ASavedChangeStaysASuccess)
    {
        add({ "8寸", "20", "25", "12.5" });
        writeBytes(settingsPath(), "一平米 30 元");

        const EditOutcome outcome = GetParam().edit(m_editor);

        EXPECT_TRUE(outcome.ok) << ::testing::PrintToString(outcome);
        // An ASSERT, because messages[1] is read below and would be out of range with fewer
        // messages.
        ASSERT_EQ(outcome.messages.size(), 2);
        EXPECT_EQ(outcome.kindOf(0), OutcomeKind::Done);
        EXPECT_EQ(outcome.messages[1],
            "无法读写数据文件：" + QDir::toNativeSeparators(settingsPath()) + "（不是数据文件）");
        EXPECT_EQ(outcome.kindOf(1), OutcomeKind::Failed);
        // Counts the records in the file itself, since the question is what was stored and not
        // what the list shows.
        TableStore table;
        ASSERT_TRUE(table.open(sizePath(), sizeTableFields(), TableStore::Access::Read));
        EXPECT_EQ(table.recordCount(), GetParam().rowsAfter);
        EXPECT_TRUE(table.close());
    }

    // The number after each edit is the record count, starting from the one size 8寸: add and
    // import make 2, modify leaves 1, delete leaves 0.
    INSTANTIATE_TEST_SUITE_P(Cases, DamagedSettingsFileTest,
        ::testing::Values(EditCase { "add",
                              [](SizeTableEditor& e) {
                                  return e.add({ "A4", "21", "29.7", "10" });
                              },
                              2 },
            EditCase { "modify",
                [](SizeTableEditor& e) {
                    return e.modify("8寸", { "8寸", "2", "2", "2" });
                },
                1 },
            EditCase { "delete", [](SizeTableEditor& e) { return e.remove("8寸"); }, 0 },
            EditCase { "import",
                [](SizeTableEditor& e) {
                    return e.importSizes({ { "9寸", "1", "1", "1" } });
                },
                2 }),
        caseName<EditCase>);

    // The counterpart of the suite above: savePrice() writes to the settings file itself, so
    // damage there means nothing was saved and ok must be false. The file is not replaced by a new
    // one either.
    TEST_F(SizeTableEditorTest, ADamagedSettingsFileIsReportedOnSaveAndLeftAsItWas)
    {
        const QByteArray damaged("一平米 30 元");
        writeBytes(settingsPath(), damaged);
        const EditOutcome saved = m_editor.savePrice("40");
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.messages,
            QStringList {
                "无法读写数据文件：" + QDir::toNativeSeparators(settingsPath()) + "（不是数据文件）" });
        EXPECT_EQ(fileBytes(settingsPath()), damaged);
    }

    // An import appends after the sizes already there and gives one message with the total, not
    // one for each size.
    TEST_F(SizeTableEditorTest, ImportAddsAllSizesInOrderAtOnce)
    {
        add({ "原有", "1", "1", "1" });
        const EditOutcome outcome
            = m_editor.importSizes({ { "6寸", "15.2", "10.2", "1.5" }, { "8寸", "20", "25", "12.5" } });
        EXPECT_EQ(outcome.messages, QStringList { "导入成功！共导入2个尺寸。" });
        EXPECT_EQ(rowsAfterRestart(),
            (Rows { { "原有", "1", "1", "1" }, { "6寸", "15.2", "10.2", "1.5" },
                { "8寸", "20", "25", "12.5" } }));
    }

    // A preset size counts as present when its name and sides are there. 6寸 is skipped as 15.24 ×
    // 10.16 and added turned, taking over the price 2.5 instead of the preset's 0. The square 方
    // has one orientation and is added once, 8寸 twice. That makes 1 + 1 + 2 = 4 added and 1
    // skipped.
    TEST_F(SizeTableEditorTest, APresetAddsBothOrientationsOnceKeepingAPriceAlreadySet)
    {
        add({ "6寸", "15.24", "10.16", "2.5" });
        const EditOutcome outcome = m_editor.addPreset({ { "6寸", "15.24", "10.16", "0" },
            { "方", "10", "10", "0" }, { "8寸", "20.32", "15.24", "0" } });
        EXPECT_EQ(outcome.messages, QStringList { "已导入 4 个尺寸，跳过 1 个已有的尺寸。" });
        EXPECT_EQ(rowsAfterRestart(),
            (Rows { { "6寸", "15.24", "10.16", "2.5" }, { "6寸", "10.16", "15.24", "2.5" },
                { "方", "10", "10", "0" }, { "8寸", "20.32", "15.24", "0" },
                { "8寸", "15.24", "20.32", "0" } }));
        // Imported again, the set adds nothing.
        EXPECT_EQ(m_editor.addPreset({ { "6寸", "15.24", "10.16", "0" } }).messages,
            QStringList { "已导入 0 个尺寸，跳过 2 个已有的尺寸。" });
    }

    // Here the name alone decides, unlike addPreset(): A4 is skipped although its sides differ.
    // The stored a5 does not block A5, as case counts. The second A5 is skipped because the first
    // was just added, so 2 are added and 2 skipped.
    TEST_F(SizeTableEditorTest, AddMissingSkipsNamesAlreadyThereExactlyAndCountsThem)
    {
        add({ "A4", "20", "30", "5" });
        add({ "a5", "1", "1", "1" });
        const EditOutcome outcome = m_editor.addMissing({ { "A4", "21", "29.7", "0" },
            { "A5", "14.8", "21", "0" }, { "A3", "29.7", "42", "0" }, { "A5", "9", "9", "0" } });
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.messages, QStringList { "已导入 2 个尺寸，跳过 2 个已有的尺寸。" });
        EXPECT_EQ(rowsAfterRestart(),
            (Rows { { "A4", "20", "30", "5" }, { "a5", "1", "1", "1" }, { "A5", "14.8", "21", "0" },
                { "A3", "29.7", "42", "0" } }))
            << "a name is skipped when the table or an earlier size of the set holds it";
    }

    // Each edit has to work on the file as it is now and not on the list its program loaded
    // earlier. Otherwise the addition of 乙 would lose 甲, or that of 丙 would bring the deleted 甲
    // back.
    TEST_F(SizeTableEditorTest, TwoProgramsEditingTheSameFilesSeeEachOthersSizes)
    {
        SizeListModel otherSizes;
        SizeTableEditor other(otherSizes, m_dir.path());
        ASSERT_TRUE(other.start().ok);
        add({ "甲", "1", "1", "1" });
        ASSERT_TRUE(other.add({ "乙", "2", "2", "2" }).ok);
        ASSERT_TRUE(other.remove("甲").ok);
        add({ "丙", "3", "3", "3" });
        const Rows expected { { "乙", "2", "2", "2" }, { "丙", "3", "3", "3" } };
        EXPECT_EQ(rows(), expected);
        // The other program's list does not follow the file by itself. It shows 丙 in row 1 after
        // this refill.
        EXPECT_TRUE(other.refill().ok);
        EXPECT_EQ(otherSizes.texts(1), expected[1]);
    }

    TEST_F(SizeTableEditorTest, TheSizeListPassesTheModelTesterThroughRefills)
    {
        // Attached before the edits, so that it checks the model's signals and indexes during each
        // refill. Fatal ends the test program at the first breach.
        QAbstractItemModelTester tester(&m_sizes, QAbstractItemModelTester::FailureReportingMode::Fatal);
        add({ "8寸", "20", "25", "12.5" });
        add({ "A4", "21", "29.7", "8" });
        EXPECT_TRUE(m_editor.remove("8寸").ok);
        EXPECT_EQ(m_sizes.columnCount(), 4);
        QStringList captions;
        for (int column = 0; column < m_sizes.columnCount(); ++column)
            captions << m_sizes.headerData(column, Qt::Horizontal).toString();
        // These captions belong to the list. 宽CM heads the width here, while the file's field of
        // that name holds the height.
        EXPECT_EQ(captions, (QStringList { "图片名称", "宽CM", "高CM", "成本（元）" }));
        EXPECT_EQ(m_sizes.data(m_sizes.index(0, SizeColumn::HEIGHT)), QVariant("29.7"));
    }

} // namespace
} // namespace cmcheck::test
