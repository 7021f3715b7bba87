// The editor window: its view tree and its commands. Every colour change is
// applied at once; Apply only moves the point to which Revert and closing return.
#include "TMGUIWindow.h"

#include <Application.h>
#include <FilePanel.h>
#include <Message.h>

#include <HGroup.h>
#include <MBorder.h>
#include <MButton.h>
#include <MStringView.h>
#include <Space.h>
#include <VGroup.h>

#include <memory>
#include <vector>

#include "ColorMessage.h"
#include "MColorPopup.h"
#include "MainWindowLock.h"
#include "TMGUIApp.h"

namespace {

enum { kApply = 'aply', kDefaults = 'dflt', kRevert = 'revt', kLoad = 'load', kSave = 'save' };

// 'col0' to 'col5': the colour slot is the last character.
const uint32 kColorBase = 'col0';

const char* const kRowLabels[TMGUIPrefs::kColorCount] = {"Active Tab", "Active Title",
	"Active Border", "Inactive Title", "Inactive Border", "Frame"};

// The cast is unchecked: be_app must already be the TMGUIApp object.
TMGUIApp* app()
{
	return static_cast<TMGUIApp*>(be_app);
}

// The file panels outlive their window and last until the program ends.
std::vector<std::unique_ptr<BFilePanel>>& kept_panels()
{
	// Built at the first call and destroyed at program exit, which deletes the panels it owns.
	static std::vector<std::unique_ptr<BFilePanel>> panels;
	return panels;
}

BFilePanel* make_panel(file_panel_mode mode)
{
	// With no target given, the panel reports to the application, so its messages do not depend on
	// this window being alive.
	BFilePanel* panel = new BFilePanel(mode, NULL, NULL, 0, true, NULL, NULL, false, true);
	kept_panels().emplace_back(panel);
	return panel;
}

MButton* make_button(const char* label, uint32 code, BHandler* target)
{
	return new MButton(label, new BMessage(code), target, minimax(-1, -1, 1000000, 1000000, 1.0));
}

// Makes a new one for each place, since a view can have only one parent.
Space* make_space()
{
	return new Space(minimax(20, 1, 100000, 100000, 0.25));
}

}  // namespace

TMGUIWindow::TMGUIWindow(BRect frame)
	: MWindow(frame, "TintmarkGUI", B_TITLED_WINDOW, B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE),
	  open_panel(NULL),
	  save_panel(NULL)
{
	const TMGUIPrefs& prefs = app()->prefs;

	MView* rows[TMGUIPrefs::kColorCount];
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++) {
		const char* label = kRowLabels[slot];
		color_popups[slot] = new MColorPopup(NULL, prefs.ColorAt(slot),
			new BMessage(kColorBase + slot), this, label);
		rows[slot] = new HGroup(new MStringView(label, B_ALIGN_LEFT,
									minimax(10, 10, 65536, 65536, 1.0)),
			color_popups[slot], NULL);
	}
	static_assert(TMGUIPrefs::kColorCount == 6);
	MView* colorPanel = new MBorder(M_NO_BORDER, 7, NULL,
		new MBorder(M_ETCHED_BORDER, 5, NULL,
			new VGroup(rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], NULL)));

	load_button = make_button("Load Colors", kLoad, this);
	save_button = make_button("Save Colors", kSave, this);
	revert_button = make_button("Revert", kRevert, this);
	defaults_button = make_button("Defaults", kDefaults, this);
	apply_button = make_button("Apply", kApply, this);

	VGroup* top = new VGroup(colorPanel, new HGroup(load_button, make_space(), save_button, NULL),
		new HGroup(revert_button, defaults_button, make_space(), apply_button, NULL), NULL);
	AddChild(static_cast<BView*>(top), NULL);

	// From here on the other threads reach the preference records through
	// this window's lock.
	MainWindowLock::Register(this);
	Show();
}

TMGUIWindow::~TMGUIWindow()
{
	// Taken first and put back last, because copying the applied record over the current one also
	// replaces the window frame. Colours that were never applied are dropped, and CallTintmark
	// puts the applied ones back on the screen.
	BRect frame = Frame();
	TMGUIApp* application = app();
	application->prefs = application->applied_prefs;
	CallTintmark();
	application->prefs.win_frame = frame;
}

void TMGUIWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kApply: Apply(); return;
		case kRevert: Revert(); return;
		case kDefaults:
			app()->prefs.SetToDefaults();
			UpdateColorsFromPrefs();
			CallTintmark();
			return;
		case kLoad:
			if (open_panel == NULL)
				open_panel = make_panel(B_OPEN_PANEL);
			open_panel->Show();
			return;
		case kSave:
			if (save_panel == NULL)
				save_panel = make_panel(B_SAVE_PANEL);
			save_panel->Show();
			return;
	}

	if (message->what >= kColorBase && message->what < kColorBase + TMGUIPrefs::kColorCount) {
		if (find_rgb_color(message, &app()->prefs.ColorAt((int32)(message->what - kColorBase))))
			CallTintmark();
		return;
	}

	BLooper::MessageReceived(message);
}

bool TMGUIWindow::QuitRequested()
{
	// Closing the window ends the program. The request is only queued, while returning true lets
	// this window go and its destructor restore the applied colours.
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

void TMGUIWindow::Apply()
{
	// Nothing is run here, as the current colours already took effect when they were changed.
	app()->applied_prefs = app()->prefs;
}

void TMGUIWindow::Revert()
{
	// The record is copied first, since both calls below read the colours from it.
	app()->prefs = app()->applied_prefs;
	UpdateColorsFromPrefs();
	CallTintmark();
}

void TMGUIWindow::UpdateColorsFromPrefs()
{
	const TMGUIPrefs& prefs = app()->prefs;
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
		color_popups[slot]->SetColor(prefs.ColorAt(slot));
}
