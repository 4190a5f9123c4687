#pragma once

#include <QString>

#include <algorithm>

namespace cmcheck {

// One field of a tab-separated line. Tabs and line breaks inside it would split the line, so
// they are written as spaces.
[[nodiscard]] inline QString tsvField(const QString& text)
{
    const auto breaksLine = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; };
    if (std::none_of(text.cbegin(), text.cend(), breaksLine))
        return text;
    QString field = text;
    std::replace_if(field.begin(), field.end(), breaksLine, QChar(u' '));
    return field;
}

} // namespace cmcheck
