#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// Settings and record enumerations have text raw values (their case names,
// matched exactly and case-sensitively) and, when shown to the user, a
// Chinese label. Each enumeration specialises EnumTraits with its cases.
template<typename E>
struct EnumTraits;

template<typename E>
struct EnumCase {
    E value;
    QLatin1StringView raw;
    const char16_t *label = u"";
};

namespace Enum {

template<typename E>
constexpr auto allCases()
{
    constexpr auto &cases = EnumTraits<E>::cases;
    std::array<E, cases.size()> out{};
    for (size_t i = 0; i < cases.size(); ++i)
        out[i] = cases[i].value;
    return out;
}

template<typename E>
constexpr const EnumCase<E> &caseOf(E value)
{
    for (const auto &entry : EnumTraits<E>::cases)
        if (entry.value == value)
            return entry;
    return EnumTraits<E>::cases[0];
}

template<typename E>
QString rawValue(E value)
{
    return QString(caseOf(value).raw);
}

template<typename E>
std::optional<E> fromRawValue(QStringView text)
{
    for (const auto &entry : EnumTraits<E>::cases)
        if (entry.raw == text)
            return entry.value;
    return std::nullopt;
}

template<typename E>
QString label(E value)
{
    return QString::fromUtf16(caseOf(value).label);
}

} // namespace Enum
