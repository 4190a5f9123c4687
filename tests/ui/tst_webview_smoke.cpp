#include "recordingdesktop.h"
#include "scripteddialogs.h"
#include "ui/desktopwebview.h"
#include "ui/mainwindow.h"
#include "ui/tabcontrol.h"
#include "ui/webcontent.h"
#include "windowtesting.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <optional>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // The one test that starts the real browser engine: the program's own window and web view
    // factory, the bundled toolbox page, and its calculator run by the page's script.
    TEST(WebViewSmoke, toolboxPageOpensInTheRealWebViewAndItsCalculatorWorks)
    {
        prepareWebViewProcess();
        (void)testApplication();
        ScriptedDialogs dialogs;
        RecordingDesktop desktop;
        QTemporaryDir dataDir;
        const WebLinks links(QStringLiteral(CMCHECK_PAGES_DIR));
        MainWindow window(dialogs, desktop, dataDir.path(), { links, defaultWebViewFactory() });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.findChild<QWebEngineView*>(), nullptr);

        window.findChild<TabControl*>(QStringLiteral("高级选择夹1"))->setCurrentIndex(3);

        auto* view = window.findChild<QWebEngineView*>(QStringLiteral("超文本浏览框1"));
        ASSERT_NE(view, nullptr);
        // QTRY_COMPARE would end the test quietly on a timeout: GoogleTest sees no failure.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        ASSERT_TRUE(loaded.wait(60000));
        EXPECT_TRUE(loaded.first().first().toBool());
        EXPECT_EQ(view->url(), links.toolboxPage());
        EXPECT_EQ(view->title(), QStringLiteral("设计师工具箱"));

        // 10 cm at 300 dpi is 1181.1 pixels; 1181 pixels at 300 dpi are 9.9991 cm.
        QString answer;
        view->page()->runJavaScript(QStringLiteral("cmToPixels(10, 300) + ' ' + pixelsToCm(1181, 300)"),
            [&answer](const QVariant& result) { answer = result.toString(); });
        ASSERT_TRUE(QTest::qWaitFor([&answer] { return !answer.isEmpty(); }, 30000));
        EXPECT_EQ(answer, QStringLiteral("1181 10"));

        // The engine and its menu speak Chinese, whatever the system's language.
        QString language;
        view->page()->runJavaScript(QStringLiteral("navigator.language"),
            [&language](const QVariant& result) { language = result.toString(); });
        ASSERT_TRUE(QTest::qWaitFor([&language] { return !language.isEmpty(); }, 30000));
        EXPECT_EQ(language, QStringLiteral("zh-CN"));
        EXPECT_EQ(view->pageAction(QWebEnginePage::Back)->text(), QStringLiteral("后退"));
        EXPECT_EQ(view->pageAction(QWebEnginePage::Reload)->text(), QStringLiteral("重新加载"));
    }

} // namespace
} // namespace cmcheck::test
