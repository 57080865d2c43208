/*
 * Two pure rules, one giving the next source selection and the other the output's status text,
 * with no state kept between calls.
 */
#include "Store/NewsSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace NewsSettings {

std::optional<std::set<NewsProvider>> toggledProviders(const std::set<NewsProvider> &selected, NewsProvider provider)
{
    std::set<NewsProvider> next = selected;
    if (next.contains(provider)) {
        // Pressing A with {A} selected gives nullopt, while {A, B} becomes {B}.
        if (next.size() == 1)
            return std::nullopt;
        next.erase(provider);
    } else {
        next.insert(provider);
    }
    return next;
}

QString broadcastOutputStatusText(const QString &outputName, bool headphonesOnly, bool isHeadphoneOutput)
{
    if (!headphonesOnly)
        return outputName + u" · 始终播放"_s;
    return outputName + (isHeadphoneOutput ? u" · 可以播报"_s : u" · 等待耳机"_s);
}

} // namespace NewsSettings
