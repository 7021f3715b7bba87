/*
 * Implements the swatch as a control that draws its colour, turns mouse and keyboard input into a
 * drag or a picker, and trades messages with that picker. Colours from a drop or from the picker
 * arrive in MessageReceived(), which stores them, notifies the target and redraws; the setters
 * store, pass the colour to an open picker and redraw without notifying. The picker pointer mainly
 * records that one was opened, and it is cleared when the closing message arrives.
 */
#include "MColorPopup.h"

#include <InterfaceDefs.h>
#include <MDividable.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

#include "ColorMessage.h"
#include "ColorWindow.h"

namespace {

const float kDragThreshold = 2;

}  // namespace

MColorPopup::MColorPopup(const char* label, rgb_color color, BMessage* message, BHandler* target,
	const char* pickerTitle)
	: MView(),
	  BControl(BRect(0, 0, 10, 10), NULL, label, message, B_FOLLOW_NONE,
		  B_WILL_DRAW | B_NAVIGABLE | B_FULL_UPDATE_ON_RESIZE),
	  color(color),
	  picker(NULL),
	  label(label),
	  picker_title(pickerTitle),
	  target(target),
	  swatch_rect(0, 0, -1, -1),
	  tracking(false),
	  label_width(0),
	  shared_label_width(0),
	  font_metrics()
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}

MColorPopup::~MColorPopup()
{
	// Not waited for: the picker's closing message then finds no one.
	if (picker != NULL)
		picker_messenger.SendMessage(B_QUIT_REQUESTED);
}

// The label's width is measured here, so LabelWidth() has nothing of its own to report before this
// has run. A label 50 wide asks for 16 + 50 + 4 = 70; an ascent of 9.3 and a descent of 2.4 round
// up to 13, so the height stays at 14.
minimax MColorPopup::layoutprefs()
{
	GetFontHeight(&font_metrics);
	float minWidth = 16, minHeight = 14;
	if (label != NULL) {
		label_width = StringWidth(label);
		minWidth = 16 + label_width + 4;
		minHeight = std::max(minHeight,
			std::ceil(font_metrics.ascent) + std::ceil(font_metrics.descent));
	}
	mpm.mini = BPoint(minWidth, minHeight);
	mpm.maxi = BPoint(100000, 100000);
	ct_mpm = mpm;
	return ct_mpm;
}

BRect MColorPopup::layout(BRect rect)
{
	ResizeTo(rect.Width(), rect.Height());
	MoveTo(rect.left, rect.top);
	// Taken from the bounds after resizing. The inset of 4 equals the 1 + 1 + 2 that Draw()
	// applies, so this is exactly the coloured area.
	swatch_rect = Bounds().InsetByCopy(4, 4);
	return rect;
}

void MColorPopup::DivideSameAs(MDividable* other)
{
	// Copies the width as it is now; a later change in the other view is not followed.
	shared_label_width = other->LabelWidth();
}

float MColorPopup::LabelWidth()
{
	// Zero stands for "no width shared".
	return shared_label_width != 0 ? shared_label_width : label_width;
}

void MColorPopup::MessageReceived(BMessage* message)
{
	rgb_color dropped;
	// A drop also goes on to the switch below; one started by MouseMoved() has code 0 and ends up
	// in BView.
	if (message->WasDropped() && find_rgb_color(message, &dropped)) {
		color = dropped;
		if (Target() != NULL)
			Notify(color_value(color));
		Draw(Bounds());
	}

	switch (message->what) {
		case kPickerClosedMessage:
			// The window is going or gone, so the pointer is dropped without being used. Until
			// this happens OpenPicker() will not create another picker.
			picker = NULL;
			picker_messenger = BMessenger();
			break;
		case kSetColorMessage: {
			int32 value;
			if (message->FindInt32("be:value", &value) != B_OK)
				break;
			// Must come before Notify(), which sends the stored colour along with the value.
			set_from_color_value(&color, value);
			if (Target() != NULL)
				Notify(value);
			Draw(Bounds());
			break;
		}
		default: BView::MessageReceived(message); break;
	}
}

void MColorPopup::AttachedToWindow()
{
	SetTarget(target, NULL);
	if (Target() == NULL)
		SetTarget(Window(), NULL);
	SetEventMask(EventMask() & ~(uint32)B_POINTER_EVENTS, 0);
}

void MColorPopup::Draw(BRect)
{
	BRect r = Bounds().InsetByCopy(1, 1);
	// Without the focus the ring is drawn in the background colour, which wipes out the one left
	// from when the swatch had it.
	SetHighColor(IsFocus() ? keyboard_navigation_color() : ViewColor());
	StrokeRect(r, B_SOLID_HIGH);
	r.InsetBy(1, 1);
	DrawRaisedFrame(r);
	r.InsetBy(2, 2);
	SetHighColor(color);
	FillRect(r, B_SOLID_HIGH);
}

