#pragma once
#include <Control.h>
#include <Font.h>
#include <Messenger.h>

#include <MView.h>

class ColorWindow;
class MDividable;

// The colour swatch: a colour in a raised bevel that takes part in layout. A
// click, Enter or Space opens its picker (or brings the open one to the front);
// a colour dropped on it is taken; a press moved by more than 2 pixels drags its
// colour away. Every change the user makes is sent to the target as a copy of
// the model message with "when", "source", "be:value", "RGBColor" and
// "be:sender".
class MColorPopup : public MView, public BControl {
public:
	// label and pickerTitle are kept, not copied; either may be NULL. The swatch
	// owns message. Without a target (or one outside any looper) notifications go
	// to the swatch's window.
	MColorPopup(const char* label, rgb_color color, BMessage* message, BHandler* target,
		const char* pickerTitle);
	virtual ~MColorPopup();

	virtual minimax layoutprefs();
	virtual BRect layout(BRect rect);
	virtual void DivideSameAs(MDividable* other);
	virtual float LabelWidth();

	virtual void MessageReceived(BMessage* message);
	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);

	rgb_color Color() const;
	uint8 Red() const;
	uint8 Green() const;
	uint8 Blue() const;
	// The program's own changes: they tell an open picker and draw at once, but
	// notify no one. The caller holds the window's lock.
	void SetColor(rgb_color color);
	void SetRed(uint8 red);
	void SetGreen(uint8 green);
	void SetBlue(uint8 blue);
	void UpdateInternalState();

	void DrawRaisedFrame(BRect rect);

private:
	void OpenPicker(BPoint screenWhere, alignment align);
	void Notify(int32 value);

	rgb_color color;
	ColorWindow* picker;
	// Every call on the picker goes through this messenger, made with it (and left
	// empty when the picker closed before it could be made): the picker runs in its
	// own thread and may be gone already, with its picker-closed message still
	// queued here.
	BMessenger picker_messenger;
	const char* label;
	const char* picker_title;
	BHandler* target;
	BRect swatch_rect;
	BPoint drag_start;
	bool tracking;
	float label_width;
	float shared_label_width;
	font_height font_metrics;
};
