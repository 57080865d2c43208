/*
 * Turns an RSS document into news for one stock. parse() walks the XML and passes each start, text
 * and end event to a receiver, which gathers the text of the current element, files it under the
 * matching field when the element ends, and builds a StockNews when the item ends. The fields are
 * shared state that is valid for one item only, so each item start clears them. The helpers at the
 * top read the parts of a publication date without using the system's locale.
 */
#include "News/StockNewsRSSParser.h"

#include "News/NewsText.h"

#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns 1 to 12, the range QDate expects; 0 can therefore stand for an unknown name.
int monthNumber(QStringView name)
{
    static const QLatin1StringView months[] = {"Jan"_L1, "Feb"_L1, "Mar"_L1, "Apr"_L1, "May"_L1, "Jun"_L1,
                                               "Jul"_L1, "Aug"_L1, "Sep"_L1, "Oct"_L1, "Nov"_L1, "Dec"_L1};
    for (int i = 0; i < 12; ++i)
        if (name.compare(months[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

bool isWeekday(QStringView name)
{
    for (const char *day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
        if (name.compare(QLatin1StringView(day), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Gives seconds east of UTC, or none for an unknown zone. The named zones are tried first, then a
// sign with hours and minutes: "+0530" is read as 530, so 530 / 100 = 5 hours and 530 % 100 = 30
// minutes make 19800 seconds.
std::optional<int> zoneOffsetSeconds(QStringView zone)
{
    static const std::pair<QLatin1StringView, int> named[] = {
        {"GMT"_L1, 0}, {"UT"_L1, 0},       {"UTC"_L1, 0},      {"Z"_L1, 0},        {"EST"_L1, -5 * 3600},
        {"EDT"_L1, -4 * 3600}, {"CST"_L1, -6 * 3600}, {"CDT"_L1, -5 * 3600}, {"MST"_L1, -7 * 3600},
        {"MDT"_L1, -6 * 3600}, {"PST"_L1, -8 * 3600}, {"PDT"_L1, -7 * 3600}};
    for (const auto &[name, offset] : named)
        if (zone.compare(name, Qt::CaseInsensitive) == 0)
            return offset;
    if (zone.size() == 5 && (zone[0] == u'+' || zone[0] == u'-')) {
        bool ok = false;
        const int hhmm = zone.mid(1).toInt(&ok);
        if (!ok || hhmm / 100 > 14 || hhmm % 100 > 59)
            return std::nullopt;
        const int seconds = (hhmm / 100) * 3600 + (hhmm % 100) * 60;
        return zone[0] == u'-' ? -seconds : seconds;
    }
    return std::nullopt;
}

// Returns -1 for anything but two ASCII digits. The date code relies on this: a negative day is
// refused directly, and a negative clock part makes the QTime invalid.
int twoDigits(QStringView text)
{
    const auto ascii = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (text.size() != 2 || !ascii(text[0]) || !ascii(text[1]))
        return -1;
    return (text[0].unicode() - u'0') * 10 + (text[1].unicode() - u'0');
}

} // namespace

// Every failure returns distantPast(), so a bad date never costs the item. "Tue, 05 Mar 2024
// 08:30:00 +0800" splits into six parts and has an offset of 28800 seconds, which makes it
// 00:30:00 UTC. The weekday must be a known name but is not compared with the date.
QDateTime StockNewsRSSParser::parsedPublicationDate(const QString &text)
{
    // "EEE, dd MMM yyyy HH:mm:ss zzz"
    const QList<QStringView> parts = QStringView(text).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 6 || !parts[0].endsWith(u',') || !isWeekday(parts[0].chopped(1)))
        return NewsText::distantPast();
    const qsizetype at = 1;
    const QStringView dayText = parts[at];
    // A single digit is padded, so "5" is read as "05". The temporary string lives until
    // twoDigits() has returned, which is long enough because only a number is kept.
    const int day = dayText.size() == 1 ? twoDigits(QString(u"0"_s + dayText)) : twoDigits(dayText);
    const int month = monthNumber(parts[at + 1]);
    bool yearOk = false;
    // yearOk stays false for a year that is not four characters long, so "24" is refused instead
    // of being taken for a century.
    const int year = parts[at + 2].size() == 4 ? parts[at + 2].toInt(&yearOk) : 0;
    const QList<QStringView> clock = parts[at + 3].split(u':');
    const std::optional<int> offset = zoneOffsetSeconds(parts[at + 4]);
    if (day < 0 || month == 0 || !yearOk || clock.size() != 3 || !offset)
        return NewsText::distantPast();
    const QDate date(year, month, day);
    const QTime time(twoDigits(clock[0]), twoDigits(clock[1]), twoDigits(clock[2]));
    // Catches what has the right form but does not exist, such as 31 Feb or a clock of 24:00:00.
    if (!date.isValid() || !time.isValid())
        return NewsText::distantPast();
    return NewsText::saneInstant(QDateTime(date, time, Qt::OffsetFromUTC, *offset));
}

StockNewsRSSParser::StockNewsRSSParser(QString stock)
    : m_stock(std::move(stock))
{
}

void StockNewsRSSParser::didStartElement(const QString &name)
{
    // Text gathered before a child element is dropped here, so a field holds only what follows the
    // last tag inside it.
    m_currentText.clear();
    if (name.toLower() == u"item") {
        m_insideItem = true;
        m_title.clear();
        m_link.clear();
        m_guid.clear();
        m_source.clear();
        m_publishedAt.clear();
    }
}

void StockNewsRSSParser::foundCharacters(const QString &text)
{
    // Appends because the reader may deliver the text of one element in several pieces. Text
    // outside an item, such as the channel's own title, is ignored.
    if (m_insideItem)
        m_currentText += text;
}

void StockNewsRSSParser::didEndElement(const QString &name)
{
    // Lower case lets "pubDate" match the "pubdate" below, whatever spelling the feed uses.
    const QString element = name.toLower();
    const QString text = m_currentText.trimmed();
    if (m_insideItem) {
        if (element == u"title")
            m_title = text;
        else if (element == u"link")
            m_link = text;
        else if (element == u"guid")
            m_guid = text;
        else if (element == u"source")
            m_source = text;
        else if (element == u"pubdate")
            m_publishedAt = text;
        else if (element == u"item")
            completeItem();
    }
    m_currentText.clear();
}

void StockNewsRSSParser::completeItem()
{
    QString headline = m_title;
    // Takes the medium's name out of the headline, since it is stored separately: "Shares rise -
    // Daily" with the source "Daily" becomes "Shares rise". Without a source the title stays as it
    // is.
    if (!m_source.isEmpty())
        headline.remove(u" - "_s + m_source);
    if (!headline.isEmpty()) {
        // The id is the guid, or the link's text when there is none. A link that webLink() refuses
        // leaves the item without a link but does not drop it.
        m_items.append(StockNews{m_guid.isEmpty() ? m_link : m_guid, m_stock, headline, m_source,
                                 NewsText::webLink(m_link), parsedPublicationDate(m_publishedAt), false});
    }
    // Reset even when no headline was left, so that text between items is not collected.
    m_insideItem = false;
}

QList<StockNews> StockNewsRSSParser::parse(const QByteArray &data, const QString &stock)
{
    // A new receiver for each call keeps items and half-read fields of one document out of the
    // next.
    StockNewsRSSParser receiver(stock);
    QXmlStreamReader reader(data);
    // Element names as written ("dc:date" is not "date"); an undeclared prefix is no fault.
    reader.setNamespaceProcessing(false);
    // Nothing outside the document is ever read; this bounds what is inside.
    reader.setEntityExpansionLimit(kEntityExpansionLimit);
    // Malformed XML also ends the loop, because the reader reports its end after an error. Items
    // completed before that point are still returned, and the error is not passed on.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            receiver.didStartElement(reader.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isCDATA())
                receiver.foundCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::EndElement:
            receiver.didEndElement(reader.qualifiedName().toString());
            break;
        default:
            break;
        }
    }
    return receiver.items();
}
