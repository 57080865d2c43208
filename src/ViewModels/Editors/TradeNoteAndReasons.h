#pragma once

#include <QString>
#include <QStringList>

// The reasons of a futures trade: preset and own reasons chosen as chips.
// Two reasons are the same when their NFC forms are equal, so a reason typed
// with a combining accent matches the same reason typed precomposed.
namespace TradeReasons {

QString normalized(const QString &reason);
bool contains(const QStringList &reasons, const QString &reason);

// The chips to show: the presets in their order, then each selected reason
// that is not among them yet, in the order chosen.
QStringList mergedReasons(const QStringList &presets, const QStringList &selected);

// Removes the first occurrence of the reason from the selection, or appends it.
void toggleReason(const QString &reason, QStringList &selected);

// Whether the add button takes the input: something besides blanks.
bool canAddCustomReason(const QString &input);
// Adds the trimmed input (in NFC) unless it is already selected and empties
// the input; a blank input changes nothing. True when the input was taken.
bool addCustomReason(QString &input, QStringList &selected);

// What a record stores: each reason trimmed and in NFC, blanks and later
// repeats dropped, the order of first appearance kept.
QStringList cleanedReasons(const QStringList &reasons);

} // namespace TradeReasons

// The free-text note of a journal entry. Lengths count user-perceived
// characters: an emoji with modifiers or a letter with combining marks is one.
namespace TradeNote {

inline constexpr int noteLimit = 250;

// The note as an edit may leave it: cut to noteLimit characters.
QString withinLimit(const QString &text);
// "37/250".
QString counterText(const QString &text);
// From noteLimit characters on the counter turns orange.
bool counterAtLimit(const QString &text);
// "可选" shows only while the note is empty and not being typed in.
bool showsPlaceholder(const QString &note, bool focused);
// What a save stores: the first noteLimit characters, trimmed.
QString limitedNote(const QString &note);

} // namespace TradeNote
