/*
 * Works out where a user directory lies and can create it. find_directory calls find, which joins
 * the home directory with a fixed relative path, looks at what is there and, if asked, has
 * make_directories build what is missing. The path is filled in before these checks, so
 * find_directory clears it again on failure.
 */
#include <FindDirectory.h>
#include <Path.h>
#include <StoragePrivate.h>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using BPrivate::status_for_errno;

namespace {

// Where each directory lies under the home directory.
const char* relative_path(directory_which which)
{
	switch (which) {
		case B_DESKTOP_DIRECTORY: return "Desktop";
		case B_TRASH_DIRECTORY: return "Desktop/Trash";
		case B_USER_DIRECTORY: return "";
		case B_USER_CONFIG_DIRECTORY: return "config";
		case B_USER_ADDONS_DIRECTORY: return "config/add-ons";
		case B_USER_BOOT_DIRECTORY: return "config/boot";
		case B_USER_FONTS_DIRECTORY: return "config/fonts";
		case B_USER_LIB_DIRECTORY: return "config/lib";
		case B_USER_SETTINGS_DIRECTORY: return "config/settings";
		case B_USER_DESKBAR_DIRECTORY: return "config/be";
		case B_USER_PRINTERS_DIRECTORY: return "config/settings/printers";
		case B_USER_TRANSLATORS_DIRECTORY: return "config/add-ons/Translators";
		case B_USER_MEDIA_NODES_DIRECTORY: return "config/add-ons/media";
		case B_USER_SOUNDS_DIRECTORY: return "config/sounds";
	}
	// The switch has no default; a value cast from outside the enum ends here, and find turns NULL
	// into B_BAD_VALUE.
	return NULL;
}

status_t home_directory(std::string* home)
{
	const char* variable = getenv("HOME");
	// An empty HOME counts as unset.
	if (variable != NULL && variable[0] != '\0') {
		*home = variable;
	} else {
		long size = sysconf(_SC_GETPW_R_SIZE_MAX);
		// sysconf gives -1 when there is no fixed limit, hence the fallback size. The strings in
		// entry point into this buffer, so pw_dir is copied out before it goes.
		std::vector<char> buffer(size > 0 ? size : 16384);
		struct passwd entry;
		struct passwd* found = NULL;
		// getpwuid_r returns 0 even when the user has no record; only found being NULL shows that.
		if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == NULL
			|| found->pw_dir == NULL || found->pw_dir[0] == '\0')
			return B_ENTRY_NOT_FOUND;
		*home = found->pw_dir;
	}
	struct stat st;
	if (stat(home->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
		return B_ENTRY_NOT_FOUND;
	return B_OK;
}

// Makes every missing directory on the way to path.
status_t make_directories(const std::string& path)
{
	// The search starts at 1 to skip the root slash. For /home/u/config the steps are /home,
	// /home/u and, once no slash is left, the whole path.
	for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
		std::string step = path.substr(0, slash);
		// EEXIST is the normal case for the upper steps and also covers another process making the
		// directory first.
		if (mkdir(step.c_str(), 0755) != 0 && errno != EEXIST)
			return status_for_errno(errno);
		if (slash == std::string::npos)
			return B_OK;
	}
}

status_t find(directory_which which, bool createIt, BPath* path)
{
	const char* relative = relative_path(which);
	if (relative == NULL)
		return B_BAD_VALUE;
	std::string home;
	status_t status = home_directory(&home);
	if (status != B_OK)
		return status;
	// The home directory exists, so normalising it, should its name need that, works.
	if ((status = path->SetTo(home.c_str())) != B_OK
		|| (relative[0] != '\0' && (status = path->Append(relative)) != B_OK))
		return status;

	struct stat st;
	if (stat(path->Path(), &st) == 0)
		return S_ISDIR(st.st_mode) ? (status_t)B_OK : (status_t)B_NOT_A_DIRECTORY;
	// Only ENOENT means not made yet. Other errors, such as a plain file standing where a parent
	// should be, go back to the caller.
	if (errno != ENOENT)
		return status_for_errno(errno);
	// A folder not made yet is still where it belongs.
	return createIt ? make_directories(path->Path()) : B_OK;
}

}  // namespace

status_t find_directory(directory_which which, BPath* path, bool createIt, BVolume*)
{
	if (path == NULL)
		return B_BAD_VALUE;
	status_t status = find(which, createIt, path);
	if (status != B_OK)
		path->Unset();
	return status;
}
