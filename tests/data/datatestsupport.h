/*
 * Lets GoogleTest print two result types of the data layer in failure messages, through PrintTo
 * overloads it finds by argument-dependent lookup, and gives the tests whole-file reading and
 * writing.
 */
#pragma once

#include "asordinaryuser.h"
#include "data/editoutcome.h"
#include "data/tablestore.h"
#include "qstringprinter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <ostream>
#include <stdexcept>

namespace cmcheck {

// A price is printed in quotes and a missing one as a bare none, so an empty price and no price
// look different.
inline void PrintTo(const EditOutcome& outcome, std::ostream* os)
{
    *os << "{ok=" << outcome.ok << " messages=[" << outcome.messages.join(u" | ").toStdString()
        << "] price=" << (outcome.price ? '"' + outcome.price->toStdString() + '"' : std::string("none"))
        << "}";
}

inline void PrintTo(const TableError& error, std::ostream* os)
{
    *os << "{" << error.path.toStdString() << ": " << error.reason.toStdString() << "}";
}

} // namespace cmcheck

namespace cmcheck::test {

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty file.
[[nodiscard]] inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces the whole content. A failed open or a short write throws, so a test cannot go on with a
// broken fixture.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

} // namespace cmcheck::test
