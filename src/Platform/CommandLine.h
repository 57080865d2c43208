#pragma once

#include <QString>
#include <QStringList>

// The program's own command line. It has only --help and --version; every
// other argument is either one of Qt's options (-platform, -style…), which the
// application object takes, or a mistake. Read before the application object
// exists, so the answers need no display.
namespace CommandLine {

enum class Request { start, help, version, mistake };

struct Reading {
    Request request = Request::start;
    // For a mistake: what to print on standard error.
    QString complaint;
};

// arguments[0] is the program's name.
Reading read(const QStringList &arguments);

QString usage(const QString &program);
QString versionText(const QString &version);

} // namespace CommandLine
