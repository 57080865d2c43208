#pragma once

#include "Foundation/Http.h"
#include "News/NewsFetch.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The CLS telegraph stream, read from the page data that the mobile
// telegraph page embeds in a script element after the "__NEXT_DATA__" marker.
struct CLSTelegraphPageResponse {
    struct Item {
        std::optional<qint64> id;
        std::optional<qint64> ctime; // Unix seconds
        std::optional<QString> title;
        std::optional<QString> brief;
        std::optional<QString> content;
        std::optional<QString> shareurl;
    };
    QList<Item> rollData; // props.initialState.roll_data

    // Throws Json::DecodeError: no props, initialState or roll_data, an id or
    // time that is not a whole number, or a text member of another type.
    static CLSTelegraphPageResponse decode(const QByteArray &json);
};

namespace CLSTelegraph {

HttpRequest request();
// The telegraph page: the request's address and the link of entries without their own.
QUrl pageUrl();

// Where the page data lies in the page: the JSON text from the first "{"
// after the marker to the last "}" before the first "</script>" after that
// brace. invalidResponse without marker, brace or script end; invalidPayload
// without a closing brace.
struct Cut {
    std::optional<QString> json;
    std::optional<NewsFetchError> error;
};
Cut pageData(const QString &page);

std::optional<StockNews> item(const CLSTelegraphPageResponse::Item &entry);

// The page's body; invalidResponse when it is not UTF-8; invalidPayload when
// no entry has any text.
NewsFetchResult parse(const QByteArray &body);

} // namespace CLSTelegraph
