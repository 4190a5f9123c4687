#pragma once

#include <QGroupBox>

#include <vector>

namespace cmcheck {

class CompactLabel;
class WebLinks;

// The side panel 分组框8 "广告位置", placed on the window itself so that it stays in view on
// every page: nine links, the QR code of the designers' group and two red labels. It reads
// and writes none of the window's data. The QR code is shown only for a network address, which
// a phone can open; otherwise the picture box says where to set one.
class SidePanel final : public QGroupBox {
    Q_OBJECT

public:
    SidePanel(QWidget* parent, const WebLinks& links);

signals:
    // A link was activated: the window opens its address.
    void addressChosen(const QUrl& address);

private:
    // The links stay at the layout's places; inside its own box, each text moves down only as
    // far as it must to clear the frame's top line and the text of the link above.
    void clearFrameAndEachOther(const std::vector<CompactLabel*>& links);
};

} // namespace cmcheck
