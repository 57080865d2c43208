/*
 * Writes news items and fetch results as JSON and reads items back. An unknown publication time
 * travels as the word "distantPast" in both directions, so encode() and decode() must agree on it.
 */
#include "News/NewsItemJson.h"

#include "Foundation/StrictJson.h"
#include "News/NewsText.h"

using namespace Qt::Literals::StringLiterals;

namespace NewsItemJson {

QJsonObject encode(const StockNews &item)
{
    // Other times are converted to UTC first, so the text doesn't depend on the local time zone.
    // Milliseconds are kept, and decode() parses with the same format.
    const QJsonValue time = NewsText::isDistantPast(item.publishedAt)
        ? QJsonValue(u"distantPast"_s)
        : QJsonValue(item.publishedAt.toUTC().toString(Qt::ISODateWithMs));
    // A missing link is written as null, so the key is present either way.
    return QJsonObject{{"id"_L1, item.id},
                       {"stock"_L1, item.stock},
                       {"title"_L1, item.title},
                       {"source"_L1, item.source},
                       {"link"_L1, item.link ? QJsonValue(item.link->toString(QUrl::FullyEncoded)) : QJsonValue()},
                       {"publishedAt"_L1, time},
                       {"isImportant"_L1, item.isImportant}};
}

QJsonArray encode(const QList<StockNews> &items)
{
    QJsonArray out;
    for (const StockNews &item : items)
        out.append(encode(item));
    return out;
}

// A failure carries only its kind; the detail and transport error are not written. A successful
// fetch without items still gives an empty "items" array.
QJsonObject encode(const NewsFetchResult &result)
{
    if (!result.ok())
        return QJsonObject{{"error"_L1, NewsFetchError::kindName(result.error->kind)}};
    return QJsonObject{{"items"_L1, encode(result.items)}};
}

StockNews decode(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    StockNews item;
    item.id = reader.string("id"_L1);
    item.stock = reader.string("stock"_L1);
    item.title = reader.string("title"_L1);
    item.source = reader.string("source"_L1);
    if (const auto link = reader.optionalString("link"_L1))
        item.link = QUrl(*link);
    const QString time = reader.string("publishedAt"_L1);
    if (time == u"distantPast") {
        item.publishedAt = NewsText::distantPast();
    } else {
        // fromString() reports bad text through an invalid date instead of throwing, so the check
        // below turns it into a decode error.
        item.publishedAt = QDateTime::fromString(time, Qt::ISODateWithMs);
        if (!item.publishedAt.isValid())
            throw Json::DecodeError(u"publishedAt: expected an ISO 8601 time or \"distantPast\""_s);
    }
    // An absent flag reads as not important.
    item.isImportant = reader.optionalBoolean("isImportant"_L1).value_or(false);
    return item;
}

QList<StockNews> decodeList(const QJsonValue &value)
{
    QList<StockNews> items;
    // The decoded array lives until the loop ends, so its items can be moved out instead of
    // copied.
    for (StockNews &item : Json::decodeArray(value, decode))
        items.append(std::move(item));
    return items;
}

} // namespace NewsItemJson
