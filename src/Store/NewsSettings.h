#pragma once

#include "Models/News.h"

#include <QString>

#include <optional>
#include <set>

// The rules behind the news page's source switches and the broadcast's output line.
namespace NewsSettings {

// The selection after the user presses a source: it is added or removed, but
// the last selected source stays (none: nothing changes).
std::optional<std::set<NewsProvider>> toggledProviders(const std::set<NewsProvider> &selected, NewsProvider provider);

// The output's name and whether the broadcast may play there:
// "耳机 · 可以播报", "扬声器 · 等待耳机" or "扬声器 · 始终播放".
QString broadcastOutputStatusText(const QString &outputName, bool headphonesOnly, bool isHeadphoneOutput);

} // namespace NewsSettings
