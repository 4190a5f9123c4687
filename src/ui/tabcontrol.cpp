/*
 * Pairs a bare tab bar with a list of page widgets and lets the style draw the pane frame behind
 * them. A page's place in the list equals its tab's index, so both grow together in addPage. A
 * change of the current tab, by click or by call, comes in through the bar's signal, which swaps
 * the pages before the control emits its own. layOut places strip and pages after a new page, a
 * new strip font or a resize.
 */
#include "tabcontrol.h"

#include <QApplication>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace cmcheck {

namespace {

    QStyleOptionTabWidgetFrame frameOption(const QWidget& control, const QTabBar& bar)
    {
        QStyleOptionTabWidgetFrame option;
        option.initFrom(&control);
        option.lineWidth = control.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &control);
        option.shape = QTabBar::RoundedNorth;
        option.tabBarSize = bar.sizeHint().boundedTo(control.size());
        option.tabBarRect = bar.geometry();
        // tabRect is in the bar's own coordinates; the option needs the control's.
        if (bar.currentIndex() >= 0)
            option.selectedTabRect = bar.tabRect(bar.currentIndex()).translated(bar.pos());
        return option;
    }

} // namespace

TabControl::TabControl(QWidget* parent)
    : QWidget(parent)
    , m_bar(new QTabBar(this))
{
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        showPage(index);
        emit currentChanged(index);
    });
}

QWidget* TabControl::addPage(const QString& caption)
{
    auto* page = new QWidget(this);
    page->setGeometry(rect());
    // This comes before addTab: the first tab becomes current at once, and the bar's signal then
    // looks its page up here.
    m_pages.append(page);
    m_bar->addTab(caption);
    // A new child is stacked on top, and the page covers the strip, so the bar is raised again for
    // each page.
    m_bar->raise();
    // A later tab leaves the current index as it was and sends no signal, so the new page has to
    // be hidden here.
    showPage(m_bar->currentIndex());
    layOut();
    return page;
}

int TabControl::count() const { return static_cast<int>(m_pages.size()); }

QWidget* TabControl::page(int index) const
{
    return index >= 0 && index < count() ? m_pages[index] : nullptr;
}

QString TabControl::pageCaption(int index) const { return m_bar->tabText(index); }

void TabControl::setStripFont(const QFont& font)
{
    m_bar->setFont(font);
    layOut();
}

int TabControl::currentIndex() const { return m_bar->currentIndex(); }

void TabControl::setCurrentIndex(int index) { m_bar->setCurrentIndex(index); }

void TabControl::showPage(int index)
{
    // The focus on a page that goes to the back stays with the tab strip; left to itself it
    // would move on to the next control of the window (a link, which Enter then opens).
    QWidget* focused = QApplication::focusWidget();
    QWidget* shown = page(index);
    if (focused && focused != m_bar && isAncestorOf(focused) && !(shown && shown->isAncestorOf(focused)))
        m_bar->setFocus(Qt::OtherFocusReason);
    // The focus has to have moved by now, as hiding its holder makes Qt pass it on. An index of -1
    // hides all pages.
    for (int i = 0; i < count(); ++i)
        m_pages[i]->setVisible(i == index);
}

void TabControl::layOut()
{
    const QStyleOptionTabWidgetFrame option = frameOption(*this, *m_bar);
    m_bar->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this));
    for (QWidget* page : std::as_const(m_pages))
        page->setGeometry(rect());
    update();
}

void TabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TabControl::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option = frameOption(*this, *m_bar);
    // The style derives the pane from the whole control's rect, set by initFrom, so the rect is
    // replaced only afterwards.
    option.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

} // namespace cmcheck
