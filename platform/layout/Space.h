#pragma once
#include <View.h>

#include "MView.h"

// An empty view in the panel colour that only takes space. Negative fields of
// its minimax count as 0.
class B_EXPORT Space : public MView, public BView {
public:
	Space();
	explicit Space(minimax prefs);
	virtual ~Space();

	virtual minimax layoutprefs();
	virtual BRect layout(BRect rect);
};
