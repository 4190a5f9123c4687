// The window's scan as the operator starts it: the window opened over a data folder of its own,
// FOLDER chosen through the folder dialog, and the event loop watched until every row is in the
// picture list, then SETTLE_MS more. All along, a 10 ms timer records how late it fires (the
// longest gap between two turns of the event loop), and every 20 ms the picture list is asked
// to repaint, recording the longest time between two of its paints and how long a paint asked
// for took to come. Prints one line:
//
//   listed-s rows longest-turn-gap-ms longest-between-repaints-ms longest-repaint-wait-ms repaints
//   first-screen-thumbnails-s
//
// The last is how long after the listing the thumbnails of the picture rows in view were in
// (-1: not within SETTLE_MS).
//
//   cmcheck-windowscan FOLDER [SETTLE_MS] [--sort COLUMN] [--filter N] [--sort-after COLUMN] [--scroll]
//
// --sort COLUMN sorts the list by that column (0-based) before the scan, as a click on its header
// does; --filter N chooses the filter's Nth entry (0: all) before the scan; --sort-after COLUMN
// sorts by that column once the rows are in; --scroll pages down the list every 100 ms once the
// rows are in, and back up, while SETTLE_MS runs (the thumbnails of the rows in view being read
// meanwhile).

#include "preview/thumbnailcache.h"
#include "recordingdesktop.h"
#include "scripteddialogs.h"
#include "ui/mainwindow.h"
#include "ui/reportlist.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int TURN_MS = 10;
constexpr int REPAINT_EVERY_MS = 20;
constexpr int SCROLL_EVERY_MS = 100;

// Records when the list's viewport paints after it was asked to.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(const QElapsedTimer& clock)
        : m_clock(clock)
    {
    }

    void asked()
    {
        if (m_askedAt < 0)
            m_askedAt = m_clock.nsecsElapsed();
    }
    [[nodiscard]] double longestWaitMs() const { return static_cast<double>(m_longest) / 1e6; }
    [[nodiscard]] double longestBetweenMs() const { return static_cast<double>(m_longestBetween) / 1e6; }
    [[nodiscard]] int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_paints > 0)
                m_longestBetween = std::max(m_longestBetween, now - m_lastPaint);
            m_lastPaint = now;
            ++m_paints;
            if (m_askedAt >= 0) {
                m_longest = std::max(m_longest, now - m_askedAt);
                m_askedAt = -1;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
    qint64 m_askedAt = -1;
    qint64 m_longest = 0;
    qint64 m_lastPaint = 0;
    qint64 m_longestBetween = 0;
    int m_paints = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr,
            "usage: cmcheck-windowscan FOLDER [SETTLE_MS] [--sort COLUMN] [--filter N] [--sort-after COLUMN] "
            "[--scroll]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    int settleMs = 1000;
    int sortColumn = -1;
    int filter = 0;
    int sortAfter = -1;
    bool scroll = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sort") == 0 && i + 1 < argc)
            sortColumn = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--filter") == 0 && i + 1 < argc)
            filter = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--sort-after") == 0 && i + 1 < argc)
            sortAfter = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--scroll") == 0)
            scroll = true;
        else
            settleMs = std::atoi(argv[i]);
    }
    QTemporaryDir dataDir;
    if (!dataDir.isValid()) {
        std::fprintf(stderr, "cannot make a data folder\n");
        return 1;
    }

    cmcheck::test::ScriptedDialogs dialogs;
    cmcheck::test::RecordingDesktop desktop;
    cmcheck::MainWindow window(dialogs, desktop, dataDir.path());
    window.resize(1200, 800);
    window.show();
    cmcheck::ReportList* list = window.form().pictureList;
    if (sortColumn >= 0)
        list->sortByColumn(sortColumn, Qt::AscendingOrder);
    window.form().组合框_筛选->setCurrentIndex(filter);
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    PaintWatch paints(clock);
    list->viewport()->installEventFilter(&paints);
    qint64 lastTurn = 0;
    qint64 longestGap = 0;
    qint64 lastRepaint = 0;
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(TURN_MS);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTurn - qint64 { TURN_MS } * 1000000);
        lastTurn = now;
        if (now - lastRepaint >= qint64 { REPAINT_EVERY_MS } * 1000000) {
            lastRepaint = now;
            paints.asked();
            list->viewport()->update();
        }
    });

    // Listed: the scan's busy cursor is gone and the rows are in.
    double listed = -1;
    QEventLoop loop;
    QTimer pages;
    bool down = true;
    QObject::connect(&pages, &QTimer::timeout, [&] {
        QScrollBar* bar = list->verticalScrollBar();
        if (bar->value() >= bar->maximum())
            down = false;
        else if (bar->value() <= bar->minimum())
            down = true;
        bar->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
    });
    qint64 settleUntil = 0;
    double thumbnails = -1;
    qsizetype inView = 0; // the picture rows in view once listed
    const QAbstractItemModel* shown = list->model();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (listed < 0 && QGuiApplication::overrideCursor() == nullptr && window.pictures().rowCount() > 0) {
            listed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            settleUntil = clock.elapsed() + settleMs;
            const int last = list->rowAt(list->viewport()->height() - 1);
            for (int row = list->rowAt(0); row >= 0 && row <= (last < 0 ? shown->rowCount() - 1 : last);
                 ++row)
                inView += shown->index(row, 0).data(Qt::ToolTipRole).toString().isEmpty() ? 1 : 0;
            if (scroll)
                pages.start(SCROLL_EVERY_MS);
            if (sortAfter >= 0)
                QTimer::singleShot(
                    100, list, [list, sortAfter] { list->sortByColumn(sortAfter, Qt::AscendingOrder); });
        }
        if (listed >= 0 && thumbnails < 0 && window.thumbnails().count() >= inView)
            thumbnails = static_cast<double>(clock.nsecsElapsed()) / 1e9 - listed;
        if ((listed >= 0 && clock.elapsed() >= settleUntil) || clock.elapsed() > 600000)
            loop.quit();
    });

    dialogs.answerFolder(folder);
    clock.start();
    turns.start();
    check.start(1);
    QTimer::singleShot(0, window.form().chooseFolderAction, &QAction::trigger);
    loop.exec();
    if (listed < 0) {
        std::fprintf(stderr, "no rows after 10 minutes\n");
        return 1;
    }

    std::printf("%.3f %d %.1f %.1f %.1f %d %.3f\n", listed, window.pictures().rowCount(),
        static_cast<double>(longestGap) / 1e6, paints.longestBetweenMs(), paints.longestWaitMs(),
        paints.paints(), thumbnails);
    return 0;
}
