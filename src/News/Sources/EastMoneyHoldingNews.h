#pragma once

#include "Foundation/Http.h"
#include "News/NewsFetch.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The EastMoney news search for one holding, a JSONP answer.
struct EastMoneyHoldingNewsResponse {
    struct Result {
        struct Item {
            std::optional<QString> date; // "yyyy-MM-dd HH:mm:ss", Beijing time
            std::optional<QString> code;
            std::optional<QString> title; // may hold highlight tags
            std::optional<QString> content;
            std::optional<QString> mediaName;
            std::optional<QString> url;
        };
        QList<Item> cmsArticleWebOld;
    };
    std::optional<Result> result;

    // The JSON text inside the JSONP answer. Throws Json::DecodeError.
    static EastMoneyHoldingNewsResponse decode(const QByteArray &json);
};

namespace EastMoneyHoldingNews {

inline constexpr QLatin1StringView kCallback{"tallypupCallback"};
inline constexpr std::chrono::seconds kRequestTimeout{10};
inline constexpr int kArticlesPerQuery = 10;

// The search parameter object, compact JSON.
QByteArray searchParameter(const QString &query);
// The search for `query`; "_" carries `now` in whole milliseconds.
HttpRequest request(const QString &query, const QDateTime &now);

// The JSON text from the first "{" to the last "}"; none without them or
// when the last closing brace stands before the first opening one.
std::optional<QString> jsonpPayload(const QString &text);

// An article found for `stock`; none without a title, or when neither its
// medium is EastMoney nor its link is on an EastMoney host.
std::optional<StockNews> item(const EastMoneyHoldingNewsResponse::Result::Item &entry, const QString &stock);

// invalidResponse for a body that is not UTF-8 or holds no JSON object;
// invalidPayload without `result`; an empty list is no error here.
NewsFetchResult parse(const QByteArray &body, const QString &stock);

} // namespace EastMoneyHoldingNews
