/*
 * Frames one child with a line, spacing and an optional text in the top edge. layoutprefs adds the
 * border's own pixels to what the child asks for, layout gives the child what remains inside, and
 * Draw strokes the line, then sets the text over it. All three use the same thickness and text
 * height helpers, so the room asked for and the drawing agree.
 */
#include "MBorder.h"

#include <algorithm>
#include <cmath>

namespace {

const float kTextIndent = 8;
// Room cleared on either side of the text, where the line stops.
const float kTextGap = 2;

// A one-pixel ring: bottom and right in dark, then top and left in light.
void stroke_ring(BView* view, BRect r, rgb_color light, rgb_color dark)
{
	// Light goes last, so the top right and bottom left corner pixels, which both colours cover,
	// end up light.
	view->SetHighColor(dark);
	view->StrokeLine(BPoint(r.left, r.bottom), BPoint(r.right, r.bottom));
	view->StrokeLine(BPoint(r.right, r.bottom), BPoint(r.right, r.top));
	view->SetHighColor(light);
	view->StrokeLine(BPoint(r.right, r.top), BPoint(r.left, r.top));
	view->StrokeLine(BPoint(r.left, r.top), BPoint(r.left, r.bottom));
}

}  // namespace

MBorder::MBorder(uint32 style, uint32 spacing, const char* text, MView* child)
	: MView(),
	  BView(BRect(0, 0, 0, 0), NULL, B_FOLLOW_NONE, B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE),
	  fStyle(style),
	  fSpacing((int32)spacing),
	  fHasText(text != NULL && text[0] != '\0'),
	  fText(text != NULL ? text : "")
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	SetLowColor(ViewColor());
	// A child that is no BView is not added, and Child() then finds none.
	if (BView* view = dynamic_cast<BView*>(child))
		AddChild(view);
}

MBorder::~MBorder() = default;

MView* MBorder::Child() const
{
	for (int32 i = 0; i < CountChildren(); i++) {
		if (MView* child = dynamic_cast<MView*>(ChildAt(i)))
			return child;
	}
	return NULL;
}

int32 MBorder::LineThickness() const
{
	switch (fStyle) {
		case M_RAISED_BORDER:
		case M_LOWERED_BORDER:
		case M_ETCHED_BORDER: return 2;
		case M_LINE_BORDER: return 1;
		default: return 0;
	}
}

int32 MBorder::TextHeight() const
{
	font_height height;
	GetFontHeight(&height);
	// Each part is rounded up by itself because Draw puts the baseline at the rounded ascent: 9.3
	// and 2.4 give 13, with the baseline at 10.
	return (int32)(std::ceil(height.ascent) + std::ceil(height.descent));
}

int32 MBorder::TopEdge() const
{
	return fHasText ? std::max(LineThickness(), TextHeight()) : LineThickness();
}

minimax MBorder::layoutprefs()
{
	MView* child = Child();
	minimax inner = child != NULL ? child->layoutprefs() : minimax(0, 0, 0, 0, 0);
	// With a two-pixel line, spacing 3 and text 14 high, across is 10 and down is 14 + 6 + 2 = 22.
	float across = 2 * (LineThickness() + fSpacing);
	float down = TopEdge() + 2 * fSpacing + LineThickness();

	ct_mpm.mini.Set(inner.mini.x + across, inner.mini.y + down);
	if (fHasText)
		ct_mpm.mini.x = std::max(ct_mpm.mini.x,
			std::ceil(StringWidth(fText.c_str())) + 2 * kTextIndent);
	// The text can push the minimum past the child's maximum, so the maximum is raised to match.
	ct_mpm.maxi.Set(std::max(inner.maxi.x + across, ct_mpm.mini.x),
		std::max(inner.maxi.y + down, ct_mpm.mini.y));
	ct_mpm.weight = inner.weight;
	return ct_mpm;
}

BRect MBorder::layout(BRect rect)
{
	PlaceView(rect);
	if (MView* child = Child()) {
		float side = LineThickness() + fSpacing;
		// Width() is one less than the pixel count, so it is the last column: 100 pixels and side
		// 5 put the child at 5 to 94.
		float width = std::lround(rect.Width());
		float height = std::lround(rect.Height());
		child->layout(BRect(side, TopEdge() + fSpacing, width - side, height - side));
	}
	return rect;
}

void MBorder::Draw(BRect)
{
	BRect r = Bounds();
	int32 thickness = LineThickness();
	if (fHasText)
		r.top = (TextHeight() - thickness) / 2;

	rgb_color color = ViewColor();
	switch (fStyle) {
		case M_RAISED_BORDER:
			stroke_ring(this, r, tint_color(color, B_LIGHTEN_MAX_TINT),
				tint_color(color, B_DARKEN_3_TINT));
			stroke_ring(this, r.InsetByCopy(1, 1), tint_color(color, B_LIGHTEN_2_TINT),
				tint_color(color, B_DARKEN_1_TINT));
			break;
		case M_LOWERED_BORDER:
			stroke_ring(this, r, tint_color(color, B_DARKEN_1_TINT),
				tint_color(color, B_LIGHTEN_MAX_TINT));
			stroke_ring(this, r.InsetByCopy(1, 1), tint_color(color, B_DARKEN_3_TINT),
				tint_color(color, B_LIGHTEN_2_TINT));
			break;
		case M_LINE_BORDER:
			SetHighColor(tint_color(color, B_DARKEN_4_TINT));
			StrokeRect(r);
			break;
		case M_ETCHED_BORDER: {
			rgb_color light = tint_color(color, B_LIGHTEN_MAX_TINT);
			rgb_color dark = tint_color(color, B_DARKEN_2_TINT);
			SetHighColor(light);
			StrokeRect(BRect(r.left + 1, r.top + 1, r.right, r.bottom));
			// Dark goes second and wins where the two rectangles cross.
			SetHighColor(dark);
			StrokeRect(BRect(r.left, r.top, r.right - 1, r.bottom - 1));
			break;
		}
		default: break;
	}

	if (fHasText) {
		font_height height;
		GetFontHeight(&height);
		float width = StringWidth(fText.c_str());
		SetLowColor(color);
		// Has to follow the strokes, as it clears the line behind the text: a text 30 wide clears
		// columns 6 to 39.
		FillRect(BRect(kTextIndent - kTextGap, 0, kTextIndent + width + kTextGap - 1,
					 TextHeight() - 1),
			B_SOLID_LOW);
		SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
		DrawString(fText.c_str(), BPoint(kTextIndent, std::ceil(height.ascent)));
	}
}
