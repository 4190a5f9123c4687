// How the copy's speed depends on the files it keeps in flight: copies every file below
// SOURCE_DIR (in path order) into DEST_DIR with copyToFolder at the given number of threads, and
// prints the time and what the copy came to.
// Run it into a folder behind the slow share to see where more threads stop paying.
//
//   cmcheck-copythreads SOURCE_DIR DEST_DIR THREADS

#include "sorting/copytofolder.h"

#include <QCoreApplication>
#include <QDirIterator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: cmcheck-copythreads SOURCE_DIR DEST_DIR THREADS\n");
        return 2;
    }
    const QCoreApplication app(argc, argv);
    std::vector<cmcheck::SortedRow> rows;
    QDirIterator files(QString::fromLocal8Bit(argv[1]), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        rows.push_back({ files.fileName(), files.filePath() });
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    cmcheck::CopyOptions options;
    options.threads = std::atoi(argv[3]);
    const auto start = std::chrono::steady_clock::now();
    const cmcheck::CopyReport report = cmcheck::copyToFolder(rows, QString::fromLocal8Bit(argv[2]), options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d threads: %zu files in %.2f s; %s\n", options.threads, rows.size(), seconds,
        report.message().toUtf8().constData());
    return report.allCopied() ? 0 : 1;
}
