#pragma once
#include <Font.h>
#include <GraphicsDefs.h>
#include <Rect.h>

#include "Minimax.h"

// The base of every layout view. A layout view is also a BView (its other base);
// a group asks each child for its preferences with layoutprefs(), then gives it
// its rectangle, in the parent's coordinates, with layout().
class B_EXPORT MView {
public:
	MView();
	virtual ~MView();

	// Computes the view's preferences, stores them in ct_mpm and returns them.
	virtual minimax layoutprefs() = 0;
	// Moves and resizes the view to rect and lays out what is inside; returns
	// the rectangle taken.
	virtual BRect layout(BRect rect) = 0;

	// The view takes font[0], the plain font (every view of this library draws in
	// it), and passes the array on to the layout views inside it. Lay the window
	// out again afterwards: the minima follow the font.
	virtual void reloadfont(BFont* font[]);
	// The view takes color as its view and low colour and redraws; unless first
	// is set (only the first view, the one called) the colour goes on to every
	// layout view inside it.
	virtual void setcolor(rgb_color color, bool first = false);

	// Keep the table of virtual operations the same size for later additions.
	virtual void reserved1();
	virtual void reserved2();
	virtual void reserved3();
	virtual void reserved4();

	// The preferences the user gave; in views that take a minimax, a negative
	// field means "not set". Defaults to minimax().
	minimax mpm;
	// The preferences the last layoutprefs() computed.
	minimax ct_mpm;

protected:
	// Moves and resizes the BView side of this object to rect (parent coordinates).
	void PlaceView(BRect rect);
};
