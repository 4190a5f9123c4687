#pragma once

#include <QGroupBox>

namespace cmcheck {

class Desktop;
class WebLinks;

// The side panel 分组框8 "广告位置", placed on the window itself so that it stays in view on
// every page: nine links that open their addresses in the system's browser, the QR code of
// the designers' group and two red labels. It reads and writes none of the window's data.
class SidePanel final : public QGroupBox {
    Q_OBJECT

public:
    SidePanel(QWidget* parent, const WebLinks& links, Desktop& desktop);
};

} // namespace cmcheck
