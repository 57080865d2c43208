/*
 * Runs the command-line reader over a table of argument lists and compares the request and
 * complaint it returns, then checks the usage and version texts. Each row goes through
 * CommandLine::read on its own, and a failing row prints its arguments so that it can be found.
 */
#include "Platform/CommandLine.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Request = CommandLine::Request;

TEST(CommandLine, answersHelpAndVersionAndRefusesWhatIsNobodys)
{
    struct Case {
        QStringList arguments;
        Request request;
        QString complaint;
    };
    const Case cases[] = {
        {{}, Request::start, {}},
        {{u"-platform"_s, u"xcb"_s}, Request::start, {}},
        {{u"--platform=offscreen"_s, u"-reverse"_s, u"-style"_s, u"fusion"_s}, Request::start, {}},
        {{u"--help"_s}, Request::help, {}},
        {{u"-h"_s}, Request::help, {}},
        {{u"--version"_s}, Request::version, {}},
        {{u"-v"_s}, Request::version, {}},
        // Help wins over a mistake, wherever it stands.
        {{u"--bogus"_s, u"--help"_s}, Request::help, {}},
        {{u"--bogus"_s}, Request::mistake, u"unknown option '--bogus'"_s},
        {{u"-x"_s}, Request::mistake, u"unknown option '-x'"_s},
        {{u"--reverse=yes"_s}, Request::mistake, u"unknown option '--reverse=yes'"_s},
        {{u"holdings.csv"_s}, Request::mistake, u"unexpected argument 'holdings.csv'"_s},
        {{u"-"_s}, Request::mistake, u"unexpected argument '-'"_s},
        {{u"-platform"_s}, Request::mistake, u"option '-platform' needs a value"_s},
        // The value of a Qt option is not read as an option of its own.
        {{u"-title"_s, u"--help-me"_s}, Request::start, {}},
    };
    for (const Case &c : cases) {
        // read() expects the program's path in front, as main() receives it. The first row shows
        // that it is skipped: with no arguments the answer is start, not a complaint about the
        // path.
        const CommandLine::Reading reading = CommandLine::read(QStringList{u"/usr/bin/tallypup"_s} + c.arguments);
        EXPECT_EQ(reading.request, c.request) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(reading.complaint, c.complaint) << c.arguments.join(u' ').toStdString();
    }
}

TEST(CommandLine, usageNamesTheProgramAndItsOptions)
{
    const QString usage = CommandLine::usage(u"/usr/bin/tallypup"_s);
    // A full path goes in and only its last part comes out: /usr/bin/tallypup gives "Usage:
    // tallypup".
    EXPECT_TRUE(usage.startsWith(u"Usage: tallypup [OPTION]...\n"_s)) << usage.toStdString();
    EXPECT_TRUE(usage.contains(u"--help"_s) && usage.contains(u"--version"_s));
    EXPECT_TRUE(CommandLine::versionText(u"1.2.3"_s).startsWith(u"Tallypup 1.2.3\n"_s));
}
