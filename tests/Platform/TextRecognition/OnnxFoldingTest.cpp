// The line reader's model folded as it loads: the same answers from fewer
// layers, and nothing folded that would change them.
#include "Platform/TextRecognition/OnnxFolding.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <opencv2/dnn.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, not an error, so the tests check its size
// before they use it.
QByteArray modelFile(const QString &name)
{
    QFile file(QStringLiteral(TALLYPUP_OCR_MODEL_SOURCE_DIR) + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

cv::dnn::Net netOf(const QByteArray &model)
{
    cv::dnn::Net net = cv::dnn::readNetFromONNX(model.constData(), size_t(model.size()));
    // OpenCV's own fusion of layers is off, so both networks run their graphs as written and a
    // difference in the answers comes from the fold.
    net.enableFusion(false);
    return net;
}

// A line of text as the reader takes it: 48 rows, three planes in [-1, 1].
cv::Mat lineInput(const QString &text, int width)
{
    QImage image(width, 48, QImage::Format_Grayscale8);
    image.fill(235);
    QPainter painter(&image);
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(30);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QRect(6, 0, width - 12, 48), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.end();
    const int shape[] = {1, 3, 48, width};
    cv::Mat input(4, shape, CV_32F);
    // The planes lie one after another, row by row: with width 160, plane 1, row 2, column 5 is at
    // (1 * 48 + 2) * 160 + 5 = 8005.
    auto *planes = input.ptr<float>();
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < width; ++x) {
            const float v = image.constScanLine(y)[x] / 127.5f - 1.0f;
            for (int c = 0; c < 3; ++c)
                planes[(c * 48 + y) * width + x] = v;
        }
    }
    return input;
}

TEST(OnnxFolding, theLineReaderFoldedGivesTheSameAnswersFromFarFewerLayers)
{
    const QByteArray model = modelFile(u"text-recognition.onnx"_s);
    ASSERT_FALSE(model.isEmpty());
    OnnxFolding::Counts counts;
    const std::optional<QByteArray> folded = OnnxFolding::folded(model, &counts);
    ASSERT_TRUE(folded);
    // The model must hold at least one fold of each kind, or equal answers would say nothing about
    // that kind.
    EXPECT_GT(counts.afterConvolution, 0);
    EXPECT_GT(counts.beforeConvolution, 0);
    EXPECT_GT(counts.divisions, 0);

    cv::dnn::Net original = netOf(model);
    cv::dnn::Net lean = netOf(*folded);
    int stepsCompared = 0;
    // The widths differ so that the networks meet new input shapes between runs. At eight columns
    // a step, as LineReading counts them, they give 40 + 20 + 12 + 60 = 132 steps.
    for (const auto &[text, width] : {std::pair{u"贵州茅台 600519"_s, 320}, std::pair{u"+1,234.56"_s, 160},
                                      std::pair{u"-3.21%"_s, 96}, std::pair{u"持仓市值 128,000.00"_s, 480}}) {
        const cv::Mat input = lineInput(text, width);
        original.setInput(input);
        // forward() can hand back a view of the network's own buffer, which a later run may
        // overwrite, so the answer is copied out.
        const cv::Mat expected = original.forward().clone();
        lean.setInput(input);
        const cv::Mat answer = lean.forward().clone();
        ASSERT_EQ(expected.size[1], answer.size[1]);
        ASSERT_EQ(expected.size[2], answer.size[2]);
        EXPECT_LT(cv::norm(expected, answer, cv::NORM_INF), 1e-3) << text.toStdString();
        // The character read at every step is the same.
        const int classes = expected.size[2];
        for (int step = 0; step < expected.size[1]; ++step, ++stepsCompared) {
            // A difference within the limit above could still swap two classes that are nearly
            // level, so the place of the largest is compared as well.
            const float *a = expected.ptr<float>() + step * classes;
            const float *b = answer.ptr<float>() + step * classes;
            EXPECT_EQ(std::max_element(a, a + classes) - a, std::max_element(b, b + classes) - b)
                << text.toStdString() << " at step " << step;
        }
    }
    EXPECT_GT(stepsCompared, 100);
    // Each fold takes its layers out.
    EXPECT_EQ(lean.getLayerNames().size() + size_t(counts.afterConvolution + counts.beforeConvolution) * 2
                  + size_t(counts.divisions),
              original.getLayerNames().size());
}

// A few nodes written out as ONNX, for graphs that must not be folded.
struct Graph {
    QByteArray bytes;

