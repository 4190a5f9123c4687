#pragma once

#include "picturefilter.h"

#include <QObject>

class QComboBox;

namespace cmcheck {

class PictureListModel;
class PictureViewModel;

// The drop-down "筛选": offers every filter with its count, kept current as rows and cells of
// the picture list change (counted once the event loop is back, however many cells changed),
// and sets the view's filter to the one chosen.
class FilterChooser final : public QObject {
    Q_OBJECT

public:
    FilterChooser(
        QComboBox& box, PictureListModel& pictures, PictureViewModel& view, QObject* parent = nullptr);

private:
    void scheduleCount();
    void count();

    QComboBox& m_box;
    PictureListModel& m_pictures;
    bool m_countPending = false;
};

} // namespace cmcheck
