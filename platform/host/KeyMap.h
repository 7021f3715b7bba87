#pragma once
// Be key codes: the positions of the keys on a PC keyboard, as BeOS numbers them.
#include <SupportDefs.h>

namespace BPrivate {

// The Be key code of a Linux input (evdev) key code; 0 for keys Be has no code for.
int32 be_key_for_evdev(int32 evdevCode);
// The Be key code that types an ASCII character on a US keyboard, and whether Shift is
// needed for it (B_SHIFT_KEY in *modifiers); 0 for characters no key types.
int32 key_for_char(char c, uint32* modifiers);

}  // namespace BPrivate
