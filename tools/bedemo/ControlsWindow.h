#pragma once
// BeDemo's third window: the interface kit's controls to try by hand.
#include <Window.h>

class BColorControl;
class BStringView;
class BTextControl;

// A colour control whose picks show as text, and a button that raises a warning alert with
// the text typed in the field, reporting which of its buttons was pressed.
class ControlsWindow : public BWindow {
public:
	ControlsWindow();

	void MessageReceived(BMessage* message) override;

private:
	BColorControl* fColors;
	BTextControl* fAlertText;
	BStringView* fStatus;
};
