// One of the programs of the concurrent-writers test: adds COUNT sizes named WHO0, WHO1, … to
// the data folder, one after another, each as `cmcheck-cli sizes add` does it. Exits with the
// number of adds that failed (their messages on stderr).
#include "cli/clirunner.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fputs("usage: sizeswriter DATA-DIR WHO COUNT\n", stderr);
        return 100;
    }
    const QString& dataDir = args[1];
    const QString& who = args[2];
    const int count = args[3].toInt();
    int failed = 0;
    QString ignored;
    QTextStream out(&ignored);
    QTextStream err(stderr);
    for (int i = 0; i < count; ++i) {
        if (cmcheck::runCli(
                { "sizes", "add", who + QString::number(i), "1", "2", "3", "--data-dir", dataDir }, out, err)
            != 0)
            ++failed;
    }
    return failed;
}
