#pragma once

#include "Platform/TextRecognition/TextRecognitionEngine.h"

#include <QByteArray>
#include <QSize>

#include <optional>

// What the program and its recogniser process (tallypup-recognizer) say to
// each other over one socket. The program sends a page: a header, then its
// grey pixels row after row with no padding. The recogniser answers each
// page with one line of compact JSON: the fragments it read
// ({"fragments":[[text, left, bottom, width, height], …]}, boxes normalised
// as Fragment's), or why it could not ({"error": …, "missing": true} or
// "damaged"). It reads the next page once it has answered, and ends when the
// program closes its end.
namespace RecognizerProtocol {

inline constexpr char kMagic[4] = {'T', 'P', 'O', '1'};
inline constexpr int kHeaderBytes = 12;
// No page the program sends is larger: the decoder refuses a picture of
// more pixels than this.
inline constexpr qint64 kLargestPage = qint64(64) * 1024 * 1024;
// No answer is longer: a page of the largest size holds far fewer characters.
inline constexpr qint64 kLongestAnswer = qint64(32) * 1024 * 1024;

// The header of a page of that size (width and height, positive).
QByteArray header(QSize page);

// The size of the page a header announces; nullopt for anything else,
// including a page larger than kLargestPage.
std::optional<QSize> pageSize(const QByteArray &header);

// One answer line, newline included.
QByteArray answer(const RecognizedText &text);

// The text an answer line gives (its newline may be left off); nullopt for
// a line that is not an answer. A fragment whose box is not four finite
// numbers or whose text is empty makes the whole line no answer.
std::optional<RecognizedText> readAnswer(const QByteArray &line);

} // namespace RecognizerProtocol
