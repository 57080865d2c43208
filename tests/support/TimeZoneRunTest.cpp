#include <QTimeZone>
#include <gtest/gtest.h>

// This folder runs once per time zone; make sure the zone really reaches the process.
TEST(TimeZoneRun, localZoneIsTheOneCTestAskedFor)
{
    const QByteArray zone = qgetenv("TZ");
    if (zone.isEmpty())
        GTEST_SKIP() << "run outside CTest";
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zone);
}
