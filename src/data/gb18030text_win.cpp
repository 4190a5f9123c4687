#include "gb18030text.h"

#include <limits>

#include <windows.h>

namespace cmcheck {

namespace {

    constexpr UINT GB18030_CODE_PAGE = 54936;
    constexpr UINT GBK_CODE_PAGE = 936; // GB18030's one- and two-byte part

    std::optional<QString> textIn(UINT codePage, const QByteArray& bytes)
    {
        const int byteCount = static_cast<int>(bytes.size());
        const int length
            = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.constData(), byteCount, nullptr, 0);
        if (length <= 0)
            return std::nullopt;
        QString text(length, Qt::Uninitialized);
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.constData(), byteCount,
                reinterpret_cast<wchar_t*>(text.data()), length)
            != length)
            return std::nullopt;
        if (text.contains(QChar::ReplacementCharacter))
            return std::nullopt;
        const auto* wide = reinterpret_cast<const wchar_t*>(text.constData());
        const int againSize = WideCharToMultiByte(codePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
        if (againSize != byteCount)
            return std::nullopt;
        QByteArray again(againSize, Qt::Uninitialized);
        if (WideCharToMultiByte(codePage, 0, wide, length, again.data(), againSize, nullptr, nullptr)
                != againSize
            || again != bytes)
            return std::nullopt;
        return text;
    }

} // namespace

// Qt has no GB18030 converter on Windows (it is built without ICU): Windows' own code page
// 54936 converts, refusing bytes that are not GB18030. Where a system lacks it (Wine), code
// page 936 still reads what Notepad saves on a Chinese Windows.
std::optional<QString> gb18030Text(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    if (bytes.size() > std::numeric_limits<int>::max())
        return std::nullopt;
    if (IsValidCodePage(GB18030_CODE_PAGE) != 0)
        return textIn(GB18030_CODE_PAGE, bytes);
    return textIn(GBK_CODE_PAGE, bytes);
}

} // namespace cmcheck
