#pragma once

#include "toolboxpage.h"
#include "weblinks.h"

namespace cmcheck {

// What the side panel, the help menu and the page "设计师工具箱" lead to and show. By default
// the addresses resolve against no pages directory and the web view is the cheap text browser,
// as window tests want it; the program passes the bundled pages and the build's web view.
struct WebContent {
    WebLinks links;
    WebViewFactory makeView = makeTextBrowserView;
};

} // namespace cmcheck
