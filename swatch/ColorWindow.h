#pragma once
#include <InterfaceDefs.h>
#include <Messenger.h>
#include <Window.h>

class BColorControl;
class BHandler;

// Codes of the messages between a swatch and its picker.
enum {
	// Picker to swatch: "be:value" from the colour control. Swatch to picker: "RGBColor".
	kSetColorMessage = '!scl',
	// Picker to swatch, once, when the picker closes.
	kPickerClosedMessage = '!cwc'
};

// The picker a swatch opens: one colour control filling a small window. It
// reports every colour picked to its target, follows the colours the target
// sends, and tells the target when it closes.
class ColorWindow : public BWindow {
public:
	// where is in screen coordinates: the window's left-top, or its centre with
	// B_ALIGN_CENTER. target must belong to a looper; title may be NULL. The
	// window shows itself and deletes itself when it closes.
	ColorWindow(BPoint where, alignment align, rgb_color color, BHandler* target,
		const char* title);
	virtual ~ColorWindow();
	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

private:
	BColorControl* color_control;
	// The target is addressed by a messenger made here, never by pointer: the
	// picker may close after its swatch is gone, and its last message must then
	// go nowhere.
	BMessenger target;
};
