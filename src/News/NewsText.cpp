/*
 * Normalises what feeds send: text, times, headline keys and links. Unreadable input does not
 * throw here; times fall back to the distantPast sentinel and links to an empty optional. Both
 * time readers share one accepted range, so later sorting sees either a plausible UTC instant or
 * the sentinel. A link passes syntax and scheme checks in webLink, then hasPublicHost, which lets
 * the program's own services through before it judges addresses and names. The functions keep no
 * state beyond the constant sentinel.
 */
#include "News/NewsText.h"

#include "Foundation/Endpoints.h"
#include "Foundation/Http.h"
#include "Foundation/UnicodeText.h"

#include <QHostAddress>
#include <QTimeZone>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace NewsText {

namespace {

// Address ranges no public site lives in: this host, private and shared
// networks, link-local, documentation, benchmarking, multicast and reserved.
bool isPublicIPv4(quint32 address)
{
    const struct {
        quint32 network;
        int prefix;
    } blocked[] = {
        {0x00000000, 8},  {0x0A000000, 8},  {0x64400000, 10}, {0x7F000000, 8},  {0xA9FE0000, 16},
        {0xAC100000, 12}, {0xC0000000, 24}, {0xC0000200, 24}, {0xC0A80000, 16}, {0xC6120000, 15},
        {0xC6336400, 24}, {0xCB007100, 24}, {0xE0000000, 3},
    };
    for (const auto &range : blocked) {
        const quint32 mask = ~quint32(0) << (32 - range.prefix);
        if ((address & mask) == range.network)
            return false;
    }
    return true;
}

bool isPublicAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return isPublicIPv4(v4);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    // Only global unicast (2000::/3) is public; within it, documentation,
    // 6to4 and Teredo carry IPv4 addresses that may be private.
    if ((v6[0] & 0xE0) != 0x20)
        return false;
    if (v6[0] == 0x20 && v6[1] == 0x01 && v6[2] == 0x0D && v6[3] == 0xB8)
        return false;
    if (v6[0] == 0x20 && v6[1] == 0x02)
        return false;
    if (v6[0] == 0x20 && v6[1] == 0x01 && v6[2] == 0x00 && v6[3] == 0x00)
        return false;
    return true;
}

// One of the services the program talks to.
bool isOwnService(const QUrl &url)
{
    for (const QString &service : Endpoints::serviceNames()) {
        // A service without a usable base URL or host is skipped, so it cannot match anything.
        const QUrl base = Endpoints::base(QLatin1StringView(service.toLatin1()));
        if (base.isValid() && !base.host().isEmpty() && sameOrigin(base, url))
            return true;
    }
    return false;
}

// Lies far below kEarliestSeconds, so no accepted time can be mistaken for this sentinel.
constexpr qint64 kDistantPastSeconds = -62135769600;
constexpr int kBeijingOffsetSeconds = 8 * 3600;

// What the regular expression "\s" matches in the feeds' own tooling:
// tab, line feed, form feed, carriage return and the Unicode separators.
bool isRunSpace(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\f':
    case u'\r':
        return true;
    default:
        break;
    }
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

// White space and line breaks at the ends: the separators plus every
// control that breaks a line (vertical tab, next line).
bool isTrimmedSpace(QChar c)
{
    return isRunSpace(c) || c == u'\v' || c == QChar(0x85);
}

// "<", one or more characters other than ">", then ">": removed whole.
QString withoutTags(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        // Requiring a character other than ">" next leaves "<>" in the text, while "a<b>c" becomes
        // "ac".
        if (c == u'<' && i + 1 < n && text[i + 1] != u'>') {
            const qsizetype close = text.indexOf(u'>', i + 1);
            // With no ">" left, as in "1<2", the remainder is copied in one go and the loop ends.
            if (close < 0) {
                // No tag can close any more; the rest stays as it is.
                out += QStringView(text).mid(i);
                break;
            }
            i = close + 1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Accepts ASCII only; QChar::isDigit would also take full-width and other Unicode digits.
int digit(QChar c)
{
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

// The number written by `count` ASCII digits at `from`, or -1.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const int d = digit(text[i]);
        if (d < 0)
            return -1;
        value = value * 10 + d;
    }
    return value;
}

} // namespace

