/*
 * Lets a BStringView take part in layout; each layoutprefs call measures the text afresh, so a new
 * font or text counts from then on.
 */
#include "MStringView.h"

#include "PreferredSize.h"

MStringView::MStringView(const char* text, alignment align, minimax prefs)
	: MView(),
	  BStringView(BRect(0, 0, 0, 0), NULL, text, B_FOLLOW_NONE, B_WILL_DRAW)
{
	mpm = prefs;
	SetAlignment(align);
}

MStringView::~MStringView() = default;

minimax MStringView::layoutprefs()
{
	ct_mpm = BPrivate::layout::prefs_from_preferred(this, mpm, true);
	return ct_mpm;
}

BRect MStringView::layout(BRect rect)
{
	PlaceView(rect);
	return rect;
}
