#pragma once

#include <QTableView>

#include <vector>

namespace cmcheck {

// A report list: a header bar of captions, one row of text cells per record, whole rows
// selected, no row numbers. Its column widths are part of the layout and survive a change of
// model; a width of 0 hides the column while its cells keep their texts.
class ReportList final : public QTableView {
    Q_OBJECT

public:
    explicit ReportList(QWidget* parent = nullptr);

    void setColumnWidths(std::vector<int> widths);
    void setModel(QAbstractItemModel* model) override;

signals:
    // The list's own row notification: Enter or Return on the current row.
    void rowNotified();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyColumnWidths();

    std::vector<int> m_widths;
};

} // namespace cmcheck
