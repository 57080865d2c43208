// The store's ways of getting the user's attention: desktop notifications
// and speech.
#include "Store/NotificationContent.h"
#include "Store/PetStore.h"

// Unlike testAlert(), this does not read notificationsEnabled() before handing the notification
// on.
void PetStore::sendSystemNotification(const QString &identifier, const QString &title, const QString &body,
                                      const QString &threadIdentifier, const QVariantMap &userInfo,
                                      SystemNotifications::Completion completion)
{
    m_notifications->send(NotificationContent::make(identifier, title, body, threadIdentifier, userInfo),
                          std::move(completion));
}

void PetStore::sendNewsNotification(const QList<StockNews> &items)
{
    m_news->sendNewsNotification(items);
}

void PetStore::testAlert(std::optional<double> returnRate)
{
    // Leaving here silences the spoken sentence as well as the notification.
    if (!m_preferences->notificationsEnabled())
        return;
    // Only an absent rate falls back to the total return: a passed 0.0 stays 0.0.
    const double rate = returnRate.value_or(totalReturn());
    playSpeech(NotificationContent::testAlertSentence(rate));
    // A new UUID on each call keeps repeated tests from sharing one.
    m_notifications->send(NotificationContent::testAlert(rate, QUuid::createUuid()));
}

// The result is m_news's own answer, passed back unchanged; testAlert() ignores it.
bool PetStore::playSpeech(const QString &text, bool interruptingCurrent, SpeechOutput::Ended ended)
{
    return m_news->playSpeech(text, interruptingCurrent, std::move(ended));
}
