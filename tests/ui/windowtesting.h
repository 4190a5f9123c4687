#pragma once

#include <QString>

#include <ostream>

class QApplication;

// Lets GoogleTest print texts readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace cmcheck::test {

// The one application of a window test, set up as the program sets it up, on the offscreen
// platform unless another is asked for. It ends after the last test.
QApplication& testApplication();

} // namespace cmcheck::test
