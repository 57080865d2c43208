#pragma once

#include "Foundation/Http.h"
#include "News/NewsFetch.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The EastMoney 7x24 fast-news list (column 102, up to 200 entries), JSON.
struct EastMoneyFastNewsResponse {
    struct Item {
        std::optional<QString> code;
        std::optional<QString> title;
        std::optional<QString> summary; // decoded, never shown
        std::optional<QString> showTime; // "yyyy-MM-dd HH:mm:ss", Beijing time
        std::optional<QString> url;
    };
    struct Payload {
        QList<Item> fastNewsList;
    };
    // Absent or null when the service has nothing.
    std::optional<Payload> data;

    // Throws Json::DecodeError: not a JSON object, `data` without its list,
    // or any member of the wrong type.
    static EastMoneyFastNewsResponse decode(const QByteArray &body);
};

namespace EastMoneyFastNews {

HttpRequest request();

// The item of one entry; none when its cleaned title is empty.
std::optional<StockNews> item(const EastMoneyFastNewsResponse::Item &entry);

// invalidPayload when `data` is missing or its list empty; an answer whose
// every entry lacks a title gives an empty list without error.
NewsFetchResult parse(const QByteArray &body);

} // namespace EastMoneyFastNews
