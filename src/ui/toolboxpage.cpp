#include "toolboxpage.h"

#include "follow.h"

#include <QTextBrowser>

#ifdef CMCHECK_WITH_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

namespace cmcheck {

namespace {

    constexpr QRect GEOMETRY { 4, 27, 596, 410 };
    constexpr QRect VIEW_GEOMETRY { 1, 7, 591, 397 };

#ifdef CMCHECK_WITH_WEBENGINE
    QWidget* makeWebEngineView(QWidget* parent, const QUrl& startPage)
    {
        auto* view = new QWebEngineView(parent);
        // Pages that speak several languages answer in Chinese.
        view->page()->profile()->setHttpAcceptLanguage(QStringLiteral("zh-CN,zh"));
        view->load(startPage);
        return view;
    }
#endif

} // namespace

QWidget* makeTextBrowserView(QWidget* parent, const QUrl& startPage)
{
    auto* view = new QTextBrowser(parent);
    // Links between the bundled pages and to their sections stay in the view.
    view->setOpenExternalLinks(false);
    view->setSource(startPage);
    return view;
}

WebViewFactory defaultWebViewFactory()
{
#ifdef CMCHECK_WITH_WEBENGINE
    return makeWebEngineView;
#else
    return makeTextBrowserView;
#endif
}

ToolboxPage::ToolboxPage(QWidget* page, QUrl startPage, WebViewFactory makeView)
    : QGroupBox(page)
    , m_startPage(std::move(startPage))
    , m_makeView(std::move(makeView))
{
    setObjectName(QStringLiteral("分组框7"));
    setGeometry(GEOMETRY);
}

void ToolboxPage::showAddress(const QUrl& address)
{
    m_startPage = address;
    if (!m_view)
        return; // made with it when the page is first shown
    delete m_view;
    m_view = nullptr;
    if (isVisible())
        makeView();
}

void ToolboxPage::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    makeView();
}

void ToolboxPage::makeView()
{
    if (m_view || !m_makeView)
        return;
    m_view = m_makeView(this, m_startPage);
    m_view->setObjectName(QStringLiteral("超文本浏览框1"));
    m_view->setGeometry(VIEW_GEOMETRY);
    m_view->show();
    fitView();
}

void ToolboxPage::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    fitView();
}

void ToolboxPage::fitView()
{
    // The view keeps its margins in the box as the box grows with the window.
    if (m_view)
        m_view->setGeometry(
            Grow::BOTH.place(VIEW_GEOMETRY, size().expandedTo(GEOMETRY.size()) - GEOMETRY.size()));
}

} // namespace cmcheck
