// Probe calls for the testing aids read from the environment at start.
#include "ProbeRegistry.h"

#include "Foundation/Clock.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// Shows how a clock setting would be read, by giving its text to the parser directly, so the
// environment need not be changed.
const Registrar registrar{{
    {u"ScaledClock.parse"_s,
     u"TALLYPUP_CLOCK as read at start: the starting instant (UTC) and the speed factor, or why it is ignored"_s,
     uR"({"text":"start=2026-03-10T08:00:00+08:00,speed=100"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         QString error;
         const auto setting = ScaledClock::parse(string(arguments, "text"_L1), &error);
         // A refused setting is a normal answer that carries the parser's reason, not a thrown
         // Error.
         if (!setting)
             return QJsonObject{{u"error"_s, error}};
         return QJsonObject{{u"start"_s, setting->start.toString(Qt::ISODateWithMs)},
                            {u"speed"_s, setting->speed}};
     }},
}};

} // namespace