// Draws two nested one-pixel rectangles, dark along the bottom and right, light along the top and
// left. Each is one pen walk from the left-bottom corner round and back, every line starting where
// the last one ended, so the strokes must keep their order.
void MColorPopup::DrawRaisedFrame(BRect r)
{
	SetHighColor(96, 96, 96, 255);
	MovePenTo(r.left, r.bottom);
	StrokeLine(BPoint(r.right, r.bottom), B_SOLID_HIGH);
	StrokeLine(BPoint(r.right, r.top), B_SOLID_HIGH);
	SetHighColor(220, 220, 220, 255);
	StrokeLine(BPoint(r.left, r.top), B_SOLID_HIGH);
	StrokeLine(BPoint(r.left, r.bottom), B_SOLID_HIGH);

	r.InsetBy(1, 1);
	SetHighColor(184, 184, 184, 255);
	MovePenTo(r.left, r.bottom);
	StrokeLine(BPoint(r.right, r.bottom), B_SOLID_HIGH);
	StrokeLine(BPoint(r.right, r.top), B_SOLID_HIGH);
	SetHighColor(255, 255, 255, 255);
	StrokeLine(BPoint(r.left, r.top), B_SOLID_HIGH);
	StrokeLine(BPoint(r.left, r.bottom), B_SOLID_HIGH);
}

void MColorPopup::MouseDown(BPoint where)
{
	BPoint location;
	uint32 buttons = 0;
	GetMouse(&location, &buttons, true);
	if (swatch_rect.Contains(where)
		&& (buttons & (B_SECONDARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON))) {
		// Opens on the press itself and returns before tracking is set, so the release does not
		// ask for the picker again.
		OpenPicker(ConvertToScreen(Bounds().RightTop()), B_ALIGN_RIGHT);
		return;
	}
	// Still undecided: a release opens the picker, while moving beyond the threshold starts a
	// drag.
	tracking = true;
	drag_start = where;
}

void MColorPopup::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!tracking)
		return;
	float dx = where.x - drag_start.x, dy = where.y - drag_start.y;
	// Each axis is tested by itself: a move of (2, 2) is still a click, one of (3, 0) is a drag.
	if (std::fabs(dx) <= kDragThreshold && std::fabs(dy) <= kDragThreshold)
		return;
	BMessage drag((uint32)0);
	add_rgb_color(&drag, color);
	DragMessage(&drag, swatch_rect, NULL);
	// Ends the press as a click, so that the release does not open the picker and further moves do
	// not start a second drag.
	tracking = false;
}

void MColorPopup::MouseUp(BPoint)
{
	if (tracking)
		OpenPicker(ConvertToScreen(Bounds().RightTop()), B_ALIGN_RIGHT);
	tracking = false;
}

void MColorPopup::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes > 0 && (bytes[0] == B_ENTER || bytes[0] == B_SPACE)) {
		BPoint where;
		uint32 buttons;
		GetMouse(&where, &buttons, false);
		// From the keyboard the picker is centred on the mouse pointer, wherever that is, not
		// placed beside the swatch.
		OpenPicker(ConvertToScreen(where), B_ALIGN_CENTER);
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

rgb_color MColorPopup::Color() const
{
	return color;
}

uint8 MColorPopup::Red() const
{
	return color.red;
}

uint8 MColorPopup::Green() const
{
	return color.green;
}

uint8 MColorPopup::Blue() const
{
	return color.blue;
}

void MColorPopup::SetColor(rgb_color newColor)
{
	color = newColor;
	UpdateInternalState();
}

void MColorPopup::SetRed(uint8 red)
{
	color.red = red;
	UpdateInternalState();
}

void MColorPopup::SetGreen(uint8 green)
{
	color.green = green;
	UpdateInternalState();
}

void MColorPopup::SetBlue(uint8 blue)
{
	color.blue = blue;
	UpdateInternalState();
}

void MColorPopup::UpdateInternalState()
{
	if (picker != NULL) {
		BMessage update(kSetColorMessage);
		add_rgb_color(&update, color);
		picker_messenger.SendMessage(&update);
	}
	Draw(Bounds());
}

void MColorPopup::OpenPicker(BPoint screenWhere, alignment align)
{
	if (picker == NULL) {
		picker = new ColorWindow(screenWhere, align, color, this, picker_title);
		// The picker runs from its constructor on, and a close it has handled already
		// has deleted it. So its lock is taken through a messenger made from its address
		// alone, which fails without touching a picker that is gone (a call on the
		// pointer would read it); the messenger then stays empty, and the closing message
		// on its way here clears the pointer.
		if (BMessenger(NULL, picker).LockTarget()) {
			picker_messenger = BMessenger(picker);
			picker->Unlock();
		}
		return;
	}
	// A picker that failed to lock has quit; its closing message, on its way
	// here, clears the pointer, and the next request opens a new one.
	if (picker_messenger.LockTarget()) {
		// The lock taken above keeps the picker from being deleted between these two calls.
		picker->Activate(true);
		picker->Unlock();
	}
}

// The colour must be stored before the call, since "be:value" comes from the argument but
// "RGBColor" from the member. Red 255, green 203 and blue 0 travel as 0xFFCB0000 in the first; the
// second carries the alpha too.
void MColorPopup::Notify(int32 value)
{
	// Works on a copy, so the fields added below do not pile up in the model message from one
	// notification to the next.
	BMessage notification(Message() != NULL ? *Message() : BMessage((uint32)0));
	notification.AddInt64("when", system_time());
	notification.AddPointer("source", this);
	notification.AddInt32("be:value", value);
	add_rgb_color(&notification, color);
	notification.AddMessenger("be:sender", Messenger());
	BControl::Invoke(&notification);
}
