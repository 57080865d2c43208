#pragma once

// Tells screen readers what the main view's custom-painted widgets are: the
// pet window and its cards are windows, the compact pet is one button (named
// after its mood and return), each holding of the positions card a list item;
// the resize handles are hidden from them.
namespace MainViewAccessibility {

// Registers the roles with Qt's accessibility; safe to call again.
void install();

} // namespace MainViewAccessibility
