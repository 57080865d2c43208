#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// Text rules every news source shares: one clean line out of a feed's
// HTML-flavoured text, Beijing timestamps, the de-duplication key of a
// headline, and which links may be shown and opened.
namespace NewsText {

// The date a news item carries when its source gave no readable time:
// 0001-01-01T00:00:00Z, behind every real date.
QDateTime distantPast();
bool isDistantPast(const QDateTime &instant);

// Times outside this range (or not finite) are taken as unreadable.
inline constexpr qint64 kEarliestSeconds = 0;          // 1970-01-01
inline constexpr qint64 kLatestSeconds = 7258118400;   // 2200-01-01

// The instant `seconds` after the Unix epoch; the distant past for a value
// that is not finite or lies outside the accepted range. Milliseconds kept.
QDateTime instantFromUnixSeconds(double seconds);
// The distant past for an invalid instant or one outside the range.
QDateTime saneInstant(const QDateTime &instant);

// Tags ("<…>", at least one character inside) removed, "&nbsp;", "&quot;"
// and "&amp;" decoded (in that order; no other entity), ideographic spaces
// made plain, every run of white space (tab, line feed, form feed, carriage
// return, Unicode separators) one space, and the ends trimmed.
QString cleanedNewsText(const std::optional<QString> &text);

// "yyyy-MM-dd HH:mm:ss" read strictly as Beijing time (UTC+8 all year); the
// distant past for anything else, for a day that does not exist, and for a
// time outside the accepted range.
QDateTime parsedNewsDate(const std::optional<QString> &text);

// "title-" + the first 180 user-perceived characters of the lower-cased title
// reduced to its letters, marks and numbers (the lower-cased title itself
// when none is left).
QString newsTitleFingerprint(QStringView title);
inline constexpr qsizetype kFingerprintLength = 180;

// An absolute http or https URL with a public host, from feed text; none
// otherwise (javascript:, file:, relative, malformed, or a host on this
// machine or its network, where a feed has no business sending the user).
std::optional<QUrl> webLink(const QString &text);

// Whether the link's host is on the public internet: no loopback, private,
// link-local, shared or reserved address, no single-label or local name.
// The program's own configured services count as public, wherever they are.
bool hasPublicHost(const QUrl &url);

// True when host is the domain itself or a name under it ("x.domain").
bool isHostWithin(const QString &host, QStringView domain);

// The domain every EastMoney site shares.
inline constexpr QLatin1StringView kEastMoneyDomain{"eastmoney.com"};

// An EastMoney item's article link: the given link when it is a web link on
// an EastMoney host; else the article page of the code; else, without a
// code, the 7x24 fast-news page. None only when those pages have no endpoint.
std::optional<QUrl> eastMoneyNewsLink(const std::optional<QString> &link, const QString &code);
// The 7x24 fast-news page (also the fast-news API's Referer).
QUrl eastMoneyFastNewsPage();

// Case-insensitive containment with Unicode case folding; an empty needle is
// never contained.
bool containsFolded(QStringView haystack, QStringView needle);

} // namespace NewsText
