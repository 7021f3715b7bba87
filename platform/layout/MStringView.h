#pragma once
#include <StringView.h>

#include "MView.h"

// Static text that takes part in layout. Its minimum is at least the text's
// own size (BStringView's GetPreferredSize); a negative maximum field means
// that size too.
class B_EXPORT MStringView : public MView, public BStringView {
public:
	MStringView(const char* text, alignment align = B_ALIGN_LEFT,
		minimax prefs = minimax(0, 0, 100000, 100000, 1.0));
	virtual ~MStringView();

	virtual minimax layoutprefs();
	virtual BRect layout(BRect rect);
};
