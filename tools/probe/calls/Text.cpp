// Probe calls for text as the user sees it: characters and the letters,
// marks and numbers of any script.
#include "ProbeRegistry.h"

#include "Foundation/UnicodeText.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Cuts one text into the characters a reader sees and answers four questions about it together, so
// that the list, the count and the leading part can be compared for the same input.
Registrar registrar{
    {u"UnicodeText.characters"_s,
     u"The text's user-perceived characters (an emoji family or a letter with its accents is one), their count, the first \"count\" of them, and whether every code point is a letter, mark or number"_s,
     uR"({"text":"e\u0301👨‍👩‍👧AB","count":2})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QString text = string(arguments, "text"_L1);
         // The example has four characters: the accented e, the family, A and B; a count of 2
         // gives the first two. A count outside 0 to 1000000 is clamped, so a negative one asks
         // for none.
         return QJsonObject{{u"characters"_s, QJsonArray::fromStringList(UnicodeText::characters(text))},
                            {u"count"_s, double(UnicodeText::characterCount(text))},
                            {u"leading"_s, UnicodeText::leadingCharacters(text, qsizetype(std::clamp(integer(arguments, "count"_L1), 0, 1000000)))},
                            {u"lettersMarksAndNumbers"_s, UnicodeText::isLettersMarksAndNumbers(text)}};
     }},
};

} // namespace
