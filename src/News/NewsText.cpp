#include "News/NewsText.h"

#include "Foundation/Endpoints.h"
#include "Foundation/UnicodeText.h"

#include <QTimeZone>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace NewsText {

namespace {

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
        if (c == u'<' && i + 1 < n && text[i + 1] != u'>') {
            const qsizetype close = text.indexOf(u'>', i + 1);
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
    QString cleaned = withoutTags(*text);
    cleaned.replace(u"&nbsp;"_s, u" "_s);
    cleaned.replace(u"&quot;"_s, u"\""_s);
    cleaned.replace(u"&amp;"_s, u"&"_s);
    cleaned.replace(QChar(0x3000), u' ');

    QString collapsed;
    collapsed.reserve(cleaned.size());
    bool inRun = false;
    for (const QChar c : std::as_const(cleaned)) {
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
    while (begin < end && isTrimmedSpace(collapsed[begin]))
        ++begin;
    while (end > begin && isTrimmedSpace(collapsed[end - 1]))
        --end;
    return collapsed.mid(begin, end - begin);
}

QDateTime parsedNewsDate(const std::optional<QString> &text)
{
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
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return distantPast();
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return distantPast();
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
        if (view[i].isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(view[i], view[i + 1]);
            width = 2;
        }
        if (UnicodeText::isLetterMarkOrNumber(codePoint))
            kept += view.mid(i, width);
        i += width;
    }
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
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    return url;
}

bool isHostWithin(const QString &host, QStringView domain)
{
    const QString lowered = host.toLower();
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
    return !needle.isEmpty() && haystack.contains(needle, Qt::CaseInsensitive);
}

} // namespace NewsText
