/*
 * Works out where a window's border, tab and boxes lie, paints them and tells which part a point
 * hits. Layout turns the content rectangle, title, look and flags into a DecorLayout; Draw,
 * HitTest and Grip take their rectangles from it, so what is painted and what responds agree. A
 * change to any of those inputs needs a new Layout. Rectangles include their last pixel, which is
 * where the many - 1 terms come from.
 */
#include "Decorator.h"

#include <InterfaceDefs.h>

#include "Painter.h"
#include "Typeface.h"

#include <algorithm>
#include <cmath>

namespace BPrivate {

namespace {

// Titles are drawn in the screen's bold font.
const Typeface& TitleFace()
{
	// Made on the first call and then shared, so the title is measured and drawn with the same
	// face.
	static const Typeface face = Typeface::For(kBoldFont);
	return face;
}

bool HasTab(window_look look)
{
	return look == B_TITLED_WINDOW_LOOK || look == B_DOCUMENT_WINDOW_LOOK
		|| look == B_FLOATING_WINDOW_LOOK;
}

float BorderFor(window_look look)
{
	switch (look) {
		case B_NO_BORDER_WINDOW_LOOK: return 0;
		case B_BORDERED_WINDOW_LOOK: return 1;
		default: return Decorator::kBorderWidth;
	}
}

// A one-pixel ring: top and left in one colour, bottom and right in another.
void Bevel(Painter& painter, BRect r, rgb_color topLeft, rgb_color bottomRight)
{
	painter.SetHighColor(topLeft);
	// The four lines share no pixel: the left one owns both left corners, the top one the right
	// top corner and the right one the right bottom corner.
	painter.StrokeLine(r.LeftBottom(), r.LeftTop());
	painter.StrokeLine(BPoint(r.left + 1, r.top), r.RightTop());
	painter.SetHighColor(bottomRight);
	painter.StrokeLine(BPoint(r.right, r.top + 1), r.RightBottom());
	painter.StrokeLine(BPoint(r.left + 1, r.bottom), BPoint(r.right - 1, r.bottom));
}

void DrawBox(Painter& painter, BRect box, rgb_color tab)
{
	painter.SetHighColor(tint_color(tab, B_LIGHTEN_1_TINT));
	painter.FillRect(box.InsetByCopy(1, 1));
	Bevel(painter, box, tint_color(tab, B_DARKEN_2_TINT), tint_color(tab, B_DARKEN_4_TINT));
	Bevel(painter, box.InsetByCopy(1, 1), tint_color(tab, B_LIGHTEN_MAX_TINT),
		tint_color(tab, B_DARKEN_1_TINT));
}

}  // namespace

BRegion DecorLayout::Shape() const
{
	// A region, not a rectangle: beside a tab narrower than the body, what lies behind the window
	// stays visible.
	BRegion shape(body);
	if (tab.IsValid())
		shape.Include(tab);
	return shape;
}

BRegion DecorLayout::Decorations() const
{
	BRegion decorations = Shape();
	decorations.Exclude(content);
	return decorations;
}

float Decorator::TabHeight()
{
	FontMetrics height = TitleFace().Metrics();
	// Each part is rounded up by itself, and 4 pixels go above and 4 below: ascent 11.2 and
	// descent 2.9 give 12 + 3 + 8 = 23, and so boxes of 15.
	return std::ceil(height.ascent) + std::ceil(height.descent) + 8;
}

float Decorator::BoxSize()
{
	return TabHeight() - 8;
}

BRect Decorator::Grip(const DecorLayout& layout)
{
	if (!layout.tab.IsValid())
		return BRect();
	// Where the close box is, or would be.
	BRect grip = layout.tab;
	// With boxes of 15 this keeps 6 + 15 = 21 columns, or the whole tab if that is narrower.
	grip.right = std::min(grip.right, grip.left + kBoxInset + BoxSize() - 1);
	return grip;
}

DecorLayout Decorator::Layout(BRect content, const std::string& title, window_look look,
	uint32 flags)
{
	DecorLayout layout;
	layout.content = content;
	layout.border = BorderFor(look);
	layout.body = content.InsetByCopy(-layout.border, -layout.border);
	// Needs the full border. Blocking both directions one by one counts as not resizable; blocking
	// a single one does not.
	layout.resizable = layout.border == kBorderWidth && (flags & B_NOT_RESIZABLE) == 0
		&& (flags & (B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE))
			!= (B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE);
	// The tab and box rectangles are still default BRects, which are invalid; the other methods
	// test for that.
	if (!HasTab(look))
		return layout;

	float height = TabHeight();
	float box = BoxSize();
	float titleWidth = std::ceil(TitleFace().StringWidth(title.c_str()));
	bool closable = (flags & B_NOT_CLOSABLE) == 0;
	bool zoomable = (flags & B_NOT_ZOOMABLE) == 0;
	// With boxes of 15 and a title 60 wide, both boxes make 8 + 22 + 60 + 8 + 22 = 120 columns.
	// The next line limits that to the body's width, and Draw then cuts the title.
	float width = 8 + (closable ? box + 7 : 0) + titleWidth + 8 + (zoomable ? box + 7 : 0);
	width = std::min(width, layout.body.Width() + 1);

	layout.tab = BRect(layout.body.left, layout.body.top - height, layout.body.left + width - 1,
		layout.body.top - 1);
	float boxTop = layout.tab.top + 4;
	float x = layout.tab.left + kBoxInset;
	if (closable) {
		layout.closeBox = BRect(x, boxTop, x + box - 1, boxTop + box - 1);
		x = layout.closeBox.right + 8;
	} else {
		x = layout.tab.left + 8;
	}
	if (zoomable) {
		float right = layout.tab.right - 6;
		layout.zoomBox = BRect(right - box + 1, boxTop, right, boxTop + box - 1);
	}
	FontMetrics fh = TitleFace().Metrics();
	// Centres the line of text in the tab: height 23, ascent 12 and descent 3 put the baseline (23
	// + 12 - 3) / 2 = 16 below the tab's top.
	float baseline = std::floor(
		layout.tab.top + (height + std::ceil(fh.ascent) - std::ceil(fh.descent)) / 2);
	layout.titleOrigin = BPoint(x, baseline);
	return layout;
}

void Decorator::Draw(Painter& painter, const DecorLayout& layout, const std::string& title,
	const DecoratorColors& colors, bool active)
{
	rgb_color border = active ? colors.active_border : colors.inactive_border;
	rgb_color tab = active ? colors.active_tab : colors.inactive_border;
	rgb_color text = active ? colors.active_title : colors.inactive_title;
	painter.SetDrawingMode(B_OP_COPY);
	painter.SetPenSize(1);

	BRect body = layout.body;
	if (layout.border > 0) {
		painter.SetHighColor(colors.frame);
		painter.StrokeRect(body);
	}
	if (layout.border >= kBorderWidth) {
		// Rings 2 and 3 keep the plain border colour, between a raised outer bevel and a
		// sunken inner one.
		painter.SetHighColor(border);
		painter.StrokeRect(body.InsetByCopy(2, 2));
		painter.StrokeRect(body.InsetByCopy(3, 3));
		Bevel(painter, body.InsetByCopy(1, 1), tint_color(border, B_LIGHTEN_2_TINT),
			tint_color(border, B_DARKEN_2_TINT));
		Bevel(painter, body.InsetByCopy(4, 4), tint_color(border, B_DARKEN_2_TINT),
			tint_color(border, B_LIGHTEN_2_TINT));
		if (layout.resizable) {
			// Notches across the bottom and right border mark the resize corner.
			painter.SetHighColor(colors.frame);
			// The same distance from the corner at which HitTest starts to report two edges, so
			// the notches show where a drag moves both.
			float cx = body.right - kCornerSize, cy = body.bottom - kCornerSize;
			painter.StrokeLine(BPoint(cx, body.bottom - 4), BPoint(cx, body.bottom));
			painter.StrokeLine(BPoint(body.right - 4, cy), BPoint(body.right, cy));
		}
	}

	if (!layout.tab.IsValid())
		return;
	BRect t = layout.tab;
	painter.SetHighColor(tab);
	// Filled down to its last row and given no line there: the body's frame runs along the next
	// row and closes the tab.
	painter.FillRect(BRect(t.left + 1, t.top + 1, t.right - 1, t.bottom));
	painter.SetHighColor(colors.frame);
	painter.StrokeLine(t.LeftBottom(), t.LeftTop());
	painter.StrokeLine(t.LeftTop(), t.RightTop());
	painter.StrokeLine(t.RightTop(), t.RightBottom());
	painter.SetHighColor(tint_color(tab, B_LIGHTEN_2_TINT));
	painter.StrokeLine(BPoint(t.left + 1, t.bottom), BPoint(t.left + 1, t.top + 1));
	painter.StrokeLine(BPoint(t.left + 2, t.top + 1), BPoint(t.right - 1, t.top + 1));
	painter.SetHighColor(tint_color(tab, B_DARKEN_2_TINT));
	painter.StrokeLine(BPoint(t.right - 1, t.top + 2), BPoint(t.right - 1, t.bottom));

	if (layout.closeBox.IsValid())
		DrawBox(painter, layout.closeBox, tab);
	if (layout.zoomBox.IsValid()) {
		BRect z = layout.zoomBox;
		// Two overlapping squares: a box of 15 has Width() 14, so half is 8 and each square covers
		// 9 columns. The upper left one is drawn last and lies on top.
		float half = std::floor(z.Width() * 0.6f);
		DrawBox(painter, BRect(z.right - half, z.bottom - half, z.right, z.bottom), tab);
		DrawBox(painter, BRect(z.left, z.top, z.left + half, z.top + half), tab);
	}

	float titleRight = (layout.zoomBox.IsValid() ? layout.zoomBox.left : t.right) - 4;
	// The title must stay out of the zoom box and inside the caller's clip, so the two areas are
	// intersected. The clip counts in target pixels, hence the shift by the origin, and the
	// caller's clip is put back at the end.
	BRegion clip(painter.Clipping());
	BRect titleArea(layout.titleOrigin.x, t.top + 2, titleRight, t.bottom);
	titleArea.OffsetBy(painter.Origin());
	BRegion area(titleArea);
	area.IntersectWith(&clip);
	painter.SetClipping(area);
	painter.SetHighColor(text);
	painter.DrawString(title.c_str(), layout.titleOrigin, TitleFace());
	painter.SetClipping(clip);
}

DecorPart Decorator::HitTest(const DecorLayout& layout, BPoint p, uint32* edges)
{
	*edges = 0;
	if (layout.content.Contains(p))
		return DecorPart::CONTENT;
	if (layout.tab.IsValid() && layout.tab.Contains(p)) {
		// Both boxes respond 2 pixels beyond their drawn edge, though only within the tab.
		if (layout.closeBox.IsValid() && layout.closeBox.InsetByCopy(-2, -2).Contains(p))
			return DecorPart::CLOSE_BOX;
		if (layout.zoomBox.IsValid() && layout.zoomBox.InsetByCopy(-2, -2).Contains(p))
			return DecorPart::ZOOM_BOX;
		return DecorPart::TAB;
	}
	if (!layout.body.Contains(p))
		return DecorPart::NONE;
	// The point is in the body but not in the content, so at least one of the next four tests
	// holds.
	BRect b = layout.body;
	BRect c = layout.content;
	if (p.x < c.left)
		*edges |= EDGE_LEFT;
	if (p.x > c.right)
		*edges |= EDGE_RIGHT;
	if (p.y < c.top)
		*edges |= EDGE_TOP;
	if (p.y > c.bottom)
		*edges |= EDGE_BOTTOM;
	// Near a corner the border takes both of its edges.
	if (p.x <= b.left + kCornerSize)
		*edges |= (*edges & (EDGE_TOP | EDGE_BOTTOM)) ? EDGE_LEFT : 0;
	// With a corner size of 18, a point on the bottom border 10 pixels from the right edge gains
	// EDGE_RIGHT here; one 30 pixels away keeps EDGE_BOTTOM alone.
	if (p.x >= b.right - kCornerSize)
		*edges |= (*edges & (EDGE_TOP | EDGE_BOTTOM)) ? EDGE_RIGHT : 0;
	if (p.y <= b.top + kCornerSize)
		*edges |= (*edges & (EDGE_LEFT | EDGE_RIGHT)) ? EDGE_TOP : 0;
	if (p.y >= b.bottom - kCornerSize)
		*edges |= (*edges & (EDGE_LEFT | EDGE_RIGHT)) ? EDGE_BOTTOM : 0;
	// The edges are reported whatever layout.resizable says, and for the 1 pixel border too.
	return DecorPart::BORDER;
}

}  // namespace BPrivate
