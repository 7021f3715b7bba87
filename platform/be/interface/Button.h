#pragma once
#include <Control.h>

// A push button: a bevelled grey body with the label centred. It shows pressed while the
// primary button is held inside it and invokes when released inside; Enter or Space invoke it
// when it has the focus. The window's default button is drawn with a thicker outline and
// takes Enter from the whole window.
class B_EXPORT BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BButton();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void MouseUp(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);

	// Makes this the window's default button, or stops it being one. Before the button is
	// attached the wish is kept and takes effect in AttachedToWindow.
	virtual void MakeDefault(bool flag);
	bool IsDefault() const;

	// Width: the label's width plus 20 pixels of padding, at least 75 pixels.
	// Height: the font's ascent, descent and leading, rounded up, plus 10 pixels.
	virtual void GetPreferredSize(float* width, float* height);

private:
	bool fTracking = false;
	bool fDefault = false;
};
