// Writes a job of many rows as the window saves one, and reads it back as the window opens one:
// how long the read takes and, through /usr/bin/time, the peak memory of reading it.
//
//   cmcheck-jobload write FILE [ROWS]    a job of ROWS (1,000,000) rows shaped like a scan's
//   cmcheck-jobload load FILE            reads it; prints the rows, the time and the reports

#include "catalogue/picturerow.h"
#include "order/jobfile.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int writeJob(const QString& file, int count)
{
    cmcheck::Job job;
    job.folder = QStringLiteral("/srv/studio/2024/clients/");
    job.rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QString name = QString("IMG_%1.JPG").arg(i + 1, 7, 10, QChar('0'));
        const QString picture
            = QString("/srv/studio/2024/clients/wedding-%1/card-%2/").arg(i / 2000).arg(i / 500) + name;
        const cmcheck::ProbeResult probe { true, 6000 - i % 7, 4000 + i % 5, 300.0F, 299.9994F, 137224 };
        job.rows.push_back(cmcheck::PictureRow::fromProbe(name, picture, probe));
        job.rows.back().setTicked(i % 3 == 0);
    }
    const QString error = cmcheck::saveJob(job, file);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

int loadJob(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    int reports = 0;
    cmcheck::JobLoadOptions options;
    options.rowsRead = [&reports](qsizetype, qsizetype) { ++reports; };
    const cmcheck::JobLoad loaded = cmcheck::loadJob(path, options);
    const qint64 elapsed = timer.elapsed();
    if (!loaded.job) {
        std::fprintf(stderr, "refused: %s\n", qPrintable(loaded.error));
        return 1;
    }
    std::printf("%zu rows read in %lld ms, %d progress reports\n", loaded.job->rows.size(),
        static_cast<long long>(elapsed), reports);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && QByteArray(argv[1]) == "write")
        return writeJob(QString::fromLocal8Bit(argv[2]), argc >= 4 ? std::atoi(argv[3]) : 1000000);
    if (argc >= 3 && QByteArray(argv[1]) == "load")
        return loadJob(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: cmcheck-jobload write FILE [ROWS] | load FILE\n");
    return 2;
}
