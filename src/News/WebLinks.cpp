/*
 * Admits only variants that already hold a QString, then defers to NewsText::webLink.
 */
#include "News/WebLinks.h"

#include "News/NewsText.h"

namespace WebLinks {

std::optional<QUrl> openableLink(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return NewsText::webLink(value.toString());
}

} // namespace WebLinks
