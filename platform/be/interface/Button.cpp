/*
 * Turns mouse and key input into a control's invocation and keeps the window's default button in
 * step with the button's own flag. A press of the primary button starts tracking, movement
 * switches the value between on and off, and a release inside invokes. The value serves only to
 * draw the button pressed.
 */
#include <Button.h>

#include <Message.h>
#include <Window.h>

#include "Bevel.h"

#include <algorithm>
#include <cmath>

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags)
{}

BButton::~BButton() {}

void BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	if (fDefault)
		Window()->SetDefaultButton(this);
}

void BButton::DetachedFromWindow()
{
	// Done before the base class detaches the view, while the window can still be reached, so that
	// it keeps no pointer to a button that has left.
	if (Window()->DefaultButton() == this)
		Window()->SetDefaultButton(NULL);
	BControl::DetachedFromWindow();
}

void BButton::Draw(BRect)
{
	BRect bounds = Bounds();
	bool pressed = Value() == B_CONTROL_ON;
	BRect face = BPrivate::draw_button(this, bounds, pressed, IsDefault(), IsEnabled());

	font_height fh;
	GetFontHeight(&fh);
	const char* label = Label() != NULL ? Label() : "";
	float x = std::floor(bounds.left + (bounds.Width() + 1 - StringWidth(label)) / 2);
	float y = std::floor(
		bounds.top + (bounds.Height() + 1 - (fh.ascent + fh.descent)) / 2 + fh.ascent);
	if (IsFocus() && IsEnabled())
		BPrivate::draw_focus_ring(this, face.InsetByCopy(1, 1));
	SetHighColor(BPrivate::label_color(IsEnabled()));
	DrawString(label, BPoint(x, y));
}

void BButton::MouseDown(BPoint where)
{
	uint32 buttons = 0;
	BPoint location;
	GetMouse(&location, &buttons);
	if (!IsEnabled() || (buttons & B_PRIMARY_MOUSE_BUTTON) == 0)
		return;
	fTracking = true;
	// Pointer events keep coming while the button is held, so a release outside the view still
	// ends the tracking.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	SetValue(Bounds().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
}

void BButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (fTracking)
		SetValue(Bounds().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
}

void BButton::MouseUp(BPoint where)
{
	if (!fTracking)
		return;
	fTracking = false;
	SetValue(B_CONTROL_OFF);
	if (Bounds().Contains(where))
		Invoke();
}

void BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_ENTER || bytes[0] == B_SPACE) && IsEnabled()) {
		Invoke();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void BButton::MakeDefault(bool flag)
{
	bool changed = fDefault != flag;
	fDefault = flag;
	if (BWindow* window = Window()) {
		BButton* current = window->DefaultButton();
		if (flag && current != this) {
			// The window is told first. When the old default button is then switched off it no
			// longer finds itself registered, and so does not reset the window's default to NULL.
			window->SetDefaultButton(this);
			if (current != NULL)
				current->MakeDefault(false);
		} else if (!flag && current == this) {
			window->SetDefaultButton(NULL);
		}
	}
	if (changed)
		Invalidate();
}

bool BButton::IsDefault() const
{
	return fDefault;
}

void BButton::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	const char* label = Label() != NULL ? Label() : "";
	// A label 40.3 pixels wide needs 61 and gets 75; one of 60.2 gets 81.
	if (width != NULL)
		*width = std::max(std::ceil(StringWidth(label)) + 20, 75.0f);
	if (height != NULL)
		*height = std::ceil(fh.ascent + fh.descent + fh.leading) + 10;
}
