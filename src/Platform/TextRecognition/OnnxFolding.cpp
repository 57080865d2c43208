/*
 * Rewrites an ONNX model so that scalar Mul, Add and Div nodes around convolutions are absorbed
 * into the convolutions' weights and biases. folded takes the bytes apart into fields, fills a
 * Folder with nodes and initializers, runs fold on them and writes the model again. Nodes are
 * linked by value names alone, so a fold renames an input or output and marks the bypassed nodes
 * as removed. Fields it has no use for are copied as written. Much of the parsed data is views
 * into the model's bytes, which must stay alive and unchanged until the result is built.
 */
#include "Platform/TextRecognition/OnnxFolding.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace OnnxFolding {

namespace {

// Protocol buffer wire format: just enough to take an ONNX model apart and
// put it together again. Every read is bounded by the bytes at hand.
enum Wire { varintWire = 0, fixed64Wire = 1, bytesWire = 2, fixed32Wire = 5 };

// One field of a message. payload and whole point into the bytes given to fieldsOf and own
// nothing.
struct Field {
    int number = 0;
    int wire = 0;
    quint64 value = 0;      // a varint's value
    QByteArrayView payload; // the bytes of a length-delimited or fixed field
    QByteArrayView whole;   // the field as written, key included
};

// Seven bits a byte, lowest first, the high bit meaning that more follow: AC 02 is 44 + (2 << 7) =
// 300. Fails when the bytes run out or a tenth byte still asks for more; at has then moved on, so
// callers give up the whole message.
bool readVarint(QByteArrayView bytes, qsizetype &at, quint64 &value)
{
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= bytes.size())
            return false;
        const auto byte = quint8(bytes[at++]);
        value |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// Splits one message level into its fields; nested messages stay as payload until they are passed
// in here themselves. One malformed field makes the whole result empty, so no caller works on half
// a message.
std::optional<QList<Field>> fieldsOf(QByteArrayView bytes)
{
    QList<Field> fields;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype start = at;
        quint64 key = 0;
        // The low three bits of a key are the wire type, the rest the field number: 58 is field 7
        // with wire type 2, a model's graph.
        if (!readVarint(bytes, at, key) || (key >> 3) == 0 || (key >> 3) > (1u << 29))
            return std::nullopt;
        Field field;
        field.number = int(key >> 3);
        field.wire = int(key & 7);
        qsizetype length = 0;
        switch (field.wire) {
        case varintWire:
            if (!readVarint(bytes, at, field.value))
                return std::nullopt;
            break;
        case fixed64Wire:
            length = 8;
            break;
        case fixed32Wire:
            length = 4;
            break;
        case bytesWire: {
            quint64 size = 0;
            // Compared as unsigned 64-bit before the conversion to qsizetype, so a huge size
            // cannot turn negative and slip past the bound.
            if (!readVarint(bytes, at, size) || size > quint64(bytes.size() - at))
                return std::nullopt;
            length = qsizetype(size);
            break;
        }
        default:
            return std::nullopt; // groups: never in ONNX
        }
        if (length > bytes.size() - at)
            return std::nullopt;
        // For a varint the length is still 0 here: its payload is empty and its number is in
        // value.
        field.payload = bytes.sliced(at, length);
        at += length;
        field.whole = bytes.sliced(start, at - start);
        fields.append(field);
    }
    return fields;
}

