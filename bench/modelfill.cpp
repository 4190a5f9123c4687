// Fills the picture list model with 100,000 rows as a scan does, and reports how long building
// the rows and taking them into the model took. Peak memory comes from /usr/bin/time.
//
//   cmcheck-modelfill [ROWS]

#include "catalogue/picturelistmodel.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char* argv[])
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    QElapsedTimer timer;
    timer.start();
    std::vector<cmcheck::PictureRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QString name = QString("IMG_%1.JPG").arg(i + 1, 6, 10, QChar('0'));
        const QString path
            = QString("/srv/studio/2024/clients/wedding-%1/card-%2/").arg(i / 2000).arg(i / 500) + name;
        const cmcheck::ProbeResult probe { true, 6000 - i % 7, 4000 + i % 5, 300.0F, 299.9994F, 137224 };
        rows.push_back(cmcheck::PictureRow::fromProbe(name, path, probe));
    }
    const qint64 built = timer.restart();

    cmcheck::PictureListModel model;
    model.appendRows(std::move(rows));
    const qint64 appended = timer.restart();

    // Read every cell once, as an export would.
    qsizetype characters = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            characters += model.cell(row, column).size();
    }
    const qint64 read = timer.elapsed();
    std::printf("%d rows: built in %lld ms, taken into the model in %lld ms, every cell read in %lld ms "
                "(%lld characters)\n",
        model.rowCount(), static_cast<long long>(built), static_cast<long long>(appended),
        static_cast<long long>(read), static_cast<long long>(characters));
    return 0;
}
