#pragma once

#include <QString>

#include <optional>
#include <utility>

struct HttpResponse;

// Why a quote-service call produced nothing. Cancellation by our own token is
// its own kind, never a timeout.
struct FetchError {
    enum class Kind { invalidRequest, network, timeout, cancelled, tooLarge, badStatus, undecodable };
    Kind kind = Kind::network;
    QString detail;

    // The transport failure of a response, if it had one (any status counts as arrived).
    static std::optional<FetchError> fromTransport(const HttpResponse &response);
};

// Either a value or the error that prevented it.
template<typename T>
class FetchResult {
public:
    // Nothing fetched yet: an error, so a result never reads as success by accident.
    FetchResult() : m_error(FetchError{FetchError::Kind::cancelled, QStringLiteral("not fetched")}) { }
    FetchResult(T value) : m_value(std::move(value)) { }
    FetchResult(FetchError error) : m_error(std::move(error)) { }

    bool ok() const { return !m_error.has_value(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const FetchError &error() const { return *m_error; }

private:
    std::optional<T> m_value;
    std::optional<FetchError> m_error;
};
