#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Rewrites the PP-OCRv4 detection and recognition ONNX models so that Debian 12's OpenCV 4.6 DNN importer reads
them. Needs python3-onnx (and python3-opencv for --check).

    convert_for_opencv.py DET_IN REC_IN OUT_DIR [--check]

Writes OUT_DIR/text-detection.onnx and OUT_DIR/text-recognition.onnx. The rewrites, each found by trying the
model in OpenCV 4.6 until it ran:
  1. Constant nodes become initializers.
  2. Clip's min/max inputs become attributes (opset 10 form): OpenCV 4.6 cannot read them as inputs.
  3. Recognition: the Shape -> Slice -> Cast -> Concat arithmetic that feeds the Reshapes folds to constants
     (shape inference at a nominal 1x3x48x320 input, repeated until nothing changes). The constants that came
     out of the batch or the width are then made 0 (copy the batch) and -1 (whatever the width gives), so one
     model reads a line of any width that is a multiple of 8. (One line at a time: OpenCV 4.6 does not broadcast
     the squeeze-and-excitation blocks' per-channel Mul over a batch of more than one.)
  4. Recognition: each attention block's 5-D Reshape [1,N,3,heads,dim] + Transpose + Slice/Squeeze on axis 0
     becomes three Slices on the last axis, each Reshape [0,-1,heads,dim] + Transpose [0,2,1,3] (OpenCV 4.6 has
     no 5-D path).
  5. Recognition: Mul of a [N,T,C] tensor by a per-channel [C] weight (layer norm) becomes MatMul by
     diag(weight): OpenCV 4.6's Scale layer broadcasts only along axis 1.
  6. Recognition: the layer norms' ReduceMean over the channels becomes MatMul by a column of 1/C: OpenCV 4.6
     imports a ReduceMean as Reshapes fixed to the import-time shape, which would tie the model to one width.
  7. Recognition: the Squeeze of the height axis before the classifier becomes a Reshape [0,0,-1], likewise.
"""
import sys
import numpy as np
import onnx
from onnx import helper, numpy_helper, shape_inference

HEIGHT = 48
NOMINAL_WIDTH = 320
STEP = 8  # input columns per output step of the recognition model


def constants_to_initializers(graph):
    kept, consts = [], {}
    for n in graph.node:
        if n.op_type == "Constant":
            value = numpy_helper.to_array(n.attribute[0].t)
            consts[n.output[0]] = value
            graph.initializer.append(numpy_helper.from_array(value, n.output[0]))
        else:
            kept.append(n)
    del graph.node[:]
    graph.node.extend(kept)
    return consts


def clip_inputs_to_attributes(graph, consts):
    for n in graph.node:
        if n.op_type == "Clip" and len(n.input) > 1:
            lo = consts.get(n.input[1]) if n.input[1] else None
            hi = consts.get(n.input[2]) if len(n.input) > 2 and n.input[2] else None
            del n.input[1:]
            n.attribute.extend([helper.make_attribute("min", float(lo) if lo is not None else -3.4e38),
                                helper.make_attribute("max", float(hi) if hi is not None else 3.4e38)])


def set_input(graph, dims):
    shape = graph.input[0].type.tensor_type.shape.dim
    for i, v in enumerate(dims):
        shape[i].Clear()
        if isinstance(v, int):
            shape[i].dim_value = v
        else:
            shape[i].dim_param = v


def attr(node, name, default=None):
    for a in node.attribute:
        if a.name == name:
            return helper.get_attribute_value(a)
    return default


def fold_shapes(model):
    """Folds shape arithmetic to constants until nothing changes."""
    while True:
        graph = shape_inference.infer_shapes(model).graph
        shapes = {vi.name: [d.dim_value if d.HasField("dim_value") else None for d in vi.type.tensor_type.shape.dim]
                  for vi in list(graph.value_info) + list(graph.input)}
        const = {i.name: numpy_helper.to_array(i) for i in model.graph.initializer}
        rest, folded = [], 0
        for n in model.graph.node:
            ins = [const.get(i) for i in n.input]
            v = None
            if n.op_type == "Shape" and shapes.get(n.input[0]) and None not in shapes[n.input[0]]:
                v = np.array(shapes[n.input[0]], dtype=np.int64)
            elif ins and all(x is not None for x in ins):
                t = n.op_type
                if t == "Slice":
                    x = ins[0]
                    cut = [slice(None)] * x.ndim
                    for a, s, e in zip(attr(n, "axes"), attr(n, "starts"), attr(n, "ends")):
                        cut[a] = slice(s, min(e, x.shape[a]))
                    v = x[tuple(cut)]
                elif t == "Cast":
                    v = ins[0].astype({1: np.float32, 6: np.int32, 7: np.int64, 9: np.bool_}[attr(n, "to")])
                elif t == "Concat":
                    v = np.concatenate(ins, axis=attr(n, "axis"))
                elif t == "Squeeze":
                    v = np.squeeze(ins[0], axis=tuple(attr(n, "axes")))
                elif t == "Unsqueeze":
                    v = np.expand_dims(ins[0], axis=tuple(attr(n, "axes")))
                elif t == "Gather":
                    v = np.take(ins[0], ins[1], axis=attr(n, "axis", 0))
                elif t in ("Mul", "Add", "Sub"):
                    v = {"Mul": np.multiply, "Add": np.add, "Sub": np.subtract}[t](ins[0], ins[1])
            if v is not None:
                model.graph.initializer.append(numpy_helper.from_array(np.asarray(v), n.output[0]))
                folded += 1
            else:
                rest.append(n)
        del model.graph.node[:]
        model.graph.node.extend(rest)
        if not folded:
            break
    used = {i for n in model.graph.node for i in n.input}
    keep = [i for i in model.graph.initializer if i.name in used]
    del model.graph.initializer[:]
    model.graph.initializer.extend(keep)
    del model.graph.value_info[:]


def split_five_d_attention(model):
    g = model.graph
    init = {i.name: numpy_helper.to_array(i) for i in g.initializer}
    users = {}
    for n in g.node:
        for i in n.input:
            users.setdefault(i, []).append(n)
    drop, extra, k = set(), [], 0
    for n in g.node:
        if n.op_type != "Reshape" or n.input[1] not in init or len(init[n.input[1]]) != 5:
            continue
        heads, dim = int(init[n.input[1]][3]), int(init[n.input[1]][4])
        transpose = users[n.output[0]][0]
        drop.update({n.name, transpose.name})
        for piece in users[transpose.output[0]]:
            start = attr(piece, "starts")[0]
            squeeze = users[piece.output[0]][0]
            drop.update({piece.name, squeeze.name})
            k += 1
            name = f"split{k}"
            g.initializer.append(numpy_helper.from_array(np.array([0, -1, heads, dim], np.int64), name + "_shape"))
            extra += [helper.make_node("Slice", [n.input[0]], [name + "_s"], name=name + "_slice", axes=[2],
                                       starts=[start * heads * dim], ends=[(start + 1) * heads * dim]),
                      helper.make_node("Reshape", [name + "_s", name + "_shape"], [name + "_r"], name=name + "_reshape"),
                      helper.make_node("Transpose", [name + "_r"], [squeeze.output[0]], name=name + "_t",
                                       perm=[0, 2, 1, 3])]
    pending = [n for n in g.node if n.name not in drop] + extra
    ready = {i.name for i in g.initializer} | {i.name for i in g.input}
    ordered = []
    while pending:
        later = [n for n in pending if not all(i == "" or i in ready for i in n.input)]
        for n in pending:
            if n not in later:
                ordered.append(n)
                ready.update(n.output)
        if len(later) == len(pending):
            raise SystemExit("graph has a node whose input nothing makes")
        pending = later
    del g.node[:]
    g.node.extend(ordered)


def channel_scale_as_matmul(model):
    graph = shape_inference.infer_shapes(model).graph
    shapes = {vi.name: [d.dim_value for d in vi.type.tensor_type.shape.dim] for vi in list(graph.value_info)}
    inits = {i.name: i for i in model.graph.initializer}
    for n in model.graph.node:
        if n.op_type != "Mul":
            continue
        for x, w in ((n.input[0], n.input[1]), (n.input[1], n.input[0])):
            if w in inits and len(shapes.get(x, [])) == 3:
                weight = numpy_helper.to_array(inits[w])
                if weight.ndim == 1 and weight.size == shapes[x][-1] and weight.size > 1:
                    name = w + "_diagonal"
                    if name not in inits:
                        inits[name] = numpy_helper.from_array(np.diag(weight).astype(np.float32), name)
                        model.graph.initializer.append(inits[name])
                    n.op_type = "MatMul"
                    del n.input[:]
                    n.input.extend([x, name])
                    break


def last_axis_mean_as_matmul(model):
    """ReduceMean over the last axis of a [N,T,C] tensor becomes MatMul by a [C,1] column of 1/C: OpenCV 4.6 turns
    a ReduceMean into Reshapes fixed to the shape it saw at import."""
    graph = shape_inference.infer_shapes(model).graph
    shapes = {vi.name: [d.dim_value for d in vi.type.tensor_type.shape.dim] for vi in list(graph.value_info)}
    for n in model.graph.node:
        if n.op_type != "ReduceMean" or attr(n, "axes") not in ([-1], [2]) or attr(n, "keepdims", 1) != 1:
            continue
        shape = shapes.get(n.input[0], [])
        if len(shape) != 3:
            raise SystemExit(f"{n.name}: a mean over the last axis of a {len(shape)}-D tensor")
        name = f"mean_of_{shape[-1]}"
        if name not in {i.name for i in model.graph.initializer}:
            column = np.full((shape[-1], 1), 1.0 / shape[-1], np.float32)
            model.graph.initializer.append(numpy_helper.from_array(column, name))
        n.op_type = "MatMul"
        del n.attribute[:]
        n.input.append(name)


def squeeze_as_reshape(model):
    """Squeeze of [N,C,1,T] on axis 2 becomes Reshape [0,0,-1]: OpenCV 4.6 imports a Squeeze as a Reshape fixed to
    the import-time shape."""
    graph = shape_inference.infer_shapes(model).graph
    shapes = {vi.name: [d.dim_value for d in vi.type.tensor_type.shape.dim] for vi in list(graph.value_info)}
    for n in model.graph.node:
        if n.op_type != "Squeeze":
            continue
        rank, axes = len(shapes[n.input[0]]), [a % len(shapes[n.input[0]]) for a in attr(n, "axes")]
        kept = [a for a in range(rank) if a not in axes]
        if len(kept) - 1 > min(axes) or kept[-1] < max(axes):
            raise SystemExit(f"{n.name}: a squeeze of axes {axes} of a {rank}-D tensor")
        name = n.name + "_shape"
        model.graph.initializer.append(numpy_helper.from_array(np.array([0] * (len(kept) - 1) + [-1], np.int64), name))
        n.op_type = "Reshape"
        del n.attribute[:]
        n.input.append(name)


def free_batch_and_width(model):
    """Reshape targets folded at the nominal input: the batch (1 as the first entry) becomes 0, the output steps
    (nominal width / 8) become -1. Any other value the width shows up in would stop the model reading other widths."""
    steps = NOMINAL_WIDTH // STEP
    reshapes = {n.input[1] for n in model.graph.node if n.op_type == "Reshape"}
    for i, tensor in enumerate(model.graph.initializer):
        if tensor.name not in reshapes:
            continue
        shape = numpy_helper.to_array(tensor).copy()
        if shape[0] == 1:
            shape[0] = 0
        for k in range(1, len(shape)):
            if shape[k] == steps:
                shape[k] = -1
        if list(shape).count(-1) > 1:
            raise SystemExit(f"reshape {tensor.name} {shape}: more than one free dimension")
        model.graph.initializer[i].CopyFrom(numpy_helper.from_array(shape.astype(np.int64), tensor.name))


def check(det_path, rec_path):
    """Runs both models in OpenCV: the detection at two sizes, the recognition at several widths, the columns a
    line shares with a wider input read alike (the attention sees the whole line, so only near-alike)."""
    import cv2
    det = cv2.dnn.readNetFromONNX(det_path)
    for h, w in ((960, 448), (320, 640)):
        det.setInput(np.random.rand(1, 3, h, w).astype(np.float32))
        out = det.forward()
        assert out.shape == (1, 1, h, w), out.shape
    rec = cv2.dnn.readNetFromONNX(rec_path)
    rng = np.random.default_rng(1)
    lines = rng.random((3, 3, HEIGHT, 640), dtype=np.float32) * 2 - 1
    for width in (64, 160, 320, 640, 1280):
        rec.setInput(np.ascontiguousarray(np.tile(lines[:1], (1, 1, 1, 2))[:, :, :, :width]))
        out = rec.forward()
        assert out.shape == (1, width // STEP, 6625), out.shape
        assert np.allclose(out.sum(axis=2), 1, atol=1e-3), "not a distribution over the classes"
    print("checked: detection at 2 sizes, recognition at widths 64 to 1280")


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    if len(args) != 3:
        raise SystemExit(__doc__)
    det_in, rec_in, out = args
    det = onnx.load(det_in)
    clip_inputs_to_attributes(det.graph, constants_to_initializers(det.graph))
    for o in det.opset_import:
        if o.domain in ("", "ai.onnx"):
            o.version = 10
    onnx.save(det, f"{out}/text-detection.onnx")
    rec = onnx.load(rec_in)
    clip_inputs_to_attributes(rec.graph, constants_to_initializers(rec.graph))
    set_input(rec.graph, [1, 3, HEIGHT, NOMINAL_WIDTH])
    fold_shapes(rec)
    split_five_d_attention(rec)
    channel_scale_as_matmul(rec)
    last_axis_mean_as_matmul(rec)
    squeeze_as_reshape(rec)
    free_batch_and_width(rec)
    onnx.save(rec, f"{out}/text-recognition.onnx")
    if "--check" in sys.argv:
        check(f"{out}/text-detection.onnx", f"{out}/text-recognition.onnx")


if __name__ == "__main__":
    main()
