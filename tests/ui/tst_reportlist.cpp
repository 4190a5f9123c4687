#include "probeprinter.h"
#include "ui/reportlist.h"
#include "windowtesting.h"

#include <QStandardItemModel>

#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // One row of a name, a size name and the picture's path, in columns 100, 60 and 0 wide.
    struct TipCase {
        std::string name;
        QString sizeName;
        QString path;
        int column; // the cell pointed at
        QString tip; // empty: none
    };

    class CellTip : public testing::TestWithParam<TipCase> { };

    TEST_P(CellTip, showsTheWholeTextOfACutCellAndThePathOfANameCell)
    {
        (void)testApplication();
        const TipCase& c = GetParam();
        QStandardItemModel model(1, 3);
        model.setItem(0, 0, new QStandardItem("wide.jpg"));
        model.setItem(0, 1, new QStandardItem(c.sizeName));
        model.setItem(0, 2, new QStandardItem(c.path));
        ReportList list;
        list.setColumnWidths({ 100, 60, 0 });
        list.setPathColumns(0, 2);
        list.setModel(&model);
        list.resize(300, 200);

        EXPECT_EQ(list.cellToolTip(model.index(0, c.column)), c.tip);
    }

    const QString PATH = "/studio/2024/wide.jpg";

    INSTANTIATE_TEST_SUITE_P(Cells, CellTip,
        testing::Values(TipCase { "name_cell_shows_the_path", "6寸", PATH, 0, PATH },
            TipCase { "name_cell_without_a_path_shows_none", "6寸", "", 0, "" },
            TipCase { "text_that_fits_shows_none", "6寸", PATH, 1, "" },
            TipCase { "cut_text_shows_whole", "12寸 加大 双面 哑光", PATH, 1, "12寸 加大 双面 哑光" },
            TipCase { "empty_cell_shows_none", "", PATH, 1, "" }),
        caseName<TipCase>);

} // namespace
} // namespace cmcheck::test
