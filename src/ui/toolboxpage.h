#pragma once

#include <QGroupBox>
#include <QUrl>

#include <functional>

namespace cmcheck {

// Makes the web view 超文本浏览框1 as a child of parent and starts loading startPage into it.
using WebViewFactory = std::function<QWidget*(QWidget* parent, const QUrl& startPage)>;

// A plain text browser: the web view of a build without Qt WebEngine, and a cheap one for
// window tests. It shows the bundled pages without their scripts.
[[nodiscard]] QWidget* makeTextBrowserView(QWidget* parent, const QUrl& startPage);
// The build's web view: Qt WebEngine where the build has it, otherwise the text browser.
[[nodiscard]] WebViewFactory defaultWebViewFactory();

// The group box 分组框7 that fills the page "设计师工具箱". Its web view is made the first
// time the page is shown: a browser engine costs a few hundred MiB, and most runs never show
// the page.
class ToolboxPage final : public QGroupBox {
    Q_OBJECT

public:
    ToolboxPage(QWidget* page, QUrl startPage, WebViewFactory makeView);

    // Null until the page has been shown.
    [[nodiscard]] QWidget* view() const { return m_view; }
    // Shows address in the view from now on, in a view made afresh for it.
    void showAddress(const QUrl& address);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeView();
    void fitView();

    QUrl m_startPage;
    WebViewFactory m_makeView;
    QWidget* m_view = nullptr;
};

} // namespace cmcheck
