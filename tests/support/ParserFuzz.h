#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <random>

// Randomised answers for the parsers: a recorded answer cut short, bytes
// flipped, numbers made huge or not numbers at all, nesting made deep,
// pieces repeated or dropped. Deterministic for a seed, so a failure can be
// replayed. Shared by the bounded test and the long benchmark run.
namespace ParserFuzz {

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : m_random(seed) { }

    QByteArray mutate(const QByteArray &seed)
    {
        QByteArray out = seed;
        const int rounds = 1 + int(next(3));
        for (int i = 0; i < rounds; ++i)
            out = once(out);
        return out;
    }

private:
    std::uint64_t next(std::uint64_t bound) { return bound == 0 ? 0 : m_random() % bound; }

    QByteArray once(const QByteArray &in)
    {
        static const QByteArray numbers[] = {"1e400", "-1e400", "NaN", "nan", "Infinity", "99999999999999999999999",
                                             "-0", "1.5", "\"1710315450\"", "1710315450000", "-9223372036854775809",
                                             "null", "true", "\"\"", "[]", "{}"};
        QByteArray out = in;
        const qsizetype size = out.size();
        switch (next(9)) {
        case 0: // cut short
            return out.left(qsizetype(next(std::uint64_t(size) + 1)));
        case 1: // flip a few bytes
            for (int i = 0, n = 1 + int(next(8)); i < n && size > 0; ++i)
                out[qsizetype(next(std::uint64_t(size)))] = char(next(256));
            return out;
        case 2: { // a number, or what stands for one, replaced
            const QByteArray &replacement = numbers[next(std::size(numbers))];
            for (qsizetype i = size > 0 ? qsizetype(next(std::uint64_t(size))) : 0; i < size; ++i) {
                if ((out[i] >= '0' && out[i] <= '9') || out[i] == '"') {
                    qsizetype end = i + 1;
                    while (end < size && ((out[end] >= '0' && out[end] <= '9') || out[end] == '.'))
                        ++end;
                    return out.left(i) + replacement + out.mid(end);
                }
            }
            return out + replacement;
        }
        case 3: { // deep nesting at a random place
            const qsizetype at = qsizetype(next(std::uint64_t(size) + 1));
            const int depth = 100 + int(next(20000));
            return out.left(at) + QByteArray(depth, next(2) ? '[' : '{') + out.mid(at);
        }
        case 4: { // a piece repeated
            if (size == 0)
                return out;
            const qsizetype from = qsizetype(next(std::uint64_t(size)));
            const qsizetype length = qsizetype(next(std::uint64_t(std::min<qsizetype>(size - from, 512)) + 1));
            return out.left(from + length) + out.mid(from, length).repeated(1 + int(next(8))) + out.mid(from + length);
        }
        case 5: { // a piece dropped
            if (size == 0)
                return out;
            const qsizetype from = qsizetype(next(std::uint64_t(size)));
            return out.left(from) + out.mid(from + qsizetype(next(256)));
        }
        case 6: { // markup and structure characters sprinkled in
            static const char marks[] = {'<', '>', '{', '}', '[', ']', '"', '\\', ',', ':', '&', ';', '\0', '\n'};
            for (int i = 0, n = 1 + int(next(6)); i < n; ++i)
                out.insert(qsizetype(next(std::uint64_t(out.size()) + 1)), marks[next(std::size(marks))]);
            return out;
        }
        case 7: // invalid UTF-8
            out.insert(qsizetype(next(std::uint64_t(size) + 1)), QByteArray("\xC3\x28\xE2\x82\xFF", int(1 + next(5))));
            return out;
        default: // a long text
            return out.left(qsizetype(next(std::uint64_t(size) + 1))) + QByteArray(int(1000 + next(100000)), 'a')
                + out.mid(qsizetype(next(std::uint64_t(size) + 1)));
        }
    }

    std::mt19937_64 m_random;
};

} // namespace ParserFuzz
