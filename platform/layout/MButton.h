#pragma once
#include <Button.h>

#include "MView.h"

// A button that takes part in layout. A negative field of the minimax, minimum
// or maximum, stands for the button's own preferred size (BButton's
// GetPreferredSize) on that axis. The button sends its message to target, set
// when the button is attached to a window; with no target, to the window.
class B_EXPORT MButton : public MView, public BButton {
public:
	MButton(const char* label, BMessage* message, BHandler* target = NULL,
		minimax prefs = minimax(-1, -1, 100000, 100000, 1.0));
	virtual ~MButton();

	virtual minimax layoutprefs();
	virtual BRect layout(BRect rect);
	virtual void AttachedToWindow();

private:
	BHandler* fTarget;
};
