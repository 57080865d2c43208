/*
 * Checks two parts of the RSS parser: how publication dates become instants, and how a document
 * with runaway entity definitions ends. Unreadable dates yield the distant past instead of an
 * error.
 */
#include "News/NewsText.h"
#include "News/StockNewsRSSParser.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(StockNewsRSSParser, publicationDatesAreRfc822WithTheirOwnZone)
{
    // EST is five hours behind UTC, so 23:00 on the 12th becomes 04:00 on the 13th. A weekday must
    // be present but is not checked against the date: 3 March 2024 was a Sunday, yet "Wed" is
    // accepted. An unknown zone is not taken as UTC.
    const struct {
        QString text;
        const char *utc; // nullptr: the distant past
    } cases[] = {
        {u"Wed, 13 Mar 2024 07:37:30 GMT"_s, "2024-03-13T07:37:30Z"},
        {u"Wed, 13 Mar 2024 07:37:30 UTC"_s, "2024-03-13T07:37:30Z"},
        {u"Wed, 13 Mar 2024 15:37:30 +0800"_s, "2024-03-13T07:37:30Z"},
        {u"Tue, 12 Mar 2024 23:00:00 EST"_s, "2024-03-13T04:00:00Z"},
        {u"Wed, 3 Mar 2024 07:37:30 GMT"_s, "2024-03-03T07:37:30Z"},
        {u"2024-03-13T07:37:30Z"_s, nullptr},
        {u"13 Mar 2024 07:37:30 GMT"_s, nullptr},
        {u"Wed, 30 Feb 2024 07:37:30 GMT"_s, nullptr},
        {u"Wed, 13 Mar 2024 07:37:30 XYZ"_s, nullptr},
        {u""_s, nullptr},
    };
    for (const auto &c : cases) {
        const QDateTime parsed = StockNewsRSSParser::parsedPublicationDate(c.text);
        if (c.utc)
            EXPECT_EQ(parsed, QDateTime::fromString(QString::fromLatin1(c.utc), Qt::ISODate)) << c.text.toStdString();
        else
            EXPECT_TRUE(NewsText::isDistantPast(parsed)) << c.text.toStdString();
    }
}

TEST(StockNewsRSSParser, nestedEntitiesCannotBlowUp)
{
    // A thousand levels of ten references each: the cap ends the document
    // at the first entity that grows too large, long before memory runs out.
    QByteArray doc = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY e0 \"xxxxxxxxxx\">";
    // Each level is ten times the one before: e0 is 10 characters, e1 100, e2 1000.
    for (int i = 1; i < 1000; ++i) {
        doc += "<!ENTITY e" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            doc += "&e" + QByteArray::number(i - 1) + ";";
        doc += "\">";
    }
    doc += "]><rss><channel><item><title>ok</title><guid>1</guid></item><item><title>&e999;</title></item></channel></rss>";
    const QList<StockNews> items = StockNewsRSSParser::parse(doc, u"财经"_s);
    // The first item was complete before the entity was reached, so it survives.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().title, u"ok"_s);
}
