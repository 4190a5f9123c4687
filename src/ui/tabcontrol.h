#pragma once

#include <QList>
#include <QWidget>

class QTabBar;

namespace cmcheck {

// A tab control whose pages cover the whole control, tab strip included, so that a control on
// a page is placed in the tab control's own coordinates whatever the style's strip height.
// The strip lies above the pages; only the current page is shown.
class TabControl final : public QWidget {
    Q_OBJECT

public:
    explicit TabControl(QWidget* parent = nullptr);

    // Adds a page with that caption and returns it, to be the parent of the page's controls.
    QWidget* addPage(const QString& caption);
    [[nodiscard]] int count() const;
    [[nodiscard]] QWidget* page(int index) const;
    [[nodiscard]] QString pageCaption(int index) const;
    [[nodiscard]] QTabBar* tabBar() const { return m_bar; }
    // The tab strip's font; the pages keep the control's own.
    void setStripFont(const QFont& font);

    [[nodiscard]] int currentIndex() const;
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage(int index);
    void layOut();

    QTabBar* m_bar;
    QList<QWidget*> m_pages;
};

} // namespace cmcheck
