#include "commands.h"

namespace cmcheck {

bool isOption(const QString& arg, QStringView name)
{
    return arg == name || (arg.startsWith(name) && arg.size() > name.size() && arg[name.size()] == u'=');
}

std::optional<QString> optionValue(const QStringList& args, qsizetype& i, QStringView name)
{
    const QString& arg = args[i];
    if (arg.size() > name.size() && arg.startsWith(name) && arg[name.size()] == u'=')
        return arg.mid(name.size() + 1);
    if (i + 1 == args.size())
        return std::nullopt;
    return args[++i];
}

FolderCommandLine parseFolderCommandLine(const QStringList& args, const OptionReader& readOption)
{
    FolderCommandLine parsed;
    bool optionsEnded = false;
    bool folderGiven = false;
    for (qsizetype i = 0; i < args.size() && parsed.error.isEmpty(); ++i) {
        const QString& arg = args[i];
        const bool option = !optionsEnded && arg.startsWith(u'-') && arg.size() > 1;
        if (option && arg == u"--") {
            optionsEnded = true;
        } else if (option) {
            if (!readOption(args, i, parsed.error))
                parsed.error = QStringLiteral("unknown option '%1'").arg(arg);
        } else if (folderGiven) {
            parsed.error = QStringLiteral("more than one folder given: '%1'").arg(arg);
        } else {
            parsed.folder = arg;
            folderGiven = true;
        }
    }
    if (parsed.error.isEmpty() && !folderGiven)
        parsed.error = QStringLiteral("no folder given");
    return parsed;
}

} // namespace cmcheck
