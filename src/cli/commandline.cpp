/*
 * Reads a command's arguments into operands, option values and at most one error, and holds the
 * helpers with which commands report problems and find their folders. The parser walks the list
 * once from left to right and stops at the first argument it cannot use, so beside an error the
 * result holds just the part read so far.
 */
#include "commandline.h"

#include "clirunner.h"
#include "commands.h"
#include "data/datadirectory.h"

#include <QDir>

#include <algorithm>

namespace cmcheck {

namespace {

    // Accepted for every command without standing in its option list; the empty second member
    // makes it a flag.
    const CliOption HELP_OPTION { u"--help", {} };

    // Gives null for an unknown name. Otherwise the pointer leads to HELP_OPTION or into the
    // caller's array, and is valid as long as that array.
    const CliOption* findOption(QStringView name, std::span<const CliOption> options)
    {
        if (name == HELP_OPTION.name)
            return &HELP_OPTION;
        const auto found = std::find_if(
            options.begin(), options.end(), [name](const CliOption& option) { return option.name == name; });
        return found == options.end() ? nullptr : &*found;
    }

    QString needsValue(const CliOption& option)
    {
        return QStringLiteral("%1 needs %2").arg(option.name, option.needs);
    }

} // namespace

CommandLine parseCommandLine(const QStringList& args, std::span<const CliOption> options)
{
    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size() && line.error.isEmpty(); ++i) {
        const QString& arg = args[i];
        // A single dash does not make an option, so `-5` is an operand.
        if (optionsEnded || !arg.startsWith(u"--")) {
            line.operands.append(arg);
            continue;
        }
        if (arg == u"--") {
            optionsEnded = true;
            continue;
        }
        // The first '=' splits name and value, so `--customer=a=b` gives the value `a=b`.
        const qsizetype equals = arg.indexOf(u'=');
        const QStringView name = equals < 0 ? QStringView(arg) : QStringView(arg).left(equals);
        const CliOption* option = findOption(name, options);
        if (option == nullptr) {
            line.error = QStringLiteral("unknown option '%1'").arg(name);
        } else if (option->needs.isEmpty()) {
            if (equals >= 0)
                line.error = QStringLiteral("%1 takes no value").arg(name);
            else
                line.values.insert(name.toString(), QString());
        } else if (equals >= 0) {
            const QString value = arg.mid(equals + 1);
            if (value.isEmpty())
                line.error = needsValue(*option);
            else
                line.values.insert(name.toString(), value);
        } else if (i + 1 == args.size() || args[i + 1].isEmpty()) {
            line.error = needsValue(*option);
        } else if (args[i + 1].startsWith(u"--")) {
            line.error
                = QStringLiteral("%1, not the option '%2' (write %3=%2 for a value that starts with --)")
                      .arg(needsValue(*option), args[i + 1], name);
        } else {
            // Stepping i past the value keeps it from being read again as an operand. insert
            // replaces an earlier value, which makes the last of a repeated option count.
            line.values.insert(name.toString(), args[++i]);
        }
    }
    return line;
}

int CliContext::usageError(const QString& problem) const
{
    complain(problem);
    err << command.usage;
    return EXIT_USAGE;
}

void CliContext::complain(const QString& problem) const
{
    err << "cmcheck-cli " << command.name << ": " << problem << '\n';
}

QString dataDirOf(const CommandLine& line, const CliContext& cli)
{
    return line.has(DATA_DIR_OPTION.name) ? line.value(DATA_DIR_OPTION.name)
                                          : chooseDataDirectory(cli.programDir);
}

QString noSizeTable(const QString& dataDir)
{
    return QStringLiteral("no size table found in %1: every picture is listed as having no standard size")
        .arg(QDir::toNativeSeparators(dataDir));
}

QString folderOperand(const CommandLine& line, QString& error)
{
    if (line.operands.isEmpty())
        error = QStringLiteral("no folder given");
    else if (line.operands.size() > 1)
        error = QStringLiteral("more than one folder given: '%1'").arg(line.operands[1]);
    // Without operands this is an empty string, and with several it is the first, so callers must
    // look at error before using it.
    return line.operands.value(0);
}

} // namespace cmcheck
