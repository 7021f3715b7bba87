#include "TMGUIApp.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Path.h>

#include "MainWindowLock.h"
#include "TMGUIWindow.h"

namespace {

// The settings file's reference; fails when the settings directory is missing.
status_t settings_ref(entry_ref* ref)
{
	BPath path;
	find_directory(B_USER_SETTINGS_DIRECTORY, &path, false);
	path.Append("TintmarkGUI_Settings");
	if (path.InitCheck() != B_OK)
		return path.InitCheck();
	return get_ref_for_path(path.Path(), ref);
}

}  // namespace

TMGUIApp::TMGUIApp()
	: MApplication("application/x-vnd.Quorvax.TintmarkGUI"),
	  window(NULL)
{
	// Both records start with the empty frame; the applied copy's colours come below.
	prefs.SetToDefaults();
	LoadPrefs();
	applied_prefs = prefs;
	window = new TMGUIWindow(prefs.win_frame);
}

TMGUIApp::~TMGUIApp()
{
	// Run() has returned, so the window has quit and its destructor has left
	// the applied colours and its last frame in prefs.
	SavePrefs();
}

void TMGUIApp::LoadPrefs()
{
	entry_ref ref;
	if (settings_ref(&ref) == B_OK)
		prefs.Load(&ref, true);
	TMGUIWindow::CallTintmark();
}

void TMGUIApp::SavePrefs()
{
	entry_ref ref;
	if (settings_ref(&ref) != B_OK)
		return;
	// A copy taken under the window's lock, saved without it: the save may
	// raise an alert.
	TMGUIPrefs current;
	{
		MainWindowLock lock;
		current = prefs;
	}
	current.Save(&ref, true);
}

void TMGUIApp::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_SAVE_REQUESTED: {
			entry_ref directory;
			const char* name;
			if (message->FindRef("directory", &directory) != B_OK
				|| message->FindString("name", &name) != B_OK) {
				return;
			}
			BEntry entry(&directory, true);
			BPath path(&entry);
			path.Append(name);
			entry_ref ref;
			if (get_ref_for_path(path.Path(), &ref) != B_OK)
				return;
			TMGUIPrefs colors;
			{
				MainWindowLock lock;
				colors = prefs;
			}
			colors.Save(&ref, false);
			break;
		}
		case B_QUIT_REQUESTED: Quit(); break;
		default: MApplication::MessageReceived(message); break;
	}
}

void TMGUIApp::RefsReceived(BMessage* message)
{
	entry_ref ref;
	if (message->FindRef("refs", 0, &ref) != B_OK)
		return;

	// The window's thread edits the same records under the window's lock. It is
	// not held while the file is read, since a failed read shows an alert.
	TMGUIPrefs loaded;
	{
		MainWindowLock lock;
		applied_prefs = prefs;
		loaded = prefs;
	}

	const TMGUIPrefs before = loaded;
	loaded.Load(&ref, false);

	{
		// A failed lock means the window is gone: no other thread touches the
		// records any more, and there are no swatches left to set.
		MainWindowLock lock;
		// A read that changed nothing leaves the colours as they are now: the user may
		// have changed one while the failed read's alert was up.
		bool changed = false;
		for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
			changed |= loaded.ColorAt(slot) != before.ColorAt(slot);
		for (int32 slot = 0; changed && slot < TMGUIPrefs::kColorCount; slot++)
			prefs.ColorAt(slot) = loaded.ColorAt(slot);
		if (lock.IsLocked())
			window->UpdateColorsFromPrefs();
	}

	TMGUIWindow::CallTintmark();
}

void TMGUIApp::ErrorAlert(const char* text)
{
	BAlert* alert = new BAlert("TintmarkGUI error", text, "Continue", NULL, NULL, B_WIDTH_AS_USUAL,
		B_EVEN_SPACING, B_WARNING_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	alert->Go();
}
