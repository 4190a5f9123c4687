#include "errortext.h"

#include <windows.h>

namespace cmcheck {

QString errorText(const std::error_code& error)
{
    if (error.category() != std::system_category())
        return QString::fromLocal8Bit(error.message());
    // The C library's message for a Win32 code is in the ANSI code page, or says nothing; the
    // system's own is asked for in UTF-16.
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return QStringLiteral("Windows error %1").arg(error.value());
    QString message = QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed();
    ::LocalFree(text);
    // Messages end with a full stop that the line around them adds again.
    while (message.endsWith(u'.') || message.endsWith(u'。'))
        message.chop(1);
    return message;
}

} // namespace cmcheck
