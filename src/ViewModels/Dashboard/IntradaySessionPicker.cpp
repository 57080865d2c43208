/*
 * Builds the texts, states and colours of the session buttons and decides whether they appear at
 * all. buttons() makes one entry per session and leaves its tooltip to sessionHelp(), which
 * formats both ends of the session's window with clockText(). Nothing is kept between calls, so a
 * change of the preferred or running session needs a new list.
 */
#include "ViewModels/Dashboard/IntradaySessionPicker.h"

#include "ViewModels/Shared/Palette.h"

using namespace Qt::Literals::StringLiterals;
using Palette::white;

namespace IntradaySessionPicker {

QString clockText(int minutes)
{
    const bool nextDay = minutes >= 1440;
    // The second remainder brings a negative count into the day: -30 gives 1410, so 23:30. A count
    // of 1680 gives 240, so 04:00 behind the next-day prefix.
    const int inDay = ((minutes % 1440) + 1440) % 1440;
    const QString text = QString::asprintf("%02d:%02d", inDay / 60, inDay % 60);
    return nextDay ? u"次日 "_s + text : text;
}

QString sessionHelp(USExtendedSession session, bool isActive)
{
    const EasternWindow window = USExtendedSessions::easternWindow(session);
    const QString span = u"美东 "_s + clockText(window.startMinute) + u" – "_s + clockText(window.endMinute);
    return Enum::label(session) + (isActive ? u"（进行中）· "_s : u" · "_s) + span;
}

QList<Button> buttons(USExtendedSession preferred, std::optional<USExtendedSession> running)
{
    QList<Button> out;
    for (USExtendedSession session : Enum::allCases<USExtendedSession>()) {
        const bool selected = session == preferred;
        // An empty `running` equals no session, so no button is marked while none runs. Selected
        // and running are independent.
        const bool isRunning = running == session;
        out.append({session, Enum::label(session), selected, isRunning, sessionHelp(session, isRunning),
                    selected ? white(1) : white(0.42f), selected ? white(0.16f) : white(0.05f),
                    selected ? white(0.24f) : white(0)});
    }
    return out;
}

QColor runningDotColor()
{
    return QColor::fromRgbF(0.24f, 0.78f, 0.28f);
}

bool showsFor(const QList<Position> &positions)
{
    return std::any_of(positions.cbegin(), positions.cend(), [](const Position &position) {
        return position.symbol && position.symbol->startsWith(u"us"_s, Qt::CaseInsensitive);
    });
}

} // namespace IntradaySessionPicker
