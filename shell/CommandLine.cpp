/*
 * Decides from the raw arguments whether the program goes on to its windows. The parser is first
 * told the program's own options and Qt's, then errors are handled before help and version, so a
 * bad option beside --help still ends with status 2. Messages go to stderr with status 2,
 * requested text to stdout with status 0.
 */
#include "CommandLine.h"

#include "Resource.h"
#include "Strings.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

constexpr char kProgram[] = "ornex";

// Options QGuiApplication and QApplication read themselves; the ones with a value first.
const char* const kQtValueOptions[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "display",
    "geometry",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "title",
    "name",
    "style",
    "stylesheet",
    "session",
    "qmljsdebugger",
};
// These take no value, so a word that follows one of them counts as a positional argument and is
// refused.
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void Print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

} // namespace

std::optional<int> HandleCommandLine(int argc, char** argv) {
    // The program name in argv[0] stays in the list, because the parser skips the first entry.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // Qt's own options are written with one dash ("-platform offscreen").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(LoadResString(IDS_CMDLINE_DESCRIPTION));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const char* name : kQtValueOptions) {
        // Naming a value makes the parser take the next word with the option. In "-platform
        // offscreen", "offscreen" would otherwise be left over as a positional argument and end
        // the program.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // parse() only reports, whereas process() would print and exit by itself and needs the
    // application object.
    if (!parser.parse(arguments)) {
        Print(
            stderr,
            LoadResString(IDS_CMDLINE_BAD_OPTION).arg(QLatin1String(kProgram), parser.errorText()));
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        Print(stderr, LoadResString(IDS_CMDLINE_UNEXPECTED_ARGUMENT)
                          .arg(QLatin1String(kProgram), parser.positionalArguments().first()));
        return 2;
    }
    // addHelpOption() registers "help-all" as well, but the option it returns stands for "help"
    // alone.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Without an application object the parser does not know the program's name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QLatin1String(kProgram));
        Print(stdout, text);
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout,
              QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram), QLatin1String(ORNEX_VERSION)));
        return 0;
    }
    return std::nullopt;
}
