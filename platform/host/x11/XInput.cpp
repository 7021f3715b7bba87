/*
 * Maps X state masks, button numbers and key events to Be modifiers, buttons and InputEvents. The
 * mask and button functions are plain mappings that keep no state. translate_key builds on them:
 * it has Xlib look the key up through the connection, takes the bytes from the keysym or else from
 * the looked-up text, and appends at most one event.
 */
#include "XInput.h"

#include <InterfaceDefs.h>

#include "KeyMap.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <string>

namespace BPrivate::x11 {

namespace {

// The byte a key without a character sends, 0 for none.
char SpecialByte(KeySym sym)
{
	switch (sym) {
		case XK_Return:
		case XK_KP_Enter: return B_ENTER;
		case XK_BackSpace: return B_BACKSPACE;
		case XK_Tab:
		case XK_ISO_Left_Tab: return B_TAB;
		case XK_Escape: return B_ESCAPE;
		case XK_Left: return B_LEFT_ARROW;
		case XK_Right: return B_RIGHT_ARROW;
		case XK_Up: return B_UP_ARROW;
		case XK_Down: return B_DOWN_ARROW;
		case XK_Home: return B_HOME;
		case XK_End: return B_END;
		case XK_Page_Up: return B_PAGE_UP;
		case XK_Page_Down: return B_PAGE_DOWN;
		case XK_Insert: return B_INSERT;
		case XK_Delete: return B_DELETE;
		// F1 to F12 share one byte; input.key tells them apart.
		default: return (sym >= XK_F1 && sym <= XK_F12) ? B_FUNCTION_KEY : 0;
	}
}

void AppendUtf8(std::string* out, uint32 code)
{
	if (code < 0x80) {
		out->push_back((char)code);
	} else if (code < 0x800) {
		out->push_back((char)(0xc0 | (code >> 6)));
		out->push_back((char)(0x80 | (code & 0x3f)));
	} else {
		out->push_back((char)(0xe0 | (code >> 12)));
		out->push_back((char)(0x80 | ((code >> 6) & 0x3f)));
		out->push_back((char)(0x80 | (code & 0x3f)));
	}
}

}  // namespace

uint32 be_modifiers(unsigned int state)
{
	// The state does not tell left from right, so a held modifier is reported as the left one.
	uint32 modifiers = 0;
	if (state & ShiftMask)
		modifiers |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
	if (state & ControlMask)
		modifiers |= B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
	// Alt is the Command key, as on BeOS.
	if (state & Mod1Mask)
		modifiers |= B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
	if (state & LockMask)
		modifiers |= B_CAPS_LOCK;
	if (state & Mod2Mask)
		modifiers |= B_NUM_LOCK;
	return modifiers;
}

uint32 be_buttons(unsigned int state)
{
	// X takes the state from before the event, so a press does not yet show its own button here.
	return ((state & Button1Mask) ? B_PRIMARY_MOUSE_BUTTON : 0)
		| ((state & Button3Mask) ? B_SECONDARY_MOUSE_BUTTON : 0)
		| ((state & Button2Mask) ? B_TERTIARY_MOUSE_BUTTON : 0);
}

uint32 be_button(unsigned int button)
{
	switch (button) {
		case Button1: return B_PRIMARY_MOUSE_BUTTON;
		case Button3: return B_SECONDARY_MOUSE_BUTTON;
		case Button2: return B_TERTIARY_MOUSE_BUTTON;
		default: return 0;
	}
}

void translate_key(Connection& connection, const XKeyEvent& event, std::vector<InputEvent>* events)
{
	XKeyEvent copy = event;
	char text[16];
	KeySym sym = NoSymbol;
	int length = 0;
	// The first look-up asks the server for the keyboard's mapping.
	if (!connection.Use(
			[&](Display*) { length = XLookupString(&copy, text, sizeof(text), &sym, nullptr); })) {
		return;
	}
	InputEvent input;
	input.kind = event.type == KeyPress ? InputEvent::KEY_DOWN : InputEvent::KEY_UP;
	input.when = system_time();
	input.modifiers = be_modifiers(event.state);
	input.key = be_key_for_evdev((int32)event.keycode - 8);
	// Special keys go first because the looked-up text differs: Return gives a carriage return
	// there, while B_ENTER is a line feed.
	if (char special = SpecialByte(sym)) {
		input.bytes.push_back(special);
	} else if (sym >= 0x20 && sym <= 0xff) {
		// These keysyms equal their Latin-1 code points: 0xe9 becomes the bytes 0xc3 0xa9. Going
		// by the keysym, Control with C gives a plain c, not byte 3.
		AppendUtf8(&input.bytes, (uint32)sym);
	} else if ((sym & 0xff000000) == 0x01000000) {
		AppendUtf8(&input.bytes, (uint32)(sym & 0x00ffffff));
	} else if (length > 0 && (uint8)text[0] >= 0x20) {
		input.bytes.assign(text, length);
	} else {
		// Shift pressed alone ends here, without an event.
		return;
	}
	input.rawChar = (uint8)input.bytes[0];
	events->push_back(input);
}

}  // namespace BPrivate::x11
