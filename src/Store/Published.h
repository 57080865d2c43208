#pragma once

#include <QObject>

#include <utility>

// A published field of a store part, declared in one line inside the class:
//   TALLYPUP_PUBLISHED(bool, isLoadingMarket, setIsLoadingMarket) = false;
// gives `isLoadingMarket()`, `setIsLoadingMarket(value)` and the signal
// `isLoadingMarketChanged()`. Assigning a value equal to the stored one
// changes nothing and announces nothing. The access is private afterwards.
// The type must not contain a bare comma (use an alias).
#define TALLYPUP_PUBLISHED(Type, name, setter)                                                                 \
public:                                                                                                        \
    const Type &name() const { return m_##name; }                                                              \
    void setter(Type value)                                                                                    \
    {                                                                                                          \
        if (value == m_##name)                                                                                 \
            return;                                                                                            \
        m_##name = std::move(value);                                                                           \
        emit name##Changed();                                                                                  \
    }                                                                                                          \
    Q_SIGNAL void name##Changed();                                                                             \
                                                                                                               \
private:                                                                                                       \
    Type m_##name
