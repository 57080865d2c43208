/*
 * Stateless helpers for a trade's reasons and for its note. Reason lookups compare NFC forms but
 * leave the lists as they were spelled; only adding a typed reason and cleaning a list for a
 * record rewrite the text. The note helpers measure length through UnicodeText, so the limit
 * counts characters and not UTF-16 units.
 */
#include "ViewModels/Editors/TradeNoteAndReasons.h"

#include "Foundation/UnicodeText.h"

namespace TradeReasons {

QString normalized(const QString &reason)
{
    return reason.normalized(QString::NormalizationForm_C);
}

namespace {

qsizetype indexOf(const QStringList &reasons, const QString &reason)
{
    const QString wanted = normalized(reason);
    for (qsizetype i = 0; i < reasons.size(); ++i)
        if (normalized(reasons[i]) == wanted)
            return i;
    return -1;
}

} // namespace

bool contains(const QStringList &reasons, const QString &reason)
{
    return indexOf(reasons, reason) >= 0;
}

QStringList mergedReasons(const QStringList &presets, const QStringList &selected)
{
    QStringList out = presets;
    // Checking against the growing list, not just the presets, also drops a reason selected twice.
    for (const QString &reason : selected)
        if (!contains(out, reason))
            out.append(reason);
    return out;
}

void toggleReason(const QString &reason, QStringList &selected)
{
    const qsizetype at = indexOf(selected, reason);
    if (at >= 0)
        selected.removeAt(at);
    else
        selected.append(reason);
}

bool canAddCustomReason(const QString &input)
{
    return !input.trimmed().isEmpty();
}

bool addCustomReason(QString &input, QStringList &selected)
{
    const QString reason = normalized(input.trimmed());
    if (reason.isEmpty())
        return false;
    // A reason that is already selected still counts as taken: the input is emptied and the result
    // is true.
    if (!contains(selected, reason))
        selected.append(reason);
    input.clear();
    return true;
}

QStringList cleanedReasons(const QStringList &reasons)
{
    QStringList out;
    for (const QString &reason : reasons) {
        const QString cleaned = normalized(reason.trimmed());
        // A plain comparison is enough here, because everything in the output is already in NFC.
        if (!cleaned.isEmpty() && !out.contains(cleaned))
            out.append(cleaned);
    }
    return out;
}

} // namespace TradeReasons

namespace TradeNote {

QString withinLimit(const QString &text)
{
    // Cheap exit: no text of noteLimit UTF-16 units can hold more characters.
    if (text.size() <= noteLimit)
        return text;
    return UnicodeText::leadingCharacters(text, noteLimit);
}

QString counterText(const QString &text)
{
    return QString::number(UnicodeText::characterCount(text)) + u'/' + QString::number(noteLimit);
}

bool counterAtLimit(const QString &text)
{
    return UnicodeText::characterCount(text) >= noteLimit;
}

bool showsPlaceholder(const QString &note, bool focused)
{
    return note.isEmpty() && !focused;
}

QString limitedNote(const QString &note)
{
    // The cut comes before the trim, so leading blanks use up part of the 250 characters.
    return withinLimit(note).trimmed();
}

} // namespace TradeNote
