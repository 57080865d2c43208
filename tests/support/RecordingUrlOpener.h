#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A program for TALLYPUP_URL_OPENER that appends each address it is given to
// a file, installed for as long as this lives: what the program would have
// opened in the browser or the file manager, without opening anything.
class RecordingUrlOpener {
public:
    RecordingUrlOpener()
    {
        QFile file(script());
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + record().toUtf8() + "\"\n");
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("TALLYPUP_URL_OPENER", script().toUtf8());
    }
    ~RecordingUrlOpener() { qunsetenv("TALLYPUP_URL_OPENER"); }

    // Every line received so far; waits up to five seconds for the first (the opener runs detached).
    QByteArray opened() const
    {
        QByteArray lines;
        (void)QTest::qWaitFor([&] {
            QFile result(record());
            lines = result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
            return lines.endsWith('\n');
        }, 5000);
        return lines;
    }

private:
    QString script() const { return m_dir.filePath(QStringLiteral("opener.sh")); }
    QString record() const { return m_dir.filePath(QStringLiteral("opened.txt")); }

    QTemporaryDir m_dir;
};