void writeVarint(QByteArray &out, quint64 value)
{
    // The reverse of readVarint: 300 goes out as AC, the low seven bits with the continuation bit
    // set, then 02.
    while (value >= 0x80) {
        out.append(char(quint8(value) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

void writeBytes(QByteArray &out, int number, QByteArrayView payload)
{
    writeVarint(out, quint64(number) << 3 | bytesWire);
    writeVarint(out, quint64(payload.size()));
    out.append(payload);
}

void writeNumber(QByteArray &out, int number, quint64 value)
{
    writeVarint(out, quint64(number) << 3 | varintWire);
    writeVarint(out, value);
}

// The numbers of a repeated integer field, packed or not.
bool appendIntegers(const Field &field, QList<qint64> &values)
{
    // Parsers have to take both forms: unpacked, each number is a field of its own and this is
    // called once for each; packed, one payload holds them in a row. Negative numbers are written
    // as 64-bit two's complement, which the cast to qint64 restores. After a failure values may
    // hold the numbers read so far.
    if (field.wire == varintWire) {
        values.append(qint64(field.value));
        return true;
    }
    if (field.wire != bytesWire)
        return false;
    qsizetype at = 0;
    while (at < field.payload.size()) {
        quint64 value = 0;
        if (!readVarint(field.payload, at, value))
            return false;
        values.append(qint64(value));
    }
    return true;
}

// ONNX's own field numbers.
namespace Model { constexpr int graph = 7; }
namespace Graph { constexpr int node = 1, initializer = 5, output = 12; }
namespace ValueInfo { constexpr int name = 1; }
namespace Node { constexpr int input = 1, output = 2, name = 3, opType = 4, attribute = 5; }
namespace Attribute { constexpr int name = 1, ints = 8; }
namespace Tensor {
constexpr int dims = 1, dataType = 2, floatData = 4, name = 8, rawData = 9, dataLocation = 14;
constexpr quint64 floatType = 1;
}

// A node taken apart just far enough to rewire it. Inputs keep their order and empty names, since
// ONNX tells operands apart by position and marks an omitted optional one by an empty name.
// removed is a flag instead of an erasure so that indices into Folder::nodes stay valid during the
// folds.
struct GraphNode {
    QList<QByteArray> inputs;
    QList<QByteArray> outputs;
    QByteArray name;
    QByteArray op;
    QList<QByteArrayView> attributes; // each AttributeProto's bytes
    QByteArray rest;                  // the other fields, as written
    bool removed = false;

    // Fields may come out in another order than they were read, which protocol buffers allow; only
    // the order among repeated entries such as inputs carries meaning, and that is kept.
    QByteArray encoded() const
    {
        QByteArray out;
        for (const QByteArray &input : inputs)
            writeBytes(out, Node::input, input);
        for (const QByteArray &output : outputs)
            writeBytes(out, Node::output, output);
        writeBytes(out, Node::name, name);
        writeBytes(out, Node::opType, op);
        for (const QByteArrayView attribute : attributes)
            writeBytes(out, Node::attribute, attribute);
        out.append(rest);
        return out;
    }
};

// A constant tensor of the graph. Without values it takes no part in folding and is written back
// from whole. Whoever alters values must set changed too, or the old bytes are written.
struct Initializer {
    QByteArray name;
    QList<qint64> dims;
    std::optional<std::vector<float>> values; // when it holds 32-bit floats in the file
    QByteArrayView whole;                     // as written, while unchanged
    bool changed = false;

    // How many numbers its dims make (each checked to be at most 2^31), or -1
    // beyond any tensor a file could hold.
    qint64 count() const
    {
        qint64 n = 1;
        for (const qint64 dim : dims) {
            // Dividing the limit first keeps the product from overflowing: with n at 2^31 and a
            // dim of 2^10 the quotient is 2^30, less than n, so the answer is -1. No dims at all
            // make 1, a scalar; a dim of 0 makes 0.
            if (dim != 0 && n > (qint64(1) << 40) / dim)
                return -1;
            n *= dim;
        }
        return n;
    }

    QByteArray encoded() const
    {
        // Needs values to be set. The floats always go out as raw data, also when they came in as
        // a float list, so the two forms never stand side by side.
        QByteArray out;
        for (const qint64 dim : dims)
            writeNumber(out, Tensor::dims, quint64(dim));
        writeNumber(out, Tensor::dataType, Tensor::floatType);
        writeBytes(out, Tensor::name, name);
        writeBytes(out, Tensor::rawData,
                   QByteArrayView(reinterpret_cast<const char *>(values->data()), qsizetype(values->size() * sizeof(float))));
        return out;
    }
};

std::optional<GraphNode> nodeFrom(QByteArrayView bytes)
{
    const std::optional<QList<Field>> fields = fieldsOf(bytes);
    if (!fields)
        return std::nullopt;
    GraphNode node;
    for (const Field &field : *fields) {
        const bool text = field.wire == bytesWire;
        if (field.number == Node::input && text)
            node.inputs.append(field.payload.toByteArray());
        else if (field.number == Node::output && text)
            node.outputs.append(field.payload.toByteArray());
        else if (field.number == Node::name && text)
            node.name = field.payload.toByteArray();
        else if (field.number == Node::opType && text)
            node.op = field.payload.toByteArray();
        else if (field.number == Node::attribute && text)
            node.attributes.append(field.payload);
        else
            node.rest.append(field.whole);
    }
    return node;
}

// Empty only when the bytes cannot be parsed, which stops the whole rewrite. A tensor that is
// readable but unsuited, such as one of integers or one stored outside the file, comes back
// without values and so passes through unchanged.
std::optional<Initializer> initializerFrom(QByteArrayView bytes)
{
    const std::optional<QList<Field>> fields = fieldsOf(bytes);
    if (!fields)
        return std::nullopt;
    Initializer tensor;
    tensor.whole = bytes;
    quint64 type = 0;
    bool elsewhere = false;
    std::optional<QByteArrayView> raw;
    std::vector<float> listed;
    for (const Field &field : *fields) {
        if (field.number == Tensor::dims && !appendIntegers(field, tensor.dims))
            return std::nullopt;
        if (field.number == Tensor::dataType && field.wire == varintWire)
            type = field.value;
        if (field.number == Tensor::name && field.wire == bytesWire)
            tensor.name = field.payload.toByteArray();
        if (field.number == Tensor::rawData && field.wire == bytesWire)
            raw = field.payload;
        if (field.number == Tensor::dataLocation)
            elsewhere = elsewhere || field.value != 0;
        // The float list may be one packed payload or many four-byte fields; both end up appended
        // to listed in order.
        if (field.number == Tensor::floatData && (field.wire == bytesWire || field.wire == fixed32Wire)) {
            const QByteArrayView data = field.payload;
            if (data.size() % 4)
                return std::nullopt;
            const size_t at = listed.size();
            listed.resize(at + size_t(data.size() / 4));
            std::memcpy(listed.data() + at, data.data(), size_t(data.size()));
        }
    }
    if (type != Tensor::floatType || elsewhere || std::any_of(tensor.dims.begin(), tensor.dims.end(), [](qint64 d) {
            return d < 0 || d > (qint64(1) << 31);
        }))
        return tensor;
    std::vector<float> values;
    if (raw) {
        if (raw->size() % 4)
            return tensor;
        values.resize(size_t(raw->size() / 4));
        std::memcpy(values.data(), raw->data(), size_t(raw->size()));
    } else {
        values = std::move(listed);
    }
    // Numbers that do not match the dims leave the tensor without values; count's -1 never matches
    // a size.
    if (qint64(values.size()) == tensor.count())
        tensor.values = std::move(values);
    return tensor;
}

// An attribute's integers; nothing when the node has no such attribute.
// One that cannot be read counts as present and unreadable, so nothing is
// folded on a guess about it.
struct Attributes {
    bool readable = true;
    QList<qint64> ints;
};

// Tells three cases apart: absent (empty), present and read, present but unreadable. An attribute
// that cannot be parsed before the name is found counts as unreadable too, since it might be the
// one asked for. One without integers, such as a string, comes back readable with an empty list,
// so callers can still test for its presence.
std::optional<Attributes> attribute(const GraphNode &node, QByteArrayView name)
{
    for (const QByteArrayView bytes : node.attributes) {
        const std::optional<QList<Field>> fields = fieldsOf(bytes);
        if (!fields)
            return Attributes{false, {}};
        const auto named = std::find_if(fields->begin(), fields->end(), [&](const Field &field) {
            return field.number == Attribute::name && field.wire == bytesWire && field.payload == name;
        });
        if (named == fields->end())
            continue;
        Attributes found;
        for (const Field &field : *fields) {
            if (field.number == Attribute::ints && !appendIntegers(field, found.ints))
                return Attributes{false, {}};
        }
        return found;
    }
    return std::nullopt;
}

// The graph being folded. nodes, initializers and graphOutputs must be filled before fold is
// called; afterwards the caller writes the nodes not marked removed and the initializers. Each
// fold makes its checks before it changes a node, so a pattern that does not fit is left as it
// was.
class Folder {
public:
    std::vector<GraphNode> nodes;
    std::vector<Initializer> initializers;
    QList<QByteArray> graphOutputs;
    Counts counts;

    void fold()
    {
        // Affine steps go into the convolution before them where they can; the last pass gets
        // those left over. The division pass has to precede it, because once the Mul is gone the
        // division's reader is a convolution and foldDivision no longer matches.
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (isConvolution(i))
                foldAffineAfter(i);
        }
        // A division the affine step after it takes in, before that step goes into a convolution.
        for (size_t i = 0; i < nodes.size(); ++i)
            foldDivision(i);
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (isConvolution(i))
                foldAffineBefore(i);
        }
    }

private:
    bool isConvolution(size_t i) const { return !nodes[i].removed && nodes[i].op == "Conv"; }

    // The pointer goes into a vector: adding an initializer, as weightsOf may do, can make it
    // dangle.
    Initializer *initializer(const QByteArray &name)
    {
        for (Initializer &tensor : initializers) {
            if (tensor.name == name)
                return &tensor;
        }
        return nullptr;
    }

    // One element is enough whatever the dims, so shapes [], [1] and [1, 1, 1] all count.
    std::optional<float> scalar(const QByteArray &name)
    {
        const Initializer *tensor = initializer(name);
        if (!tensor || !tensor->values || tensor->values->size() != 1)
            return std::nullopt;
        return tensor->values->front();
    }

    // The live nodes reading a value; none when the graph gives it out.
    std::optional<std::vector<size_t>> readers(const QByteArray &value) const
    {
        // A value the graph gives out must go on existing under its name, so the empty result
        // keeps callers from folding it away. An empty list means something else: nobody reads it.
        if (graphOutputs.contains(value))
            return std::nullopt;
        std::vector<size_t> found;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!nodes[i].removed && nodes[i].inputs.contains(value))
                found.push_back(i);
        }
        return found;
    }

    // The one live node reading a value, when it is the only one and has that op.
    std::optional<size_t> soleReader(const QByteArray &value, QByteArrayView op) const
    {
        const std::optional<std::vector<size_t>> found = readers(value);
        if (!found || found->size() != 1 || nodes[found->front()].op != op)
            return std::nullopt;
        return found->front();
    }

    // Empty for graph inputs and initializers, which no node writes.
    std::optional<size_t> writer(const QByteArray &value) const
    {
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!nodes[i].removed && nodes[i].outputs.contains(value))
                return i;
        }
        return std::nullopt;
    }

    // A binary node of `value` and a scalar: the scalar.
    std::optional<float> scalarBeside(const GraphNode &node, const QByteArray &value)
    {
        if (node.inputs.size() != 2 || node.outputs.size() != 1 || !node.inputs.contains(value))
            return std::nullopt;
        // When both operands are value itself (x * x), this looks up value again, which is no
        // scalar if a node computes it, so the square is not taken for a scaling.
        return scalar(node.inputs[0] == value ? node.inputs[1] : node.inputs[0]);
    }

    // A 2-D convolution's weights and bias, each its own and held as floats;
    // a bias of zeros is added where it has none.
    std::optional<std::pair<Initializer *, Initializer *>> weightsOf(size_t i)
    {
        // Weights and bias are edited in place, so another reader of either would see changed
        // numbers; hence soleUse. Weights are laid out as outputs, inputs per group, height,
        // width, and the bias needs one number for each output. Call this after the other checks
        // of a fold, since it may add a bias to the graph.
        GraphNode &conv = nodes[i];
        if (conv.inputs.size() < 2 || conv.inputs.size() > 3 || conv.outputs.size() != 1)
            return std::nullopt;
        Initializer *weights = initializer(conv.inputs[1]);
        if (!weights || !weights->values || weights->dims.size() != 4 || weights->dims[0] <= 0 || !soleUse(conv.inputs[1], i))
            return std::nullopt;
        Initializer *bias = nullptr;
        if (conv.inputs.size() == 3) {
            bias = initializer(conv.inputs[2]);
            if (!bias || !bias->values || bias->count() != weights->dims[0] || !soleUse(conv.inputs[2], i))
                return std::nullopt;
        } else {
            Initializer zeros;
            zeros.name = conv.name + ".folded_bias";
            // A name already taken would tie the convolution to some other tensor, so the fold is
            // refused.
            if (initializer(zeros.name))
                return std::nullopt;
            zeros.dims = {weights->dims[0]};
            zeros.values = std::vector<float>(size_t(weights->dims[0]), 0.0f);
            zeros.changed = true;
            initializers.push_back(std::move(zeros));
            weights = initializer(conv.inputs[1]); // the list may have moved
            bias = &initializers.back();
            conv.inputs.append(bias->name);
        }
        return std::pair{weights, bias};
    }

    bool soleUse(const QByteArray &value, size_t i) const
    {
        const std::optional<std::vector<size_t>> found = readers(value);
        return found && *found == std::vector<size_t>{i};
    }

    // Conv → Mul(s) → Add(b): the convolution gives s·conv + b itself.
    void foldAffineAfter(size_t i)
    {
        if (nodes[i].outputs.size() != 1)
            return;
        // Both the convolution's output and the Mul's must have a single reader, because neither
        // value exists after the fold. The Add's output may have many, since its name lives on.
        const std::optional<size_t> mul = soleReader(nodes[i].outputs[0], "Mul");
        if (!mul)
            return;
        const std::optional<float> scale = scalarBeside(nodes[*mul], nodes[i].outputs[0]);
        const std::optional<size_t> add = scale ? soleReader(nodes[*mul].outputs[0], "Add") : std::nullopt;
        const std::optional<float> shift = add ? scalarBeside(nodes[*add], nodes[*mul].outputs[0]) : std::nullopt;
        if (!shift || nodes[*add].outputs.size() != 1)
            return;
        const auto weights = weightsOf(i);
        if (!weights)
            return;
        for (float &w : *weights->first->values)
            w *= *scale;
        // The old bias is scaled along with the weights, the shift is not: scale 2 and shift 3
        // turn a weight of 0.5 into 1 and a bias of 1 into 2 + 3 = 5.
        for (float &b : *weights->second->values)
            b = b * *scale + *shift;
        weights->first->changed = weights->second->changed = true;
        // Taking over the Add's output name leaves its readers, or the graph's output list,
        // untouched. The convolution stands earlier in the list than the Add did, so the value is
        // still written before it is read.
        nodes[i].outputs[0] = nodes[*add].outputs[0];
        nodes[*mul].removed = nodes[*add].removed = true;
        ++counts.afterConvolution;
    }

    // Padding matters because its zeros are put in after the Add: they would stay 0 where the
    // folded bias counts on the shift being everywhere. A missing kernel_shape is settled by the
    // weights' dims, missing pads mean none, and auto_pad rules the fold out whatever it says.
    bool unpaddedPointwise(const GraphNode &conv)
    {
        const std::optional<Attributes> kernel = attribute(conv, "kernel_shape");
        const std::optional<Attributes> pads = attribute(conv, "pads");
        const std::optional<Attributes> autoPad = attribute(conv, "auto_pad");
        const Initializer *weights = conv.inputs.size() > 1 ? initializer(conv.inputs[1]) : nullptr;
        const bool oneByOne = weights && weights->dims.size() == 4 && weights->dims[2] == 1 && weights->dims[3] == 1
            && (!kernel || (kernel->readable && kernel->ints == QList<qint64>{1, 1}));
        const bool noPadding = !pads || (pads->readable && std::all_of(pads->ints.begin(), pads->ints.end(), [](qint64 p) {
                                             return p == 0;
                                         }));
        return oneByOne && noPadding && !autoPad;
    }

    // Mul(s) → Add(b) → 1×1 Conv without padding: conv(s·x + b) = s·W·x + b·ΣW + bias.
    void foldAffineBefore(size_t i)
    {
        GraphNode &conv = nodes[i];
        if (conv.inputs.empty() || !unpaddedPointwise(conv))
            return;
        const QByteArray input = conv.inputs[0];
        const std::optional<size_t> add = writer(input);
        if (!add || nodes[*add].op != "Add" || !soleUse(input, i) || nodes[*add].inputs.size() != 2)
            return;
        // The Mul may be either operand of the Add, so both are tried. Once one qualifies, a later
        // failed check ends the attempt.
        for (const QByteArray &operand : nodes[*add].inputs) {
            const std::optional<size_t> mul = writer(operand);
            if (!mul || nodes[*mul].op != "Mul" || nodes[*mul].inputs.size() != 2 || nodes[*mul].outputs.size() != 1
                || !soleUse(operand, *add))
                continue;
            const std::optional<float> shift = scalarBeside(nodes[*add], operand);
            const GraphNode &scaling = nodes[*mul];
            // Finds which side of the Mul is the constant; x is the other one. With two constants
            // x is itself a scalar, and the check below gives up.
            const bool firstIsScale = scalar(scaling.inputs[0]).has_value() && !scalar(scaling.inputs[1]);
            const QByteArray x = firstIsScale ? scaling.inputs[1] : scaling.inputs[0];
            const std::optional<float> scale = scalarBeside(scaling, x);
            if (!shift || !scale || scalar(x))
                return;
            const auto weights = weightsOf(i);
            if (!weights)
                return;
            std::vector<float> &w = *weights->first->values;
            std::vector<float> &bias = *weights->second->values;
            // The weights of one output lie together: dims 8, 4, 1, 1 give 32 / 8 = 4 for each.
            const size_t perOutput = w.size() / bias.size();
            // The sum needs the weights before they are scaled, so this loop comes first. Weights
            // 2 and 3, bias 4, scale 0.5 and shift 1 give a bias of 4 + 1 * 5 = 9 and weights 1
            // and 1.5; inputs 2 and 4 make 17 either way.
            for (size_t o = 0; o < bias.size(); ++o) {
                double sum = 0;
                for (size_t k = 0; k < perOutput; ++k)
                    sum += w[o * perOutput + k];
                bias[o] += float(*shift * sum);
            }
            for (float &value : w)
                value *= *scale;
            weights->first->changed = weights->second->changed = true;
            // x is written before the Mul, thus before the convolution too, so the node order
            // still holds.
            nodes[i].inputs[0] = x;
            nodes[*mul].removed = nodes[*add].removed = true;
            ++counts.beforeConvolution;
            return;
        }
    }

    // Div(x, c) → Mul(s, ·), both by scalars: Mul(s / c, x).
    void foldDivision(size_t i)
    {
        const GraphNode &div = nodes[i];
        if (div.removed || div.op != "Div" || div.inputs.size() != 2 || div.outputs.size() != 1)
            return;
        // Only a constant divisor makes a scaling; a constant divided by x does not, so the
        // operands are not interchangeable here. A zero divisor is left to the model.
        const std::optional<float> divisor = scalar(div.inputs[1]);
        if (!divisor || *divisor == 0 || scalar(div.inputs[0]))
            return;
        const std::optional<size_t> mul = soleReader(div.outputs[0], "Mul");
        if (!mul || !scalarBeside(nodes[*mul], div.outputs[0]))
            return;
        GraphNode &scaling = nodes[*mul];
        const qsizetype at = scaling.inputs[0] == div.outputs[0] ? 0 : 1;
        Initializer *scale = initializer(scaling.inputs[1 - at]);
        // The Mul's scalar is overwritten, so nothing else may read it. The divisor is only read
        // and may be shared.
        if (!soleUse(scaling.inputs[1 - at], *mul))
            return;
        // Dividing by 4 and then multiplying by 2 becomes one multiplication by 0.5.
        scale->values->front() /= *divisor;
        scale->changed = true;
        scaling.inputs[at] = div.inputs[0];
        nodes[i].removed = true;
        ++counts.divisions;
    }
};

} // namespace

