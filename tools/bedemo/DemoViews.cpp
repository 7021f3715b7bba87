/*
 * Implements two views that pass colours by drag and drop. Palette notes the pressed cell, and
 * once the mouse has moved far enough sends its colour as the raw bytes of an rgb_color named
 * "RGBColor". ColorPad looks for that name and type, marks itself while such a drag is over it and
 * takes the colour on the drop. Its input handlers only change state and invalidate; Draw does the
 * painting.
 */
#include "DemoViews.h"

#include <Message.h>
#include <Window.h>

#include <cmath>
#include <cstring>

namespace {

const rgb_color kPalette[] = {
	{255, 203, 0, 255},
	{200, 40, 40, 255},
	{40, 150, 60, 255},
	{40, 80, 200, 255},
	{150, 60, 170, 255},
	{20, 20, 20, 255},
	{250, 250, 250, 255},
};
constexpr int32 kPaletteSize = sizeof(kPalette) / sizeof(kPalette[0]);

// The one-point StrokeLine calls go on from where the pen stopped, so the order of the four lines
// matters.
void DrawBevel(BView* view, BRect r)
{
	view->SetHighColor(make_color(255, 255, 255));
	view->StrokeLine(r.LeftBottom(), r.LeftTop());
	view->StrokeLine(r.RightTop());
	view->SetHighColor(make_color(96, 96, 96));
	view->StrokeLine(r.RightBottom());
	view->StrokeLine(r.LeftBottom());
}

}  // namespace

ColorPad::ColorPad(BRect frame, const char* name, rgb_color color)
	: BControl(frame, name, name, NULL, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE),
	  fColor(color)
{}

void ColorPad::Draw(BRect)
{
	BRect bounds = Bounds();
	// Without the focus the frame is stroked in the view colour, which hides the focus mark.
	SetHighColor(IsFocus() ? keyboard_navigation_color() : ViewColor());
	StrokeRect(bounds);
	BRect inner = bounds.InsetByCopy(2, 2);
	DrawBevel(this, inner);
	inner.InsetBy(1, 1);
	SetHighColor(fColor);
	FillRect(inner);
	if (fDropHover) {
		SetHighColor(make_color(0, 0, 0));
		StrokeRect(inner.InsetByCopy(3, 3), B_MIXED_COLORS);
	}
	// The weights add up to 10, so the range is 0 to 2550 and 1280 is about the middle: 255, 203,
	// 0 gives 1983 and black text, 40, 80, 200 gives 800 and white.
	int32 brightness = fColor.red * 3 + fColor.green * 6 + fColor.blue;
	SetHighColor(brightness > 1280 ? make_color(0, 0, 0) : make_color(255, 255, 255));
	SetLowColor(fColor);
	DrawString(Label(), BPoint(inner.left + 6, inner.top + 16));
	if (!fTyped.empty())
		DrawString(fTyped.c_str(), BPoint(inner.left + 6, inner.bottom - 8));
}

void ColorPad::MouseDown(BPoint)
{
	uint32 buttons = 0;
	BPoint where;
	GetMouse(&where, &buttons);
	fColor = tint_color(fColor,
		(buttons & B_SECONDARY_MOUSE_BUTTON) ? B_DARKEN_1_TINT : B_LIGHTEN_1_TINT);
	MakeFocus(true);
	Invalidate();
}

void ColorPad::KeyDown(const char* bytes, int32 numBytes)
{
	if (bytes[0] == B_BACKSPACE) {
		if (!fTyped.empty())
			fTyped.pop_back();
	} else if ((uint8)bytes[0] >= 0x20) {
		fTyped.append(bytes, numBytes);
		if (fTyped.size() > 12)
			fTyped.erase(0, fTyped.size() - 12);
	} else {
		// Control characters such as Tab go to BControl, which keeps keyboard navigation working.
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	Invalidate();
}

void ColorPad::MessageReceived(BMessage* message)
{
	const void* data;
	ssize_t size;
	// The size is checked first because the memcpy below reads a whole rgb_color.
	if (message->WasDropped()
		&& message->FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) == B_OK
		&& size >= (ssize_t)sizeof(rgb_color)) {
		memcpy(&fColor, data, sizeof(rgb_color));
		fDropHover = false;
		Invalidate();
		return;
	}
	BControl::MessageReceived(message);
}

void ColorPad::MouseMoved(BPoint, uint32 transit, const BMessage* dragMessage)
{
	bool hover = dragMessage != NULL && dragMessage->HasData("RGBColor", B_RGB_COLOR_TYPE)
		&& (transit == B_ENTERED_VIEW || transit == B_INSIDE_VIEW);
	// Redraws only when the state flips, not on each mouse movement.
	if (hover != fDropHover) {
		fDropHover = hover;
		Invalidate();
	}
}

Palette::Palette(BRect frame)
	: BView(frame, "palette", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW)
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}

BRect Palette::CellFrame(int32 index) const
{
	float size = 32;
	// A BRect includes both its edges, hence the - 1: cell 1 spans 50 to 81, with 8 pixels between
	// cells.
	return BRect(10 + index * (size + 8), 10, 10 + index * (size + 8) + size - 1, 10 + size - 1);
}

int32 Palette::CellAt(BPoint where) const
{
	for (int32 i = 0; i < kPaletteSize; i++) {
		if (CellFrame(i).Contains(where))
			return i;
	}
	// In a gap or outside the row; as fPressed, this keeps MouseMoved from starting a drag.
	return -1;
}

void Palette::Draw(BRect)
{
	for (int32 i = 0; i < kPaletteSize; i++) {
		BRect cell = CellFrame(i);
		DrawBevel(this, cell);
		SetHighColor(kPalette[i]);
		FillRect(cell.InsetByCopy(1, 1));
	}
	SetHighColor(make_color(0, 0, 0));
	SetLowColor(ViewColor());
	DrawString("Drag a colour onto a pad in Demo One.", BPoint(10, 62));
}

void Palette::MouseDown(BPoint where)
{
	fPressed = CellAt(where);
	fPressPoint = where;
}

void Palette::MouseUp(BPoint)
{
	fPressed = -1;
}

void Palette::MouseMoved(BPoint where, uint32, const BMessage*)
{
	// Up to 2 pixels on both axes still count as a click: a move by (2, 2) does nothing, one by
	// (3, 0) starts the drag.
	if (fPressed < 0
		|| (std::fabs(where.x - fPressPoint.x) <= 2 && std::fabs(where.y - fPressPoint.y) <= 2))
		return;
	BMessage drag(B_SIMPLE_DATA);
	drag.AddData("RGBColor", B_RGB_COLOR_TYPE, &kPalette[fPressed], sizeof(rgb_color));
	DragMessage(&drag, CellFrame(fPressed));
	// Disarmed, so that further movement cannot start a second drag from the same press.
	fPressed = -1;
}