    // A protobuf number, seven bits to a byte from the low end, with the top bit set on all bytes
    // but the last. 300 becomes 0xAC 0x02; zero still takes one byte.
    static void varint(QByteArray &out, quint64 value)
    {
        for (; value >= 0x80; value >>= 7)
            out.append(char(quint8(value) | 0x80));
        out.append(char(value));
    }
    // Wire type 2, a payload after its length. An inner message has to be complete before it goes
    // in, because its length is written first.
    static void field(QByteArray &out, int number, const QByteArray &payload)
    {
        varint(out, quint64(number) << 3 | 2);
        varint(out, quint64(payload.size()));
        out.append(payload);
    }
    static QByteArray floatAttribute(const QByteArray &name, float value)
    {
        QByteArray out;
        field(out, 1, name);
        // Wire type 5 is four plain bytes, copied as they lie in memory, which is protobuf's order
        // on a little-endian machine.
        varint(out, 2 << 3 | 5);
        out.append(reinterpret_cast<const char *>(&value), 4);
        return out;
    }
    static QByteArray intsAttribute(const QByteArray &name, const QList<int> &values)
    {
        QByteArray out;
        field(out, 1, name);
        for (const int v : values) {
            varint(out, 8 << 3);
            varint(out, quint64(v));
        }
        return out;
    }

    void node(const QByteArray &op, const QList<QByteArray> &inputs, const QByteArray &output,
              const QList<QByteArray> &attributes = {})
    {
        QByteArray out;
        for (const QByteArray &input : inputs)
            field(out, 1, input);
        field(out, 2, output);
        field(out, 3, op + '.' + output);
        field(out, 4, op);
        for (const QByteArray &attribute : attributes)
            field(out, 5, attribute);
        field(bytes, 1, out);
    }
    // The caller must give as many values as the dims multiply to; empty dims make a scalar with
    // one value.
    void constant(const QByteArray &name, const QList<int> &dims, const QList<float> &values)
    {
        QByteArray out;
        for (const int d : dims) {
            varint(out, 1 << 3);
            varint(out, quint64(d));
        }
        varint(out, 2 << 3);
        varint(out, 1);
        field(out, 8, name);
        field(out, 9, QByteArray(reinterpret_cast<const char *>(values.data()), values.size() * 4));
        field(bytes, 5, out);
    }
    void conv(const QByteArray &input, const QByteArray &output, int kernel, int pad)
    {
        constant(output + ".w", {2, 2, kernel, kernel}, QList<float>(4 * kernel * kernel, 0.5f));
        constant(output + ".b", {2}, {0.1f, 0.2f});
        node("Conv", {input, output + ".w", output + ".b"}, output,
             {intsAttribute("kernel_shape", {kernel, kernel}), intsAttribute("pads", {pad, pad, pad, pad})});
    }
    // Gives input * scale + 0.25 as two nodes joined by output.m. The constant comes first in the
    // Mul and last in the Add.
    void affine(const QByteArray &input, const QByteArray &output, bool scalarScale = true)
    {
        if (scalarScale)
            constant(output + ".s", {1}, {1.5f});
        else
            constant(output + ".s", {1, 2, 1, 1}, {1.5f, 2.0f});
        constant(output + ".b", {1}, {0.25f});
        node("Mul", {output + ".s", input}, output + ".m");
        node("Add", {output + ".m", output + ".b"}, output);
    }
    // Gives x * clip(x + 3, 0, 6) / 6 and reads the input twice: 1 becomes 1 * 4 / 6, about 0.67.
    void hardSwish(const QByteArray &input, const QByteArray &output)
    {
        constant(output + ".three", {}, {3});
        constant(output + ".six", {}, {6});
        node("Add", {input, output + ".three"}, output + ".a");
        node("Clip", {output + ".a"}, output + ".c", {floatAttribute("min", 0), floatAttribute("max", 6)});
        node("Mul", {input, output + ".c"}, output + ".m");
        node("Div", {output + ".m", output + ".six"}, output);
    }
    QByteArray model(const QByteArray &output) const
    {
        QByteArray graph = bytes;
        QByteArray info;
        field(info, 1, output);
        field(graph, 12, info);
        QByteArray out;
        varint(out, 1 << 3);
        varint(out, 7);
        field(out, 7, graph);
        return out;
    }
};

