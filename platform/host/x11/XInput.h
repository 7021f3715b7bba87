#pragma once
// X input as the Be screen takes it: modifier states, buttons and keys, the same for every
// X window that shows Be windows.
#include "Connection.h"
#include "Host.h"

#include <X11/Xlib.h>

#include <vector>

namespace BPrivate::x11 {

// Be modifiers of an X event's state; Alt is the Command key, as on BeOS.
uint32 be_modifiers(unsigned int state);
// The Be button of an X button, 0 for wheels and the rest.
uint32 be_button(unsigned int button);
// The Be buttons held in an X event's state.
uint32 be_buttons(unsigned int state);
// A key press or release as the key event it is for a Be window, if it gives a character.
void translate_key(Connection& connection, const XKeyEvent& event, std::vector<InputEvent>* events);

}  // namespace BPrivate::x11
