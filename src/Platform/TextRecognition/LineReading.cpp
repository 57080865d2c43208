/*
 * Turns the recogniser's probability rows into positioned characters, and plans how wide lines are
 * split and rejoined. A wide line goes through pieces, then decode for each piece with its begin
 * as offset, then joined; this works only because positions count from the whole line's left edge.
 * shares is separate and divides a list of costs into runs.
 */
#include "Platform/TextRecognition/LineReading.h"

#include <algorithm>

namespace LineReading {

QList<Character> decode(const float *probabilities, int steps, int classes, const QStringList &dictionary,
                        double offset)
{
    QList<Character> characters;
    int previous = 0;
    int runStart = 0;
    const auto close = [&](int end) {
        if (previous == 0)
            return;
        // Steps 2 and 3 with runStart 2 and end 4 give (2 + 4) * 8 / 2 = 24, the middle of columns
        // 16 to 32.
        characters.last().x = offset + (runStart + end) * kStep / 2.0;
    };
    for (int t = 0; t < steps; ++t) {
        const float *row = probabilities + qsizetype(t) * classes;
        const int best = int(std::max_element(row, row + classes) - row);
        if (best != previous) {
            close(t);
            if (best != 0) {
                const int entry = best - 1;
                const QString text = entry < dictionary.size() ? dictionary.at(entry) : QStringLiteral(" ");
                characters.append({text, 0, row[best]});
                runStart = t;
            }
        } else if (best != 0) {
            characters.last().probability = std::max(characters.last().probability, row[best]);
        }
        previous = best;
    }
    close(steps);
    return characters;
}

QList<Span> pieces(int width, int maximum, int overlap)
{
    if (width <= maximum)
        return {{0, width}};
    QList<Span> spans;
    // The stride is rounded down to whole steps, and at least one step so the loop ends. Width
    // 1000, maximum 320 and overlap 50 give stride 264: 0-320, 264-584, 528-848, 792-1000.
    const int stride = std::max(kStep, (maximum - overlap) / kStep * kStep);
    for (int begin = 0;; begin += stride) {
        if (begin + maximum >= width) {
            spans.append({begin, width});
            break;
        }
        spans.append({begin, begin + maximum});
    }
    return spans;
}

QList<Character> joined(const QList<Span> &spans, const QList<QList<Character>> &read)
{
    QList<Character> line;
    for (qsizetype i = 0; i < spans.size() && i < read.size(); ++i) {
        // Pieces 0-320 and 264-584 are cut at 292; a character exactly there goes to the right
        // piece.
        const double from = i == 0 ? -1e300 : (spans[i].begin + spans[i - 1].end) / 2.0;
        const double to = i + 1 == spans.size() ? 1e300 : (spans[i + 1].begin + spans[i].end) / 2.0;
        for (const Character &c : read[i]) {
            if (c.x >= from && c.x < to)
                line.append(c);
        }
    }
    return line;
}

QList<Span> shares(const QList<int> &costs, int count)
{
    double total = 0;
    for (const int cost : costs)
        total += std::max(0, cost);
    QList<Span> runs;
    double done = 0;
    int begin = 0;
    for (int i = 0; i < costs.size(); ++i) {
        done += std::max(0, costs[i]);
        // A run ends where the runs so far reach their share of the total.
        const bool full = done >= total * double(runs.size() + 1) / std::max(1, count) && runs.size() + 1 < count;
        // Costs 5, 1, 1, 5 in two runs: the sum reaches 6 of 12 after the second entry, giving 0-2
        // and 2-4.
        if (full || i + 1 == costs.size()) {
            runs.append({begin, i + 1});
            begin = i + 1;
        }
    }
    return runs;
}

QString text(const QList<Character> &characters)
{
    QString text;
    for (const Character &c : characters)
        text += c.text;
    return text;
}

float meanProbability(const QList<Character> &characters)
{
    if (characters.isEmpty())
        return 0;
    float sum = 0;
    for (const Character &c : characters)
        sum += c.probability;
    return sum / float(characters.size());
}

} // namespace LineReading