TEST(OnnxFolding, foldsOnlyWhereTheAnswerStaysTheSame)
{
    struct Case {
        const char *what;
        std::function<QByteArray()> model;
        int after, before, divisions;
    };
    const std::vector<Case> cases = {
        {"the pattern the converter writes: each step folds",
         [] {
             // a1 can go into the weights and bias of c1 before it, and a2 into c2 after it, since
             // c2 has no padding. Dividing by 6 and then scaling by 1.5 is one scaling by 0.25.
             Graph g;
             g.conv("x", "c1", 3, 1);
             g.affine("c1", "a1");
             g.hardSwish("a1", "h1");
             g.affine("h1", "a2");
             g.conv("a2", "c2", 1, 0);
             return g.model("c2");
         },
         1, 1, 1},
        {"an affine step before a padded convolution would change its border",
         [] {
             // Padding adds zeros after the affine step, so they never get its 0.25. Folded into
             // the bias, the offset would add 18 * 0.5 * 0.25 = 2.25 everywhere, while a corner,
             // with 4 of 9 places inside the image, should get 8 * 0.5 * 0.25 = 1.
             Graph g;
             g.affine("x", "a1");
             g.conv("a1", "c1", 3, 1);
             return g.model("c1");
         },
         0, 0, 0},
        {"a convolution whose padding cannot be read is taken as padded",
         [] {
             // The 1 by 1 kernel would allow the fold if there were no padding, so it is the
             // unreadable attribute that has to stop it.
             Graph g;
             g.affine("x", "a1");
             g.constant("c1.w", {2, 2, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f});
             QByteArray pads;
             Graph::field(pads, 1, "pads");
             Graph::field(pads, 8, QByteArray(1, char(0xff))); // packed, its number never ends
             g.node("Conv", {"a1", "c1.w"}, "c1", {pads});
             return g.model("c1");
         },
         0, 0, 0},
        {"a per-channel scale is no scalar",
         [] {
             Graph g;
             g.conv("x", "c1", 1, 0);
             g.affine("c1", "a1", false);
             return g.model("a1");
         },
         0, 0, 0},
        {"a convolution whose own output is read elsewhere too",
         [] {
             // Where c1 is 1, a1 is 1.75 and the sum 2.75. With a1 folded into c1, both inputs of
             // the sum would be 1.75 and it would give 3.5.
             Graph g;
             g.conv("x", "c1", 1, 0);
             g.affine("c1", "a1");
             g.node("Add", {"a1", "c1"}, "sum");
             return g.model("sum");
         },
         0, 0, 0},
        {"a division whose result is read twice",
         [] {
             // If the division moved into the scale of a1, the sum would read h1 undivided, six
             // times too large.
             Graph g;
             g.hardSwish("x", "h1");
             g.affine("h1", "a1");
             g.node("Add", {"a1", "h1"}, "sum");
             return g.model("sum");
         },
         0, 0, 0},
        {"a step whose output the graph gives out",
         [] {
             // The graph gives out m, the value between the Mul and the Add, which a fold of the
             // two would remove.
             Graph g;
             g.conv("x", "c1", 1, 0);
             g.constant("s", {1}, {2});
             g.node("Mul", {"s", "c1"}, "m");
             g.constant("b", {1}, {1});
             g.node("Add", {"m", "b"}, "out");
             return g.model("m");
         },
         0, 0, 0},
    };
    for (const Case &c : cases) {
        OnnxFolding::Counts counts;
        const QByteArray model = c.model();
        const std::optional<QByteArray> folded = OnnxFolding::folded(model, &counts);
        // A model with nothing to fold still gives a result; an empty optional is for bytes that
        // are no model, as the next test expects.
        ASSERT_TRUE(folded) << c.what;
        EXPECT_EQ(counts.afterConvolution, c.after) << c.what;
        EXPECT_EQ(counts.beforeConvolution, c.before) << c.what;
        EXPECT_EQ(counts.divisions, c.divisions) << c.what;
        if (c.after + c.before + c.divisions == 0) {
            EXPECT_EQ(folded->size(), model.size()) << c.what;
        }
    }
}

TEST(OnnxFolding, bytesThatAreNoModelAreLeftAlone)
{
    const QByteArray model = modelFile(u"text-recognition.onnx"_s);
    // The size makes sure that the cuts below fall inside a real model and not in an empty array.
    ASSERT_GT(model.size(), 100000);
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"nothing", QByteArray()},
        {"cut in its graph", model.left(model.size() / 2)},
        {"cut a byte short", model.chopped(1)},
        {"a number that never ends", QByteArray(12, char(0xff))},
        {"a length beyond the end", QByteArray::fromHex("3affffffff0f00")},
        {"a model without a graph", QByteArray::fromHex("0807")},
        {"a group, which ONNX never writes", QByteArray::fromHex("0b0c")},
    };
    for (const auto &[what, bytes] : cases)
        EXPECT_FALSE(OnnxFolding::folded(bytes)) << what;
}

} // namespace
