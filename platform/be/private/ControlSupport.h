#pragma once
// Small helpers that the controls share: what the message being handled says about the
// keyboard and the pointer, and stepping through UTF-8 text by whole characters.
#include <SupportDefs.h>

#include <string>

class BView;

namespace BPrivate {

// The modifiers of the message the view's window is handling, else the keyboard's now.
uint32 current_modifiers(const BView* view);
// The click count of the mouse-down being handled: 2 for a double click; 1 otherwise.
int32 current_clicks(const BView* view);

// The byte offset of the character before or after offset; the ends stay where they are.
int32 utf8_previous(const std::string& text, int32 offset);
int32 utf8_next(const std::string& text, int32 offset);
// The first byte of the character that holds offset.
int32 utf8_start(const std::string& text, int32 offset);

}  // namespace BPrivate
