/*
 * Sorts the arguments into a normal start, a request for help or version, or a mistake with its
 * complaint, and builds the texts for the two requests. Qt's options are only recognised and
 * stepped over here, with their values unchecked. Help and version win over a mistake wherever
 * they stand, unless they are taken as an option's value.
 */
#include "Platform/CommandLine.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace CommandLine {

namespace {

// Qt's own options, taken by QGuiApplication and QApplication. Those in the
// first list take a value, either as the next argument or after '='.
const QStringList &qtOptionsWithValue()
{
    static const QStringList options{
        u"platform"_s, u"platformpluginpath"_s, u"platformtheme"_s, u"plugin"_s, u"qwindowgeometry"_s,
        u"qwindowicon"_s, u"qwindowtitle"_s, u"session"_s, u"display"_s, u"geometry"_s, u"style"_s,
        u"stylesheet"_s, u"name"_s, u"title"_s, u"qmljsdebugger"_s};
    return options;
}

const QStringList &qtFlags()
{
    static const QStringList flags{u"reverse"_s, u"widgetcount"_s, u"nograb"_s, u"dograb"_s, u"sync"_s};
    return flags;
}

} // namespace

Reading read(const QStringList &arguments)
{
    Reading reading;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"-h"_s || argument == u"--help"_s)
            return {Request::help, {}};
        if (argument == u"-v"_s || argument == u"--version"_s)
            return {Request::version, {}};
        // Skipping the rest also keeps the first complaint from being replaced by a later one.
        if (reading.request == Request::mistake)
            continue; // a later --help still answers
        QStringView name(argument);
        // A lone "-" is too short to name an option and counts as a stray argument.
        if (!name.startsWith(u'-') || name.size() < 2) {
            reading = {Request::mistake, u"unexpected argument '%1'"_s.arg(argument)};
            continue;
        }
        name = name.mid(name.startsWith(u"--") ? 2 : 1);
        const qsizetype equals = name.indexOf(u'=');
        const QStringView bare = equals < 0 ? name : name.left(equals);
        if (qtOptionsWithValue().contains(bare)) {
            // The index moves only when there is no '=', so "-platform xcb" skips "xcb" but
            // "-platform=xcb" skips nothing. The next argument is taken whatever it looks like: in
            // "-style --help" the help request is the style's value.
            if (equals < 0 && ++i >= arguments.size())
                reading = {Request::mistake, u"option '%1' needs a value"_s.arg(argument)};
            continue;
        }
        // Flags take no value, so "--sync=1" falls through to the unknown options.
        if (equals < 0 && qtFlags().contains(bare))
            continue;
        reading = {Request::mistake, u"unknown option '%1'"_s.arg(argument)};
    }
    return reading;
}

QString usage(const QString &program)
{
    // Only the last part of the path is shown, so "/usr/bin/tallypup" prints as "tallypup".
    const QString name = QFileInfo(program).fileName();
    return uR"(Usage: %1 [OPTION]...
Tallypup (豆丁伙伴): a desktop pet that follows the day's return of your
A-share, Hong Kong and US holdings. Started again while it runs, it brings
the running pet to the front.

Options:
  -h, --help       print this help and exit
  -v, --version    print the version and exit

Qt's standard options (for example -platform xcb) are accepted as well.
See tallypup(1) for the files and the environment it reads.
)"_s.arg(name);
}

QString versionText(const QString &version)
{
    return uR"(Tallypup %1
Copyright (C) 2026 The Tallypup developers
License GPL-3.0-or-later <https://gnu.org/licenses/gpl.html>.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
)"_s.arg(version);
}

} // namespace CommandLine
