#pragma once

#include "catalogue/collectfiles.h"
#include "commandline.h"
#include "measure/errortext.h"
#include "tsvfield.h"

#include <vector>

namespace cmcheck {

// One line on err for each folder that could not be listed and each file that could not be
// opened, naming it and saying why: "cmcheck-cli scan: cannot read: PATH (reason)".
inline void writeUnreadable(const CliContext& cli, const std::vector<Unreadable>& unreadable)
{
    for (const Unreadable& item : unreadable) {
        cli.complain(QStringLiteral("cannot read: %1 (%2)").arg(tsvField(item.path), errorText(item.error)));
    }
    cli.err.flush();
}

} // namespace cmcheck
