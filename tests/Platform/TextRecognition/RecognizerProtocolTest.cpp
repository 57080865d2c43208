// What the program and its recogniser process send each other.
#include "Platform/TextRecognition/RecognizerProtocol.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(RecognizerProtocol, aPageHeaderGivesItsSizeAndNothingElseDoes)
{
    // The limit is on the area and not on a side: 1 × 67,108,864 pixels passes, while 8193 × 8193,
    // at 67,125,249, is just over and is refused below.
    EXPECT_EQ(RecognizerProtocol::pageSize(RecognizerProtocol::header(QSize(1170, 2532))), QSize(1170, 2532));
    EXPECT_EQ(RecognizerProtocol::pageSize(RecognizerProtocol::header(QSize(1, 64 * 1024 * 1024))),
              QSize(1, 64 * 1024 * 1024));

    // One wrong leading byte is enough for a header of the right length and size to be refused.
    QByteArray otherMagic = RecognizerProtocol::header(QSize(100, 100));
    otherMagic[0] = 'X';
    const QByteArray refused[] = {
        RecognizerProtocol::header(QSize(0, 100)),
        RecognizerProtocol::header(QSize(100, 0)),
        RecognizerProtocol::header(QSize(8193, 8193)), // more pixels than any page sent
        otherMagic,
        RecognizerProtocol::header(QSize(100, 100)).chopped(1),
        QByteArray(),
    };
    for (const QByteArray &header : refused)
        EXPECT_FALSE(RecognizerProtocol::pageSize(header)) << header.toHex().constData();
}

TEST(RecognizerProtocol, anAnswerGivesBackExactlyWhatWasRead)
{
    RecognizedText read;
    // The boxes carry long fractions and a height of 1e-9, which rounding to a few decimals would
    // lose. The last text holds quotes, a line break and a backslash, which have to be escaped to
    // survive the trip.
    read.fragments = {{u"贵州茅台"_s, QRectF(0.0478632478632, 0.532148499210111, 0.226495726495726, 0.0233017377567)},
                      {u"-0.85%"_s, QRectF(0.451282051282051, 0.5138, 0.0957, 1e-9)},
                      {u"say \"hi\"\n\\ too"_s, QRectF(0, 0, 1, 1)}};
    const QByteArray line = RecognizerProtocol::answer(read);
    EXPECT_TRUE(line.endsWith('\n'));
    // The line break ends the answer, so one inside a text must not appear raw.
    EXPECT_EQ(line.count('\n'), 1) << "one line, whatever the text holds";
    const std::optional<RecognizedText> back = RecognizerProtocol::readAnswer(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fragments, read.fragments);
    EXPECT_FALSE(back->error || back->engineMissing || back->engineDamaged || back->engineAborted);

    // A page without text is a valid answer and must stay distinct from a refused line. As a bare
    // {} is refused below, an empty reading cannot be sent that way.
    const std::optional<RecognizedText> nothing = RecognizerProtocol::readAnswer(RecognizerProtocol::answer({}));
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->fragments.isEmpty());
    EXPECT_FALSE(nothing->error);
}

TEST(RecognizerProtocol, aFailureKeepsItsReasonAndItsKind)
{
    struct Case {
        bool missing, damaged;
    };
    // The third case sets neither flag: a plain error must come back without gaining a kind.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        RecognizedText failed;
        failed.error = u"text recognition model damaged: /models/text-detection.onnx"_s;
        failed.engineMissing = c.missing;
        failed.engineDamaged = c.damaged;
        const std::optional<RecognizedText> back = RecognizerProtocol::readAnswer(RecognizerProtocol::answer(failed));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->error, failed.error);
        EXPECT_EQ(back->engineMissing, c.missing);
        EXPECT_EQ(back->engineDamaged, c.damaged);
        EXPECT_TRUE(back->fragments.isEmpty());
    }
}

TEST(RecognizerProtocol, aLineThatIsNoAnswerIsRefusedWhole)
{
    // Each line breaks one rule: an empty text, too few or too many numbers, a number given as a
    // string, a text given as a number, a value too large for a double, or a missing closing
    // brace. Where a good fragment stands first, it must not be returned on its own.
    const char *lines[] = {
        "",
        "garbage",
        "[]",
        "{}",
        R"({"fragments":{}})",
        R"({"fragments":[["",0,0,1,1]]})",
        R"({"fragments":[["a",0,0,1]]})",
        R"({"fragments":[["a",0,0,1,"1"]]})",
        R"({"fragments":[["a",0,0,1,1,1]]})",
        R"({"fragments":[[1,0,0,1,1]]})",
        R"({"fragments":[["ok",0,0,1,1],["a",0,0,1e999,1]]})",
        R"({"error":3})",
        R"({"fragments":[["ok",0,0,1,1]])",
    };
    for (const char *line : lines)
        EXPECT_FALSE(RecognizerProtocol::readAnswer(QByteArray(line))) << line;
}

} // namespace
