// Applying the colours: md5sum for the window server's sum, Tintmark through the
// shell, and the colour script that repeats the same command.
#include "TMGUIWindow.h"

#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <OS.h>
#include <Path.h>
#include <SymLink.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <signal.h>
#include <string>

#include "MainWindowLock.h"
#include "TMGUIApp.h"

namespace {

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

// Where the script is written: through a link the user made, the file it leads to,
// which is made if it is missing.
status_t locate_script(const char* path, BEntry* script)
{
	status_t status = script->SetTo(path);
	if (status != B_OK || !script->IsSymLink())
		return status;
	BSymLink link(script);
	BEntry parent;
	BPath folder, target;
	if ((status = script->GetParent(&parent)) != B_OK || (status = folder.SetTo(&parent)) != B_OK)
		return status;
	ssize_t length = link.MakeLinkedPath(folder.Path(), &target);
	if (length < 0)
		return status_t(length);
	// A link to a link is followed to its end, which must then exist.
	return script->SetTo(target.Path(), true);
}

// A new script left behind by a writer killed midway: named after its writer's thread,
// it is taken away once that thread has gone (after a minute, for a writer on another
// machine sharing the folder, whose threads this one cannot see) or once it is an hour
// old (the thread's number may be another's by then). A live writer's never is.
bool is_stale_script(const char* folder, const char* name, const std::string& prefix)
{
	if (strncmp(name, prefix.c_str(), prefix.size()) != 0)
		return false;
	const char* digits = name + prefix.size();
	char* end = NULL;
	errno = 0;
	long long thread = strtoll(digits, &end, 10);
	if (*digits < '0' || *digits > '9' || *end != '\0' || errno != 0 || thread <= 0
		|| thread > INT_MAX)
		return false;
	BEntry entry(BPath(folder, name).Path());
	time_t modified;
	if (!entry.IsFile() || entry.GetModificationTime(&modified) != B_OK)
		return false;
	double age = difftime(time(NULL), modified);
	// Threads and processes share their numbers, so kill() tells whether it still runs.
	bool gone = kill(pid_t(thread), 0) != 0 && errno == ESRCH;
	return (gone && age >= 60) || age >= 60 * 60;
}

void clear_stale_scripts(const char* folder, const char* leaf)
{
	std::string prefix = std::string(".") + leaf + ".";
	DIR* listing = opendir(folder);
	if (listing == NULL)
		return;
	while (dirent* found = readdir(listing)) {
		if (is_stale_script(folder, found->d_name, prefix))
			BEntry(BPath(folder, found->d_name).Path()).Remove();
	}
	closedir(listing);
}

// The script is replaced whole: written to a new file beside it and renamed over
// it, so that a crash leaves the old script or the new one, never half of one.
// Through a link the link's target is replaced, and the link stays. A script that
// cannot be written (not a regular file, no right to write it, no bin folder) is
// given up.
void write_script(const char* path, const char* line)
{
	BEntry script;
	BPath folder;
	char leaf[B_FILE_NAME_LENGTH];
	BEntry parent;
	if (locate_script(path, &script) != B_OK || script.GetName(leaf) != B_OK
		|| script.GetParent(&parent) != B_OK || folder.SetTo(&parent) != B_OK)
		return;

	bool replacing = script.Exists();
	mode_t permissions = 0;
	if (replacing) {
		// Opened only to learn that it is a file we may write, and its bits.
		BFile old(&script, B_WRITE_ONLY);
		if (old.InitCheck() != B_OK || old.GetPermissions(&permissions) != B_OK)
			return;
	}

	clear_stale_scripts(folder.Path(), leaf);
	// Named after the thread: no other live thread can be writing one of that name,
	// so one already there was left by a run that ended midway.
	std::string newLeaf = std::string(".") + leaf + "." + std::to_string(find_thread(NULL));
	BPath newPath(folder.Path(), newLeaf.c_str());
	BEntry written(newPath.Path());
	if (written.InitCheck() != B_OK)
		return;
	if (written.Exists())
		written.Remove();
	{
		BFile file(&written, B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS);
		if (file.InitCheck() != B_OK)
			return;
		size_t length = strlen(line);
		if (file.Write("#!/bin/sh\n", 10) != 10 || file.Write(line, length) != ssize_t(length)) {
			written.Remove();
			return;
		}
		// The old script's bits, or for a new one those a new file gets (0644 less
		// the umask); bits that cannot be read are left alone rather than guessed.
		if (replacing || file.GetPermissions(&permissions) == B_OK)
			file.SetPermissions(permissions | S_IXUSR);
	}
	if (written.Rename(leaf, true) != B_OK)
		written.Remove();
}

const char kFormat[] =
	"Tintmark -sum %s -activetab %02x%02x%02x -activetitle %02x%02x%02x"
	" -activeborder %02x%02x%02x -inactivetitle %02x%02x%02x -inactiveborder %02x%02x%02x"
	" -frame %02x%02x%02x -refresh\n";

}  // namespace

void TMGUIWindow::CallTintmark()
{
	// Held for the whole call, so that a call from the main thread and one from
	// the window's thread never interleave and the colours are read unchanged.
	// Without a window (at start-up, or once it is gone) no other thread can
	// touch the records.
	MainWindowLock lock;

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
	snprintf(line, sizeof(line), kFormat, word, c[0]->red, c[0]->green, c[0]->blue, c[1]->red,
		c[1]->green, c[1]->blue, c[2]->red, c[2]->green, c[2]->blue, c[3]->red, c[3]->green,
		c[3]->blue, c[4]->red, c[4]->green, c[4]->blue, c[5]->red, c[5]->green, c[5]->blue);
	// The tool's exit status and output are not used.
	system(line);

	BPath path;
	if (find_directory(B_USER_CONFIG_DIRECTORY, &path, false) != B_OK) {
		static_cast<TMGUIApp*>(be_app)->ErrorAlert("Can't find users config directory.");
	} else {
		// A missing bin directory is not made: the script is then given up, silently.
		path.Append("bin/SetTintmarkColors.sh");
		write_script(path.Path(), line);
	}
}
