// tallypup-probe: the program's pure functions over a line-based JSON protocol.
#include "ProbeRegistry.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Sends the examples through handleLine, the same path as requests on standard input. An example
// passes when its answer says ok; the result itself is not compared with anything.
int selfCheck()
{
    int failures = 0;
    for (const Probe::Call &call : Probe::calls()) {
        const QByteArray request = Probe::exampleRequest(call);
        const QJsonObject answer = QJsonDocument::fromJson(Probe::handleLine(request)).object();
        if (!answer.value(QLatin1StringView("ok")).toBool()) {
            ++failures;
            std::fprintf(stderr, "FAIL %s: %s\n", qPrintable(call.name),
                         qPrintable(answer.value(QLatin1StringView("error")).toString()));
        }
    }
    std::printf("%d passed, %d failed\n", int(Probe::calls().size()) - failures, failures);
    return failures == 0 ? 0 : 1;
}

// The whole text is compared, and it includes the examples' answers, so a changed result makes the
// page out of date just as a changed summary does.
int checkDocs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    if (QString::fromUtf8(file.readAll()) != Probe::markdown()) {
        std::fprintf(stderr, "%s is out of date: regenerate it with tallypup-probe --doc\n", qPrintable(path));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when constructed. A
    // value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The examples read and write user files (settings, the credentials file):
    // run them in an empty home so their answers never depend on what is there.
    QTemporaryDir exampleHome;
    if (arguments.contains(QStringLiteral("--doc")) || arguments.contains(QStringLiteral("--self-check"))
        || arguments.contains(QStringLiteral("--check-doc"))) {
        // Set before any example runs. The folder lives until main returns, and ordinary request
        // serving keeps the caller's own directories.
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, (exampleHome.path() + u'/' + QString::fromLatin1(variable)).toUtf8());
    }
    if (arguments.contains(QStringLiteral("--doc"))) {
        const QByteArray text = Probe::markdown().toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    if (arguments.contains(QStringLiteral("--self-check")))
        return selfCheck();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--check-doc")); at >= 0 && at + 1 < arguments.size())
        return checkDocs(arguments.at(at + 1));

    std::string line;
    while (std::getline(std::cin, line)) {
        // A blank line gets no answer, so a client pairing answers with requests must not count
        // it.
        if (line.empty())
            continue;
        const QByteArray answer = Probe::handleLine(QByteArray::fromStdString(line));
        std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
        std::fputc('\n', stdout);
        // Output to a pipe is usually buffered in blocks; without the flush, a client that waits
        // for each answer before sending its next request could hang.
        std::fflush(stdout);
    }
    // End of input is a normal finish, even if some requests failed: those failures appear only in
    // their answers.
    return 0;
}
