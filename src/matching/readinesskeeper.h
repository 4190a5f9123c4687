#pragma once

#include "data/readinessoptions.h"

#include <QObject>

namespace cmcheck {

class PictureListModel;
class SizeListModel;

// Keeps the readiness cells of the picture list current: rows as they arrive, a row whose
// pixels, centimetres or size name change, and every row when the size table or the options
// change. It never writes column 10.
class ReadinessKeeper final : public QObject {
    Q_OBJECT

public:
    ReadinessKeeper(PictureListModel& pictures, const SizeListModel& sizes, QObject* parent = nullptr);

    [[nodiscard]] const ReadinessOptions& options() const { return m_options; }
    void setOptions(const ReadinessOptions& options);

private:
    void refresh(int first = 0, int last = -1);
    void cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    PictureListModel& m_pictures;
    const SizeListModel& m_sizes;
    ReadinessOptions m_options;
};

} // namespace cmcheck
