#pragma once

#include "Foundation/Http.h"
#include "News/NewsFetch.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Jin10 flash news, JSON: the short market flashes the broadcast may speak.
struct Jin10FlashResponse {
    struct Item {
        struct Payload {
            std::optional<QString> title;
            std::optional<QString> content;
        };
        QString id;
        Payload data;
        std::optional<qint64> important; // 1 marks an important item
        std::optional<QString> time;     // "yyyy-MM-dd HH:mm:ss", Beijing time
    };
    QList<Item> data;

    // Throws Json::DecodeError: no `data` array, an entry without a text `id`
    // or without its `data` object, or a member of the wrong type.
    static Jin10FlashResponse decode(const QByteArray &body);
};

namespace Jin10FlashNews {

// The application id the flash service asks for, a fixed value.
inline constexpr QByteArrayView kAppId{"Qw7Lm2Zp9Xc4Vb8N"};

HttpRequest request();

// The item of one entry; none when both texts are empty after cleaning.
std::optional<StockNews> item(const Jin10FlashResponse::Item &entry);

// invalidPayload when no entry gives an item.
NewsFetchResult parse(const QByteArray &body);

} // namespace Jin10FlashNews
