// The store's voice: speech with the headphones rule, the spoken broadcast of
// flash news and the day's peaks its returns sentences speak of.
#include "Store/NewsAndAlerts.h"

#include "Store/Preferences.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Mandarin, a little slower than the voice's normal pace.
constexpr double kSpeechRate = 0.48;

QStringList idsOf(const QList<StockNews> &items)
{
    QStringList ids;
    for (const StockNews &item : items) {
        if (!item.id.isEmpty())
            ids.append(item.id);
    }
    return ids;
}

} // namespace

bool NewsAndAlerts::playSpeech(const QString &text, bool interruptingCurrent, SpeechOutput::Ended ended)
{
    if (!m_speaker)
        return false;
    if (!outputAllowsSpeech()) {
        m_speaker->stopImmediately();
        return false;
    }
    if (m_speaker->isSpeaking() && !interruptingCurrent)
        return false;
    m_speaker->speak(text, u"zh-CN"_s, kSpeechRate, std::move(ended));
    // The first utterance is where a speaker finds out it cannot speak.
    setIsSpeechMissing(!m_speaker->isInstalled());
    return true;
}

QList<StockNews> NewsAndAlerts::broadcastEligibleNews(const QList<StockNews> &items) const
{
    return LiveBroadcast::eligible(items, m_hiddenNewsIDs, m_preferences.broadcastNewsScope());
}

QList<StockNews> NewsAndAlerts::pendingBroadcastNews(const QList<StockNews> &items) const
{
    return LiveBroadcast::pending(broadcastEligibleNews(items), m_broadcastedNews.set());
}

void NewsAndAlerts::broadcastLatestNewsIfNeeded()
{
    if (!m_preferences.liveBroadcastEnabled())
        return;
    const QList<StockNews> pending = pendingBroadcastNews(m_latestJin10News);
    if (pending.isEmpty())
        return;
    // What is being read now is not started over; anything new joins it in
    // a fresh utterance, oldest first.
    const QStringList ids = idsOf(pending);
    const bool beingSpoken = m_speaker && m_speaker->isSpeaking() &&
                             std::all_of(ids.cbegin(), ids.cend(),
                                         [this](const QString &id) { return m_speakingBroadcastIDs.contains(id); });
    if (beingSpoken)
        return;
    speakLiveBroadcast(false, pending);
}

void NewsAndAlerts::speakLiveBroadcast(bool force, const QList<StockNews> &items)
{
    if (!force && !m_preferences.liveBroadcastEnabled())
        return;
    if (!outputAllowsSpeech()) {
        stopSpeechIf(true);
        return;
    }
    const quint64 utterance = ++m_broadcastUtterance;
    m_speakingBroadcastIDs.clear();
    const QStringList ids = force ? QStringList() : idsOf(items);
    SpeechOutput::Ended ended;
    if (!ids.isEmpty()) {
        // Only an utterance heard to its end counts: one cut off (a newer
        // utterance, an alert, headphones unplugged) leaves its items pending.
        ended = [self = QPointer<NewsAndAlerts>(this), utterance, ids](SpeechEnd end) {
            if (!self)
                return;
            if (self->m_broadcastUtterance == utterance)
                self->m_speakingBroadcastIDs.clear();
            if (end == SpeechEnd::finished)
                self->markNewsAsBroadcasted(ids);
        };
    }
    if (playSpeech(liveBroadcastMessage(items), true, std::move(ended)) && !ids.isEmpty())
        m_speakingBroadcastIDs = QSet<QString>(ids.cbegin(), ids.cend());
}

QString NewsAndAlerts::liveBroadcastMessage(const QList<StockNews> &items) const
{
    std::optional<LiveBroadcast::Returns> returns;
    if (m_preferences.broadcastReturnsEnabled()) {
        const DayFigures figures = m_dayFigures ? m_dayFigures() : DayFigures{};
        returns = LiveBroadcast::Returns{figures.estimatedDayProfit, m_dayPeaks.profitDrawdown(figures.estimatedDayProfit),
                                         m_dayPeaks.returnDrawdown(figures.totalReturn)};
    }
    return LiveBroadcast::message(items, returns);
}

void NewsAndAlerts::previewLiveBroadcast()
{
    observeBroadcastMetrics(Clock::current().now());
    const QList<StockNews> eligible = broadcastEligibleNews(m_latestJin10News);
    speakLiveBroadcast(true, eligible.isEmpty() ? QList<StockNews>() : QList<StockNews>{eligible.first()});
}

void NewsAndAlerts::markLatestJin10NewsAsBroadcasted()
{
    markNewsAsBroadcasted(idsOf(m_latestJin10News));
}

void NewsAndAlerts::observeBroadcastMetrics(const QDateTime &at)
{
    const DayFigures figures = m_dayFigures ? m_dayFigures() : DayFigures{};
    m_dayPeaks.observe(at.toLocalTime().date(), figures.totalReturn, figures.estimatedDayProfit);
}

double NewsAndAlerts::observedProfitDrawdown() const
{
    return m_dayPeaks.profitDrawdown(m_dayFigures ? m_dayFigures().estimatedDayProfit : 0);
}

double NewsAndAlerts::observedReturnDrawdown() const
{
    return m_dayPeaks.returnDrawdown(m_dayFigures ? m_dayFigures().totalReturn : 0);
}
