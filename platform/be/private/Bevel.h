#pragma once
// The Be look of the bevelled controls, in one place: raised button bodies, sunken frames
// around fields, lists and ramps, and the focus mark. Each call draws with the view's own
// drawing calls and leaves the view's high colour changed.
#include <GraphicsDefs.h>
#include <Rect.h>

class BView;

namespace BPrivate {

// One-pixel ring: top and left edges in one colour, bottom and right in the other.
void stroke_bevel(BView* view, BRect rect, rgb_color topLeft, rgb_color bottomRight);

// A raised button body filling frame: a dark outline with cut corners (two pixels wide for
// the default button), a light top-left and a shaded bottom-right edge around a light face.
// Pressed swaps the edges and darkens the face; disabled pales it all. Returns the face.
BRect draw_button(BView* view, BRect frame, bool pressed, bool isDefault, bool enabled);

// A two-pixel sunken frame as the Be text field and list have it: shade above and left,
// shine below and right. Focused turns the inner ring into the navigation colour.
// Returns the rect inside the frame.
BRect draw_sunken_frame(BView* view, BRect frame, bool focused = false);

// The focus mark: a one-pixel ring in keyboard_navigation_color().
void draw_focus_ring(BView* view, BRect rect);

// Colours shared by the controls.
rgb_color panel_color();
rgb_color label_color(bool enabled);
rgb_color selection_color();

}  // namespace BPrivate
