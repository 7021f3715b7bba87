#pragma once
#include <View.h>

#include <string>

#include "MView.h"

// Border styles.
enum {
	M_NO_BORDER = 0,  // draws nothing: only the spacing around the child
	M_RAISED_BORDER = 1,  // a two-pixel bevel: light top and left, dark bottom and right
	M_LOWERED_BORDER = 2,  // the same bevel sunk: dark top and left, light bottom and right
	M_LINE_BORDER = 3,  // a one-pixel dark line
	M_ETCHED_BORDER =
		4  // a group box: a two-pixel etched line, dark with light below and right of it
};

// Frames one child: the border line along the view's edges (an unknown style
// draws none), then spacing pixels on every side between the line and the
// child. With a text, the text stands in the top edge, 8 pixels from the left,
// cutting the line, which then runs through the text's middle; the top edge is
// as high as the text, and the minimum width holds the text with 8 pixels on
// either side. The border takes its child's weight.
class B_EXPORT MBorder : public MView, public BView {
public:
	// text may be NULL; it is copied.
	MBorder(uint32 style, uint32 spacing, const char* text, MView* child);
	virtual ~MBorder();

	virtual minimax layoutprefs();
	virtual BRect layout(BRect rect);
	virtual void Draw(BRect updateRect);

private:
	MView* Child() const;
	// Thickness of the line; height of the top edge.
	int32 LineThickness() const;
	int32 TopEdge() const;
	int32 TextHeight() const;

	uint32 fStyle;
	int32 fSpacing;
	bool fHasText;
	std::string fText;
};
