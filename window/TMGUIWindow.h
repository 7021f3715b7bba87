#pragma once
#include <MWindow.h>

class BFilePanel;
class MButton;
class MColorPopup;

// The editor window: six colour swatches and five buttons. Its handlers and
// destructor edit the application's two preference records with the window
// locked.
class TMGUIWindow : public MWindow {
public:
	TMGUIWindow(BRect frame);
	virtual ~TMGUIWindow();
	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	void Revert();
	void UpdateColorsFromPrefs();
	void Apply();

	// Runs md5sum and Tintmark with the current colours and rewrites the
	// colour script. Needs no window: start-up calls it before one exists.
	static void CallTintmark();

	MColorPopup* color_popups[6];
	MButton* load_button;
	MButton* save_button;
	MButton* revert_button;
	MButton* defaults_button;
	MButton* apply_button;
	BFilePanel* open_panel;
	BFilePanel* save_panel;
};