// Empty when the model, its graph, or a node, initializer or output in it cannot be parsed, or
// when there is no graph; counts is then left alone. A model with nothing to fold still comes
// back, encoded anew, with the counts telling that nothing changed.
std::optional<QByteArray> folded(QByteArrayView model, Counts *counts)
{
    const std::optional<QList<Field>> top = fieldsOf(model);
    if (!top)
        return std::nullopt;
    const auto graphField = std::find_if(top->begin(), top->end(), [](const Field &field) {
        return field.number == Model::graph && field.wire == bytesWire;
    });
    if (graphField == top->end())
        return std::nullopt;
    const std::optional<QList<Field>> graph = fieldsOf(graphField->payload);
    if (!graph)
        return std::nullopt;

    Folder folder;
    QByteArray otherGraphFields;
    for (const Field &field : *graph) {
        if (field.number == Graph::node && field.wire == bytesWire) {
            std::optional<GraphNode> node = nodeFrom(field.payload);
            if (!node)
                return std::nullopt;
            folder.nodes.push_back(std::move(*node));
        } else if (field.number == Graph::initializer && field.wire == bytesWire) {
            std::optional<Initializer> tensor = initializerFrom(field.payload);
            if (!tensor)
                return std::nullopt;
            folder.initializers.push_back(std::move(*tensor));
        } else {
            if (field.number == Graph::output && field.wire == bytesWire) {
                const std::optional<QList<Field>> info = fieldsOf(field.payload);
                if (!info)
                    return std::nullopt;
                // Output names have to be known before fold runs, since readers relies on them to
                // protect those values. The output field itself is also copied with the others
                // below.
                for (const Field &part : *info) {
                    if (part.number == ValueInfo::name && part.wire == bytesWire)
                        folder.graphOutputs.append(part.payload.toByteArray());
                }
            }
            otherGraphFields.append(field.whole);
        }
    }
    folder.fold();

    QByteArray graphBytes;
    graphBytes.reserve(graphField->payload.size());
    graphBytes.append(otherGraphFields);
    // Nodes keep their relative order, as ONNX wants them sorted so that values are written before
    // they are read.
    for (const GraphNode &node : folder.nodes) {
        if (!node.removed)
            writeBytes(graphBytes, Graph::node, node.encoded());
    }
    for (const Initializer &tensor : folder.initializers) {
        if (tensor.changed)
            writeBytes(graphBytes, Graph::initializer, tensor.encoded());
        else
            writeBytes(graphBytes, Graph::initializer, tensor.whole);
    }
    QByteArray out;
    out.reserve(model.size());
    for (const Field &field : *top) {
        // Compared by address, so just the graph field that was taken apart is replaced, at its
        // old place among the model's fields.
        if (&field == &*graphField)
            writeBytes(out, Model::graph, graphBytes);
        else
            out.append(field.whole);
    }
    if (counts)
        *counts = folder.counts;
    return out;
}

} // namespace OnnxFolding
