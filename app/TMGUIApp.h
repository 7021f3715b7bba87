#pragma once
#include <MApplication.h>

#include "TMGUIPrefs.h"

class TMGUIWindow;

// The application object: owns the current preferences and the applied copy,
// reads the settings at start-up and writes them at the end, and loads and
// saves colour set files for the file panels.
class TMGUIApp : public MApplication {
public:
	TMGUIApp();
	virtual ~TMGUIApp();
	virtual void MessageReceived(BMessage* message);
	virtual void RefsReceived(BMessage* message);

	void LoadPrefs();
	void SavePrefs();
	// The one error display; blocks the calling thread until dismissed.
	void ErrorAlert(const char* text);

	TMGUIPrefs prefs;
	TMGUIPrefs applied_prefs;
	TMGUIWindow* window;
};
