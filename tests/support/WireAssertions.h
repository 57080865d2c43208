#pragma once

#include "fakes/FakeHttpService.h"

#include <gtest/gtest.h>

#include <optional>

// What a request looked like on the wire, checked whole: the request line
// byte for byte and every header line, in order. Besides the client's own
// headers the transport sends Host (first) and, for a request with a body,
// its Content-Length (last). Nothing else may appear: a stray Content-Length
// on a GET, a doubled header or one the client did not ask for fails.
namespace Wire {

using Headers = QList<QPair<QByteArray, QByteArray>>;

inline ::testing::AssertionResult sent(const FakeHttpService &service, const FakeHttpService::Request &request,
                                       const QByteArray &requestLine, const Headers &clientHeaders)
{
    QList<QPair<QByteArray, std::optional<QByteArray>>> expected{{"Host", service.authority()}};
    for (const auto &header : clientHeaders)
        expected.append({header.first, header.second});
    if (!request.body.isEmpty())
        expected.append({"Content-Length", QByteArray::number(request.body.size())});

    bool same = request.requestLine == requestLine && request.headers.size() == expected.size();
    for (qsizetype i = 0; same && i < expected.size(); ++i) {
        const auto &[name, value] = request.headers[i];
        same = name == expected[i].first && (expected[i].second ? value == *expected[i].second : !value.isEmpty());
    }
    if (same)
        return ::testing::AssertionSuccess();

    auto failure = ::testing::AssertionFailure();
    failure << "\nexpected " << requestLine.toStdString();
    for (const auto &[name, value] : expected)
        failure << "\n  " << name.toStdString() << ": " << (value ? value->toStdString() : "(any)");
    failure << "\nsent     " << request.requestLine.toStdString();
    for (const auto &[name, value] : request.headers)
        failure << "\n  " << name.toStdString() << ": " << value.toStdString();
    return failure;
}

} // namespace Wire
