#pragma once

#include <QFont>

class QApplication;

namespace cmcheck {

// "宋体" at a character height in pixels. Where the family is not installed it falls back to
// an installed CJK font (see setUpApplication).
[[nodiscard]] QFont songTi(int pixelSize, bool bold = false);

// Before the window is built: "宋体" falls back to an installed CJK font, the window's
// default font is "宋体" at 12 pixels, the program's locale is Chinese (China) whatever the
// system's, and Qt's own dialogs and the web view's menus speak Chinese; quotes can be written
// as PDF.
void setUpApplication(QApplication& application);

} // namespace cmcheck
