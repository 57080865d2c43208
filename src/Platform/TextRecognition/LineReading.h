#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The line recogniser's side of recognition: turning its output into text,
// and reading a line too wide for one input in overlapping pieces.
namespace LineReading {

// The recogniser reads lines scaled to this height; each output step covers
// kStep input columns.
inline constexpr int kHeight = 48;
inline constexpr int kStep = 8;

// One character read, with where it stands: the middle of its run of steps,
// in input columns from the left edge of the whole line.
struct Character {
    QString text;
    double x = 0;
    float probability = 0;

    bool operator==(const Character &other) const = default;
};

// Greedy CTC decoding of `steps` rows of `classes` probabilities: each step's
// likeliest class, repeats merged, blanks dropped. Class 0 is the blank, class
// i the dictionary's entry i - 1, the class after the dictionary a space.
// `offset`: the input column of the first step (a piece's place in its line).
QList<Character> decode(const float *probabilities, int steps, int classes, const QStringList &dictionary,
                        double offset = 0);

struct Span {
    int begin = 0;
    int end = 0; // exclusive

    bool operator==(const Span &other) const = default;
};

// How a line `width` columns wide is read: whole when it fits `maximum`,
// else in pieces of at most `maximum` columns, each overlapping the one before
// by `overlap` or a little more (every piece starts on a multiple of kStep),
// the last one ending at the line's end.
QList<Span> pieces(int width, int maximum, int overlap);

// The characters of overlapping pieces as one line: each overlap is cut in
// its middle, a character kept from the piece on the side of the cut it
// stands on (so one read by both pieces is kept once).
QList<Character> joined(const QList<Span> &spans, const QList<QList<Character>> &read);

// `costs` cut into at most `count` runs of consecutive entries, each as near
// an equal share of the total as the entries allow; none empty.
QList<Span> shares(const QList<int> &costs, int count);

// The characters' texts run together, and their mean probability (0 when none).
QString text(const QList<Character> &characters);
float meanProbability(const QList<Character> &characters);

} // namespace LineReading
