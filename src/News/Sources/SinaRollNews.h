#pragma once

#include "Foundation/Http.h"
#include "News/NewsFetch.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The first page (20 entries) of the Sina Finance rolling news feed, JSON.
struct SinaRollResponse {
    struct Item {
        std::optional<QString> docid;
        std::optional<QString> title;
        std::optional<QString> url;
        std::optional<QString> media_name;
        std::optional<QString> ctime; // Unix seconds, written as text
    };
    struct Payload {
        QList<Item> data;
    };
    Payload result;

    // Throws Json::DecodeError: no `result` or `data`, or a member of the wrong type.
    static SinaRollResponse decode(const QByteArray &body);
};

namespace SinaRollNews {

HttpRequest request();

// The item of one entry; none without a cleaned title or a web link.
std::optional<StockNews> item(const SinaRollResponse::Item &entry);

// invalidPayload when no entry gives an item.
NewsFetchResult parse(const QByteArray &body);

} // namespace SinaRollNews
