#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest print texts (and lists of them) readably in failure messages. QString lives
// in the global namespace, so this is where argument-dependent lookup finds it.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
