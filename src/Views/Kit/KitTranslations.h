#pragma once

// Qt's own texts (the buttons and labels of its standard dialogs, a text
// field's context menu) in the interface's language, Simplified Chinese,
// whatever the system's locale: Debian's Qt translations (qt6-translations-l10n).
namespace KitTranslations {

// Once per program; false when the translations are not installed.
bool install();

} // namespace KitTranslations
