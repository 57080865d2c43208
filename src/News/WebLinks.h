#pragma once

#include <QUrl>
#include <QVariant>

#include <optional>

namespace WebLinks {

// The link a notification carries, when it is safe to hand to the browser:
// a string holding an absolute http or https URL with a host. Anything else
// (other schemes such as file: or javascript:, relative or malformed text)
// gives none.
std::optional<QUrl> openableLink(const QVariant &value);

} // namespace WebLinks
