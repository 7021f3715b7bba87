#pragma once
// The views of BeDemo: pads that take clicks, keys and dropped colours, and a palette
// that colours can be dragged from.
#include <Control.h>
#include <View.h>

#include <string>

// A coloured pad: a click makes it lighter (secondary button: darker), a key typed while
// it has the focus shows on it, a dropped "RGBColor" becomes its colour.
class ColorPad : public BControl {
public:
	ColorPad(BRect frame, const char* name, rgb_color color);

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MessageReceived(BMessage* message) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;

private:
	rgb_color fColor;
	std::string fTyped;
	bool fDropHover = false;
};

// A row of colours; pressing on one and moving drags it away as an "RGBColor" message.
class Palette : public BView {
public:
	explicit Palette(BRect frame);

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseUp(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;

private:
	BRect CellFrame(int32 index) const;
	int32 CellAt(BPoint where) const;

	int32 fPressed = -1;
	BPoint fPressPoint;
};
