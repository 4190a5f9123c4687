/*
 * Builds the text from the full count and a capped list of paths, which keeps the message short.
 */
#include "unreadablemessage.h"

#include "messages.h"

namespace cmcheck {

QString unreadableMessage(const std::vector<Unreadable>& unreadable)
{
    QString text = Message::SCAN_UNREADABLE.toString().arg(unreadable.size());
    for (std::size_t i = 0; i < unreadable.size() && i < UNREADABLE_SHOWN; ++i)
        text += u'\n' + unreadable[i].path;
    // With 20 paths all are listed and nothing follows; with 21 the closing line appears.
    if (unreadable.size() > UNREADABLE_SHOWN)
        text += u'\n' + Message::SCAN_UNREADABLE_MORE.toString();
    return text;
}

} // namespace cmcheck
