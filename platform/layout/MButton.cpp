/*
 * Fits a BButton into layout, its negative minimax fields filled in from the preferred size.
 */
#include "MButton.h"

#include "PreferredSize.h"

MButton::MButton(const char* label, BMessage* message, BHandler* target, minimax prefs)
	: MView(),
	  BButton(BRect(0, 0, 0, 0), label, label, message, B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE),
	  fTarget(target)
{
	mpm = prefs;
}

MButton::~MButton() = default;

minimax MButton::layoutprefs()
{
	ct_mpm = BPrivate::layout::prefs_from_preferred(this, mpm, false);
	return ct_mpm;
}

BRect MButton::layout(BRect rect)
{
	PlaceView(rect);
	return rect;
}

void MButton::AttachedToWindow()
{
	// The base class may choose a target here, so the given one is set after it.
	BButton::AttachedToWindow();
	if (fTarget != NULL)
		SetTarget(fTarget);
}
