#pragma once
// The Be window decorator: a tab with the title on top, a close box at its left, a zoom
// box at its right, a bevelled border around the content and a resize corner, in the six
// decorator colours. Geometry, drawing and hit testing of one window, in screen coordinates.
#include <Rect.h>
#include <Region.h>
#include <Window.h>

#include "DecoratorColors.h"
#include "Host.h"

#include <string>

namespace BPrivate {

class Painter;

enum class DecorPart { NONE, CONTENT, TAB, CLOSE_BOX, ZOOM_BOX, BORDER };

struct DecorLayout {
	BRect content;  // the window's frame
	BRect body;  // content and border
	BRect tab;  // invalid without a tab
	BRect closeBox;  // invalid without one
	BRect zoomBox;  // invalid without one
	BPoint titleOrigin;  // baseline start of the title
	float border = 0;
	bool resizable = false;

	BRect Bounds() const { return tab.IsValid() ? body | tab : body; }
	BRegion Shape() const;
	// The shape less the content: what the decorator colours paint.
	BRegion Decorations() const;
};

class Decorator {
public:
	static constexpr float kBorderWidth = 5;
	static constexpr float kCornerSize = 18;

	static DecorLayout Layout(BRect content, const std::string& title, window_look look,
		uint32 flags);
	// Draws border and tab; the caller sets the painter's clip.
	static void Draw(Painter& painter, const DecorLayout& layout, const std::string& title,
		const DecoratorColors& colors, bool active);
	// The part under point; for the border, the edges that a drag there moves.
	static DecorPart HitTest(const DecorLayout& layout, BPoint point, uint32* edges);
	static float TabHeight();
	// The part of the tab a user must be able to reach: its left end as far as a close box
	// goes, which holds the close box and plain tab to drag by; invalid without a tab.
	static BRect Grip(const DecorLayout& layout);

private:
	// The tab's boxes: square, the tab's height less 8, the close box this far in.
	static constexpr float kBoxInset = 6;
	static float BoxSize();
};

}  // namespace BPrivate