QDateTime distantPast()
{
    static const QDateTime instant = QDateTime::fromSecsSinceEpoch(kDistantPastSeconds, Qt::UTC);
    return instant;
}

bool isDistantPast(const QDateTime &instant)
{
    return instant.isValid() && instant.toSecsSinceEpoch() == kDistantPastSeconds;
}

QDateTime instantFromUnixSeconds(double seconds)
{
    // The range is tested before the conversion, because llround has no defined result for NaN or
    // values beyond 64 bits. A value of 1700000000.5 becomes 1700000000500 ms.
    if (!std::isfinite(seconds) || seconds < double(kEarliestSeconds) || seconds >= double(kLatestSeconds))
        return distantPast();
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

QDateTime saneInstant(const QDateTime &instant)
{
    if (!instant.isValid())
        return distantPast();
    const qint64 seconds = instant.toSecsSinceEpoch();
    if (seconds < kEarliestSeconds || seconds >= kLatestSeconds)
        return distantPast();
    return instant.toUTC();
}

QString cleanedNewsText(const std::optional<QString> &text)
{
    if (!text)
        return {};
    // Tags go first, and "&amp;" is decoded last so that text is decoded only once: "&amp;quot;"
    // ends as the literal "&quot;", not as a quotation mark.
    QString cleaned = withoutTags(*text);
    cleaned.replace(u"&nbsp;"_s, u" "_s);
    cleaned.replace(u"&quot;"_s, u"\""_s);
    cleaned.replace(u"&amp;"_s, u"&"_s);
    cleaned.replace(QChar(0x3000), u' ');

    QString collapsed;
    collapsed.reserve(cleaned.size());
    bool inRun = false;
    for (const QChar c : std::as_const(cleaned)) {
        // Only the first character of a run writes a space; later ones are swallowed until
        // something else appears.
        if (isRunSpace(c)) {
            if (!inRun)
                collapsed += u' ';
            inRun = true;
        } else {
            collapsed += c;
            inRun = false;
        }
    }
    qsizetype begin = 0;
    qsizetype end = collapsed.size();
    // Loops although runs are already collapsed, because vertical tab and next line are not run
    // spaces and can stand between single spaces at either end.
    while (begin < end && isTrimmedSpace(collapsed[begin]))
        ++begin;
    while (end > begin && isTrimmedSpace(collapsed[end - 1]))
        --end;
    return collapsed.mid(begin, end - begin);
}

QDateTime parsedNewsDate(const std::optional<QString> &text)
{
    // The exact length keeps every fixed index below within bounds and rejects fractions or zone
    // suffixes.
    if (!text || text->size() != 19)
        return distantPast();
    const QStringView t(*text);
    if (t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return distantPast();
    const int year = digits(t, 0, 4);
    const int month = digits(t, 5, 2);
    const int day = digits(t, 8, 2);
    const int hour = digits(t, 11, 2);
    const int minute = digits(t, 14, 2);
    const int second = digits(t, 17, 2);
    // A -1 from digits marks a non-digit, so "2024-0x-01 08:00:00" is refused here.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return distantPast();
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return distantPast();
    // Taken as UTC+8, "2024-03-01 08:00:00" becomes midnight UTC that day. "1970-01-01 07:59:59"
    // falls one second before the epoch, so saneInstant turns it into the distant past.
    return saneInstant(QDateTime(date, time, Qt::OffsetFromUTC, kBeijingOffsetSeconds));
}

QString newsTitleFingerprint(QStringView title)
{
    const QString lowered = title.toString().toLower();
    QString kept;
    kept.reserve(lowered.size());
    const QStringView view(lowered);
    for (qsizetype i = 0; i < view.size();) {
        char32_t codePoint = view[i].unicode();
        qsizetype width = 1;
        // Letters beyond the Basic Multilingual Plane take two UTF-16 units; they are joined for
        // the category test and kept or dropped together.
        if (view[i].isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(view[i], view[i + 1]);
            width = 2;
        }
        if (UnicodeText::isLetterMarkOrNumber(codePoint))
            kept += view.mid(i, width);
        i += width;
    }
    // A title such as "!!!" keeps nothing; without this fallback all such headlines would share
    // the bare key "title-" and count as duplicates.
    const QString &base = kept.isEmpty() ? lowered : kept;
    return u"title-"_s + UnicodeText::leadingCharacters(base, kFingerprintLength);
}

std::optional<QUrl> webLink(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Spaces and control characters never belong in a link; refusing them
    // also keeps them out of anything the link is later written into.
    for (const QChar c : text)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    // StrictMode refuses malformed text, where the default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    if (!hasPublicHost(url))
        return std::nullopt;
    return url;
}

bool hasPublicHost(const QUrl &url)
{
    // Must come before the address rules, so that a service configured on localhost or a private
    // network still passes.
    if (isOwnService(url))
        return true;
    QString host = url.host().toLower();
    // "localhost." names the same host as "localhost" but contains a dot, so it would slip past
    // the single-label and suffix tests below.
    while (host.endsWith(u'.'))
        host.chop(1);
    if (host.isEmpty())
        return false;
    // QUrl has already turned every spelling of an IPv4 address (127.1,
    // 2130706433, 0x7f.0.0.1) into dotted form.
    if (const QHostAddress address(host); !address.isNull())
        return isPublicAddress(address);
    // QHostAddress reads only literal addresses, so a name comes out null and reaches these name
    // rules.
    if (!host.contains(u'.'))
        return false;
    for (const QLatin1StringView local : {"localhost"_L1, "local"_L1, "internal"_L1, "lan"_L1, "home.arpa"_L1,
                                          "localdomain"_L1, "intranet"_L1}) {
        if (isHostWithin(host, QString(local)))
            return false;
    }
    return true;
}

bool isHostWithin(const QString &host, QStringView domain)
{
    const QString lowered = host.toLower();
    // The character before the suffix must be a dot: "news.eastmoney.com" is within
    // "eastmoney.com", "noteastmoney.com" is not. Only host is lower-cased, so domain must be
    // passed in lower case.
    return lowered == domain || (lowered.size() > domain.size() && lowered.endsWith(domain)
                                 && lowered[lowered.size() - domain.size() - 1] == u'.');
}

QUrl eastMoneyFastNewsPage()
{
    return Endpoints::url(Endpoints::Service::EastMoneyFastNewsPage, "/7_24.html");
}

std::optional<QUrl> eastMoneyNewsLink(const std::optional<QString> &link, const QString &code)
{
    if (link) {
        // A link that is malformed or on another host is not an error; it falls through to the
        // page built from the code.
        if (const auto url = webLink(*link); url && isHostWithin(url->host(), QString(kEastMoneyDomain)))
            return url;
    }
    // The code goes into the path encoded, so it can never leave the article folder.
    const QUrl page = code.isEmpty()
        ? eastMoneyFastNewsPage()
        : Endpoints::url(Endpoints::Service::EastMoneyArticles, "/a/" + Endpoints::encoded(code) + ".html");
    if (!page.isValid() || page.isEmpty())
        return std::nullopt;
    return page;
}

bool containsFolded(QStringView haystack, QStringView needle)
{
    // Qt reports an empty needle as contained in any text, so without the first test an empty
    // keyword would match every item.
    return !needle.isEmpty() && haystack.contains(needle, Qt::CaseInsensitive);
}

} // namespace NewsText
