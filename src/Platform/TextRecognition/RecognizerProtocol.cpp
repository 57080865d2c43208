/*
 * Writes and reads the two messages between the program and its recogniser: a fixed-size binary
 * header that announces a page, and one line of JSON that answers it. header() pairs with
 * pageSize() and answer() with readAnswer(), so a change to either format has to be made on both
 * sides of its pair. The pixels themselves follow the header outside these functions.
 */
#include "Platform/TextRecognition/RecognizerProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace RecognizerProtocol {

QByteArray header(QSize page)
{
    QByteArray bytes(kHeaderBytes, Qt::Uninitialized);
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    qToLittleEndian<quint32>(quint32(page.width()), bytes.data() + 4);
    qToLittleEndian<quint32>(quint32(page.height()), bytes.data() + 8);
    return bytes;
}

std::optional<QSize> pageSize(const QByteArray &header)
{
    if (header.size() != kHeaderBytes || std::memcmp(header.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const quint32 width = qFromLittleEndian<quint32>(header.constData() + 4);
    const quint32 height = qFromLittleEndian<quint32>(header.constData() + 8);
    if (width == 0 || height == 0 || qint64(width) * height > kLargestPage)
        return std::nullopt;
    return QSize(int(width), int(height));
}

// An error excludes fragments, and of the flags only missing and damaged travel; stopped and
// engineAborted are not written, so they don't survive the trip.
QByteArray answer(const RecognizedText &text)
{
    QJsonObject json;
    if (text.error) {
        json.insert(u"error"_s, *text.error);
        if (text.engineMissing)
            json.insert(u"missing"_s, true);
        if (text.engineDamaged)
            json.insert(u"damaged"_s, true);
    } else {
        QJsonArray fragments;
        for (const PositionScreenshotOCR::Fragment &f : text.fragments)
            fragments.append(QJsonArray{f.text, f.box.x(), f.box.y(), f.box.width(), f.box.height()});
        json.insert(u"fragments"_s, fragments);
    }
    // Compact JSON has no raw line breaks, since those inside a text are escaped, so this newline
    // marks the end of the answer.
    return QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
}

// One bad entry rejects the whole answer. An empty fragments array is valid and means a page
// without text.
std::optional<RecognizedText> readAnswer(const QByteArray &line)
{
    QJsonParseError failure;
    const QJsonDocument document = QJsonDocument::fromJson(line, &failure);
    if (failure.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject json = document.object();
    RecognizedText text;
    if (json.contains("error"_L1)) {
        if (!json.value("error"_L1).isString())
            return std::nullopt;
        text.error = json.value("error"_L1).toString();
        text.engineMissing = json.value("missing"_L1).toBool();
        text.engineDamaged = json.value("damaged"_L1).toBool();
        return text;
    }
    if (!json.value("fragments"_L1).isArray())
        return std::nullopt;
    for (const QJsonValue &value : json.value("fragments"_L1).toArray()) {
        const QJsonArray entry = value.toArray();
        // A value that isn't an array converts to an empty one and fails the size check.
        if (entry.size() != 5 || !entry.at(0).isString() || entry.at(0).toString().isEmpty())
            return std::nullopt;
        double box[4];
        for (int i = 0; i < 4; ++i) {
            if (!entry.at(i + 1).isDouble() || !std::isfinite(entry.at(i + 1).toDouble()))
                return std::nullopt;
            box[i] = entry.at(i + 1).toDouble();
        }
        text.fragments.append({entry.at(0).toString(), QRectF(box[0], box[1], box[2], box[3])});
    }
    return text;
}

} // namespace RecognizerProtocol
