#include "sidepanel.h"

#include "appearance.h"
#include "compactlabel.h"
#include "linklabel.h"
#include "panelmessages.h"
#include "qrcode.h"
#include "weblinks.h"

#include <QPixmap>

#include <algorithm>

namespace cmcheck {

namespace {

    constexpr QRect GEOMETRY { 610, 1, 110, 439 };
    constexpr QRect PICTURE_BOX { 4, 231, 100, 100 };

    // The captions of Address::LINKS, in the same order.
    constexpr std::array<QStringView, Address::LINKS.size()> CAPTIONS { Message::LINK_TEMPLATES,
        Message::LINK_PHOTOSHOP, Message::LINK_POSES, Message::LINK_CUTOUT, Message::LINK_LIGHTROOM,
        Message::LINK_SIDE_JOBS, Message::LINK_CHILDREN, Message::LINK_WEDDING, Message::LINK_FRAMES };

    // The emphasised link, magenta in bold; its caption takes two lines, one pixel apart so
    // that both fit its box.
    constexpr QStringView CUTOUT_LINK = u"超级链接框4";
    constexpr int CUTOUT_LINE_GAP = 1;
    // Empty rows of pixels kept between a link's text and the text of the link above.
    constexpr int TEXT_CLEARANCE = 2;

    void setTextColour(QWidget* control, const QColor& colour)
    {
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, colour);
        control->setPalette(palette);
    }

    // A red text label without a background of its own, its lines from the top.
    void redLabel(QWidget* parent, const QString& name, QStringView text, const QRect& geometry)
    {
        auto* label = new CompactLabel(text.toString(), parent);
        label->setObjectName(name);
        label->setGeometry(geometry);
        label->setAutoFillBackground(false);
        label->setFont(songTi(11));
        setTextColour(label, QColor(255, 0, 0));
    }

} // namespace

SidePanel::SidePanel(QWidget* parent, const WebLinks& links)
    : QGroupBox(Message::SIDE_PANEL.toString(), parent)
{
    setObjectName(QStringLiteral("分组框8"));
    setGeometry(GEOMETRY);

    std::vector<CompactLabel*> linkLabels;
    for (std::size_t i = 0; i < Address::LINKS.size(); ++i) {
        const Address::Link& link = Address::LINKS[i];
        auto* control = new LinkLabel(CAPTIONS[i].toString(), this);
        linkLabels.push_back(control);
        control->setObjectName(link.control.toString());
        control->setGeometry(6, 18 + 23 * static_cast<int>(i), 100, 24);
        if (link.control == CUTOUT_LINK) {
            control->setFont(songTi(12, true));
            setTextColour(control, QColor(255, 0, 255));
            control->setLineGap(CUTOUT_LINE_GAP);
        }
        connect(control, &LinkLabel::activated, this,
            [this, address = links.link(i)] { emit addressChosen(address); });
    }

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("图片框1"));
    picture->setGeometry(PICTURE_BOX);
    picture->setAlignment(Qt::AlignCenter);
    const QUrl community = links.community();
    if (isNetworkAddress(community)) {
        // Made from the address itself, so a studio that sets its own group gets its own code.
        picture->setPixmap(QPixmap::fromImage(qrCodePicture(community.toEncoded(), PICTURE_BOX.width())));
    } else {
        picture->setWordWrap(true);
        picture->setText(Message::COMMUNITY_NOT_SET.toString());
    }

    redLabel(this, QStringLiteral("透明标签20"), Message::SCAN_QR_CODE, { 8, 332, 94, 39 });
    redLabel(this, QStringLiteral("透明标签19"), Message::ADVERTISE_HERE, { 9, 376, 101, 66 });

    clearFrameAndEachOther(linkLabels);
}

void SidePanel::clearFrameAndEachOther(const std::vector<CompactLabel*>& links)
{
    // The first row of pixels that the next text may take: one row inside the frame's top
    // edge (where the style puts the group's contents), then below the text above.
    int free = contentsRect().top() + 1;
    for (CompactLabel* link : links) {
        link->setContentsMargins(0, std::max(0, free - link->y()), 0, 0);
        free = link->y() + link->textRect().bottom() + 1 + TEXT_CLEARANCE;
    }
}

} // namespace cmcheck
