/*
 * Pins down the rules for reason chips and for the trade note by calling their functions directly,
 * with no editor model in between. The reason tests take a selected list through merging,
 * toggling, adding and cleaning, where canonically equal Unicode spellings must count as one
 * reason. The note tests measure length in user-perceived characters, up to 250.
 */
#include "Foundation/UnicodeText.h"
#include "ViewModels/Editors/TradeNoteAndReasons.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList kEntryPresets{u"突破"_s, u"回踩"_s, u"阻力反弹"_s, u"均线跟随"_s};
// "é" as e plus a combining accent, and precomposed.
const QString kDecomposed = u"止损e\u0301"_s;
// QString's == compares code units, so the assertions see these two as different even though the
// reason functions must match them. That is how a test can tell which spelling was kept.
const QString kPrecomposed = u"止损\u00e9"_s;

} // namespace

TEST(TradeReasons, chipsArePresetsFirstThenOwnReasonsInTheOrderChosen)
{
    EXPECT_EQ(TradeReasons::mergedReasons(kEntryPresets, {}), kEntryPresets);
    // Repeats collapse to the first one seen, so the decomposed spelling stays and the precomposed
    // one goes. Merging leaves the spelling alone, unlike cleaning.
    const QStringList selected{u"回踩"_s, u"自己的"_s, u"突破"_s, u"自己的"_s, kDecomposed, kPrecomposed};
    EXPECT_EQ(TradeReasons::mergedReasons(kEntryPresets, selected),
              (QStringList{u"突破"_s, u"回踩"_s, u"阻力反弹"_s, u"均线跟随"_s, u"自己的"_s, kDecomposed}));
}

TEST(TradeReasons, togglingRemovesTheFirstOccurrenceOrAppends)
{
    QStringList selected{u"回踩"_s, u"U"_s, u"突破"_s};
    TradeReasons::toggleReason(u"U"_s, selected);
    EXPECT_EQ(selected, (QStringList{u"回踩"_s, u"突破"_s}));
    TradeReasons::toggleReason(u"回踩"_s, selected);
    TradeReasons::toggleReason(u"回踩"_s, selected);
    EXPECT_EQ(selected, (QStringList{u"突破"_s, u"回踩"_s})) << "selected again, it goes to the end";
    EXPECT_EQ(TradeReasons::mergedReasons(kEntryPresets, selected), kEntryPresets) << "the chip order stays";

    // A stored list holding a reason twice needs two taps.
    selected = {u"突破"_s, u"突破"_s};
    TradeReasons::toggleReason(u"突破"_s, selected);
    EXPECT_EQ(selected, QStringList{u"突破"_s});

    // The same reason in another Unicode form is the same chip.
    selected = {kDecomposed};
    TradeReasons::toggleReason(kPrecomposed, selected);
    EXPECT_TRUE(selected.isEmpty());
}

TEST(TradeReasons, addingTakesTheTrimmedTextOnceAndEmptiesTheInput)
{
    struct Case {
        const char *what;
        QString input;
        QStringList selected;
        bool taken;
        QString inputAfter;
        QStringList selectedAfter;
    };
    // "taken" means the input held more than blanks, not that the list grew: a reason already
    // selected still returns true and empties the input. A refused input stays exactly as typed.
    const Case cases[] = {
        {"a preset with blanks", u"  突破 \n"_s, {}, true, u""_s, {u"突破"_s}},
        {"already selected", u"回踩"_s, {u"回踩"_s}, true, u""_s, {u"回踩"_s}},
        {"only blanks", u" \u3000\n"_s, {u"回踩"_s}, false, u" \u3000\n"_s, {u"回踩"_s}},
        {"another Unicode form", kDecomposed, {kPrecomposed}, true, u""_s, {kPrecomposed}},
        {"stored in NFC", kDecomposed, {}, true, u""_s, {kPrecomposed}},
    };
    for (const Case &c : cases) {
        QString input = c.input;
        QStringList selected = c.selected;
        // Has to be asked before addCustomReason, which empties an accepted input.
        EXPECT_EQ(TradeReasons::canAddCustomReason(input), c.taken) << c.what;
        EXPECT_EQ(TradeReasons::addCustomReason(input, selected), c.taken) << c.what;
        EXPECT_EQ(input, c.inputAfter) << c.what;
        EXPECT_EQ(selected, c.selectedAfter) << c.what;
    }
}

TEST(TradeReasons, cleaningTrimsDropsBlanksAndRepeatsInAnyUnicodeForm)
{
    // Seven inputs leave three: one repeat, two blanks and the second spelling of the accented
    // reason drop out, and the decomposed spelling comes back precomposed.
    EXPECT_EQ(TradeReasons::cleanedReasons({u" 突破 "_s, u"突破"_s, u""_s, u"\u3000"_s, kDecomposed, u"回踩"_s, kPrecomposed}),
              (QStringList{u"突破"_s, kPrecomposed, u"回踩"_s}));
}

TEST(TradeNote, theLimitCountsUserPerceivedCharacters)
{
    // A family emoji (seven code points, eleven UTF-16 units) and a letter with two combining marks.
    const QString family = u"👨‍👩‍👧‍👦"_s;
    const QString marked = u"e\u0301\u0323"_s;
    EXPECT_EQ(UnicodeText::characterCount(QString(family + marked + u"记"_s)), 3);

    QString note;
    for (int i = 0; i < 250; ++i)
        note += i % 2 ? family : marked;
    // The 125 pairs take 125 × (3 + 11) = 1750 UTF-16 units, so a limit counted in units would cut
    // this text.
    EXPECT_EQ(TradeNote::withinLimit(note), note) << "250 characters stay whole";
    EXPECT_EQ(TradeNote::counterText(note), u"250/250"_s);
    EXPECT_TRUE(TradeNote::counterAtLimit(note));
    EXPECT_EQ(TradeNote::withinLimit(note + family + u"more"_s), note);

    const QString pasted = QString(300, u'a');
    EXPECT_EQ(TradeNote::withinLimit(pasted), QString(250, u'a'));
    const QString short249 = QString(249, u'a');
    EXPECT_EQ(TradeNote::counterText(short249), u"249/250"_s);
    EXPECT_FALSE(TradeNote::counterAtLimit(short249));
}

TEST(TradeNote, thePlaceholderShowsOnlyOnAnEmptyNoteWithoutFocus)
{
    EXPECT_TRUE(TradeNote::showsPlaceholder(u""_s, false));
    EXPECT_FALSE(TradeNote::showsPlaceholder(u""_s, true));
    // A single space already counts as content here, although saving trims such a note to nothing.
    EXPECT_FALSE(TradeNote::showsPlaceholder(u" "_s, false));
}
