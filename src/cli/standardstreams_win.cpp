#include "standardstreams.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace cmcheck {

namespace {

    // Bytes that end a UTF-8 text, or 0 when the text is complete. A write may stop inside a
    // character: the rest of it comes with the next write.
    [[nodiscard]] qint64 unfinishedTail(const char* data, qint64 size)
    {
        for (qint64 back = 1; back <= 3 && back <= size; ++back) {
            const auto byte = static_cast<unsigned char>(data[size - back]);
            if ((byte & 0xC0U) == 0x80U)
                continue; // a continuation byte: look further back
            const qint64 length = (byte & 0xE0U) == 0xC0U ? 2
                : (byte & 0xF0U) == 0xE0U                 ? 3
                : (byte & 0xF8U) == 0xF0U                 ? 4
                                                          : 1;
            return length > back ? back : 0;
        }
        return 0;
    }

    // A console: every write goes out as UTF-16 through WriteConsoleW.
    class ConsoleDevice final : public QIODevice {
    public:
        explicit ConsoleDevice(HANDLE console)
            : m_console(console)
        {
            open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        }

    protected:
        qint64 readData(char* /*data*/, qint64 /*maxSize*/) override { return -1; }

        qint64 writeData(const char* data, qint64 size) override
        {
            m_pending.append(data, size);
            const qint64 tail = unfinishedTail(m_pending.constData(), m_pending.size());
            const QString text = QString::fromUtf8(m_pending.constData(), m_pending.size() - tail);
            m_pending = m_pending.right(tail);
            const auto* chars = reinterpret_cast<const wchar_t*>(text.utf16());
            qsizetype done = 0;
            while (done < text.size()) {
                DWORD written = 0;
                const auto chunk = static_cast<DWORD>(std::min<qsizetype>(text.size() - done, 8192));
                if (!::WriteConsoleW(m_console, chars + done, chunk, &written, nullptr) || written == 0)
                    return -1;
                done += written;
            }
            return size;
        }

    private:
        HANDLE m_console;
        QByteArray m_pending;
    };

} // namespace

std::unique_ptr<QIODevice> openStandardStream(std::FILE* stream)
{
    const int descriptor = ::_fileno(stream);
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode))
        return std::make_unique<ConsoleDevice>(handle);
    // A file or a pipe: the C library must not turn "\n" into "\r\n" (a text that already says
    // "\r\n" would end its lines twice).
    ::_setmode(descriptor, _O_BINARY);
    auto file = std::make_unique<QFile>();
    file->open(stream, QIODevice::WriteOnly);
    return file;
}

} // namespace cmcheck
