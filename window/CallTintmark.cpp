// Applying the colours: md5sum for the window server's sum, Tintmark through the
// shell, and the colour script that repeats the same command. Also the lock on
// the main window that keeps the threads' accesses to the preference records apart.
#include "TMGUIWindow.h"

#include <Application.h>
#include <File.h>
#include <FindDirectory.h>
#include <Locker.h>
#include <Messenger.h>
#include <Path.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TMGUIApp.h"

namespace {

BLocker gMainWindowLocker("main window messenger");
BMessenger gMainWindow;

BMessenger main_window()
{
	BAutolock hold(gMainWindowLocker);
	return gMainWindow;
}

// The sum goes into a shell command line: only a plain hexadecimal word is
// used, and only one short enough that the line always fits its field.
const size_t kMaxSumLength = 113;

bool is_usable_sum(const char* word)
{
	size_t length = strlen(word);
	if (length == 0 || length > kMaxSumLength)
		return false;
	for (size_t i = 0; i < length; i++) {
		char c = word[i];
		bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
		if (!hex)
			return false;
	}
	return true;
}

const char kFormat[] = "Tintmark -sum %s -activetab %02x%02x%02x -activetitle %02x%02x%02x"
	" -activeborder %02x%02x%02x -inactivetitle %02x%02x%02x -inactiveborder %02x%02x%02x"
	" -frame %02x%02x%02x -refresh\n";

}  // namespace

void TMGUIWindow::SetMainWindow(TMGUIWindow* window)
{
	BAutolock hold(gMainWindowLocker);
	gMainWindow = BMessenger(window);
}

bool TMGUIWindow::LockMainWindow()
{
	return main_window().LockTarget();
}

void TMGUIWindow::UnlockMainWindow()
{
	// The caller holds the lock, so the window cannot have been deleted.
	BLooper* looper = NULL;
	main_window().Target(&looper);
	if (looper != NULL)
		looper->Unlock();
}

void TMGUIWindow::CallTintmark()
{
	// Held for the whole call, so that a call from the main thread and one from
	// the window's thread never interleave and the colours are read unchanged.
	// Without a window (at start-up, or once it is gone) no other thread can
	// touch the records.
	bool locked = LockMainWindow();

	char sum[256] = "";
	FILE* md5 = popen("md5sum /boot/beos/system/servers/app_server", "r");
	if (md5 == NULL) {
		fprintf(stderr, "Error executing md5sum.\n");
	} else {
		if (fscanf(md5, "%255s", sum) != 1)
			sum[0] = '\0';
		// pclose also waits for md5sum to end.
		pclose(md5);
	}

	const TMGUIPrefs& prefs = static_cast<TMGUIApp*>(be_app)->prefs;
	const rgb_color* c[TMGUIPrefs::kColorCount];
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
		c[slot] = &prefs.ColorAt(slot);
	// Sized for the longest sum used: the line then always fits.
	char word[kMaxSumLength + 1] = "none";
	if (is_usable_sum(sum))
		memcpy(word, sum, strlen(sum) + 1);
	char line[256];
	snprintf(line, sizeof(line), kFormat, word,
		c[0]->red, c[0]->green, c[0]->blue, c[1]->red, c[1]->green, c[1]->blue,
		c[2]->red, c[2]->green, c[2]->blue, c[3]->red, c[3]->green, c[3]->blue,
		c[4]->red, c[4]->green, c[4]->blue, c[5]->red, c[5]->green, c[5]->blue);
	// The tool's exit status and output are not used.
	system(line);

	BPath path;
	if (find_directory(B_USER_CONFIG_DIRECTORY, &path, false) != B_OK) {
		static_cast<TMGUIApp*>(be_app)->ErrorAlert("Can't find users config directory.");
	} else {
		// A missing bin directory is not made: the open then fails, silently.
		path.Append("bin/SetTintmarkColors.sh");
		BFile script(path.Path(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		if (script.InitCheck() == B_OK) {
			script.Write("#!/bin/sh\n", 10);
			script.Write(line, strlen(line));
			// Bits that cannot be read are left alone rather than guessed.
			mode_t permissions;
			if (script.GetPermissions(&permissions) == B_OK)
				script.SetPermissions(permissions | S_IXUSR);
		}
	}

	if (locked)
		UnlockMainWindow();
}
