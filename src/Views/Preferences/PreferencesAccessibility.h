#pragma once

// Tells screen readers what the settings window and its sheets are: the
// window a window, each sheet a dialog, the price range slider one slider
// whose value is its two prices.
namespace PreferencesAccessibility {

// Registers the roles with Qt's accessibility; safe to call again.
void install();

} // namespace PreferencesAccessibility
