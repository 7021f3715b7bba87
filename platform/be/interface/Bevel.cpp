/*
 * Draws the bevelled frames of buttons and sunken fields, and derives the colours they share from
 * the system palette. Frames are built from the outside in, one pixel ring at a time, and the two
 * frame functions return the rectangle left inside for the caller's content. Colours are looked up
 * on each call and nothing is kept between calls. The view's high colour is left changed, so
 * callers must set their own before drawing on.
 */
#include "Bevel.h"

#include <InterfaceDefs.h>
#include <View.h>

namespace BPrivate {

// The two colours share no pixel: the first takes the left and top edges with three corners, the
// second the rest with the bottom right corner.
void stroke_bevel(BView* view, BRect r, rgb_color topLeft, rgb_color bottomRight)
{
	view->SetHighColor(topLeft);
	view->StrokeLine(r.LeftBottom(), r.LeftTop());
	view->StrokeLine(BPoint(r.left + 1, r.top), r.RightTop());
	view->SetHighColor(bottomRight);
	view->StrokeLine(BPoint(r.right, r.top + 1), r.RightBottom());
	view->StrokeLine(BPoint(r.left + 1, r.bottom), BPoint(r.right - 1, r.bottom));
}

BRect draw_button(BView* view, BRect frame, bool pressed, bool isDefault, bool enabled)
{
	rgb_color panel = panel_color();
	rgb_color outline = tint_color(panel, enabled ? B_DARKEN_4_TINT : B_DARKEN_2_TINT);
	rgb_color face = tint_color(panel, B_LIGHTEN_1_TINT);
	rgb_color shine = tint_color(panel, B_LIGHTEN_MAX_TINT);
	rgb_color shade = tint_color(panel, B_DARKEN_2_TINT);
	rgb_color halfShade = tint_color(panel, B_DARKEN_1_TINT);
	if (pressed) {
		// A pressed button looks sunken because light and shade trade places. This is tested
		// first, so it also overrides the disabled look.
		face = tint_color(panel, B_DARKEN_1_TINT);
		shine = tint_color(panel, B_DARKEN_3_TINT);
		shade = tint_color(panel, B_LIGHTEN_1_TINT);
		halfShade = panel;
	} else if (!enabled) {
		face = tint_color(panel, B_LIGHTEN_2_TINT);
		// Takes the old halfShade, so it must come before the next line replaces it.
		shade = halfShade;
		halfShade = panel;
	}

	BRect r = frame;
	// The outline leaves its corner pixels to the background, which rounds the body.
	int32 rings = isDefault ? 2 : 1;
	view->SetHighColor(outline);
	for (int32 i = 0; i < rings; i++) {
		view->StrokeLine(BPoint(r.left + 1, r.top), BPoint(r.right - 1, r.top));
		view->StrokeLine(BPoint(r.left + 1, r.bottom), BPoint(r.right - 1, r.bottom));
		view->StrokeLine(BPoint(r.left, r.top + 1), BPoint(r.left, r.bottom - 1));
		view->StrokeLine(BPoint(r.right, r.top + 1), BPoint(r.right, r.bottom - 1));
		r.InsetBy(1, 1);
		if (i + 1 < rings) {
			// The corners of the inner ring are filled so the thick outline has no gaps.
			view->FillRect(BRect(r.LeftTop(), r.LeftTop()));
			view->FillRect(BRect(r.RightTop(), r.RightTop()));
			view->FillRect(BRect(r.LeftBottom(), r.LeftBottom()));
			view->FillRect(BRect(r.RightBottom(), r.RightBottom()));
		}
	}
	stroke_bevel(view, r, shine, shade);
	r.InsetBy(1, 1);
	stroke_bevel(view, r, pressed ? halfShade : face, halfShade);
	r.InsetBy(1, 1);
	view->SetHighColor(face);
	view->FillRect(r);
	// The face lies 3 pixels inside the frame, or 4 for a default button: 0, 0, 74, 23 becomes 3,
	// 3, 71, 20 or 4, 4, 70, 19.
	return r;
}

BRect draw_sunken_frame(BView* view, BRect frame, bool focused)
{
	rgb_color panel = panel_color();
	stroke_bevel(view, frame, tint_color(panel, B_DARKEN_1_TINT),
		tint_color(panel, B_LIGHTEN_MAX_TINT));
	frame.InsetBy(1, 1);
	// Both branches draw one ring, so the content does not move when the focus changes.
	if (focused) {
		draw_focus_ring(view, frame);
	} else {
		stroke_bevel(view, frame, tint_color(panel, B_DARKEN_4_TINT), panel);
	}
	frame.InsetBy(1, 1);
	return frame;
}

void draw_focus_ring(BView* view, BRect rect)
{
	view->SetHighColor(keyboard_navigation_color());
	view->StrokeRect(rect);
}

rgb_color panel_color()
{
	return ui_color(B_PANEL_BACKGROUND_COLOR);
}

rgb_color label_color(bool enabled)
{
	rgb_color text = ui_color(B_CONTROL_TEXT_COLOR);
	// Disabled labels sit between the text and the panel.
	if (!enabled)
		return tint_color(panel_color(), B_DISABLED_LABEL_TINT);
	return text;
}

rgb_color selection_color()
{
	return tint_color(ui_color(B_DOCUMENT_BACKGROUND_COLOR), B_HIGHLIGHT_BACKGROUND_TINT);
}

}  // namespace BPrivate
