#include "Platform/UrlOpener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(UrlOpener, theOpenerNamedInTheEnvironmentReceivesTheAddressInsteadOfTheBrowser)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(u"opener.sh"_s);
    const QString record = dir.filePath(u"opened.txt"_s);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + record.toUtf8() + "\"\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    qputenv("TALLYPUP_URL_OPENER", script.toUtf8());
    const bool started = UrlOpener::open(QUrl(u"https://finance.example.com/新闻?id=1&x=a b"_s));
    qunsetenv("TALLYPUP_URL_OPENER");
    ASSERT_TRUE(started);

    QByteArray opened;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QFile result(record);
        opened = result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
        return opened.endsWith('\n');
    }, 5000));
    EXPECT_EQ(opened, "https://finance.example.com/%E6%96%B0%E9%97%BB?id=1&x=a%20b\n");
}
