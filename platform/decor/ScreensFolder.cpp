#include "ScreensFolder.h"

#include "StatusText.h"

#include <FindDirectory.h>
#include <Path.h>
#include <StoragePrivate.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace BPrivate {

using BPrivate::status_for_errno;

namespace {

// FNV-1a of the home's real path.
std::string home_key(const char* home)
{
	uint64 hash = 14695981039346656037ull;
	for (const char* c = home; *c != '\0'; c++)
		hash = (hash ^ (uint8)*c) * 1099511628211ull;
	char key[17];
	snprintf(key, sizeof(key), "%016llx", (unsigned long long)hash);
	return key;
}

std::string mode_text(mode_t mode)
{
	char text[8];
	snprintf(text, sizeof(text), "%04o", unsigned(mode & 07777));
	return text;
}

// Why the runtime folder cannot hold the screens' folder; empty when it can. Whoever else
// can write into it could put a folder of their own where the screens look, and so keep
// Tintmark from reaching them.
std::string runtime_unusable(const char* runtime)
{
	if (runtime == NULL || runtime[0] == '\0')
		return "XDG_RUNTIME_DIR is not set";
	std::string named = std::string("XDG_RUNTIME_DIR ") + runtime;
	if (runtime[0] != '/')
		return named + " is not an absolute path";
	struct stat info;
	if (stat(runtime, &info) != 0)
		return named + ": " + status_text(status_for_errno(errno));
	if (!S_ISDIR(info.st_mode))
		return named + " is not a folder";
	if (info.st_uid != geteuid())
		return named + " belongs to another user";
	if ((info.st_mode & 07777) != 0700)
		return named + " has mode " + mode_text(info.st_mode) + ", not 0700";
	return "";
}

// Checks the folder at path, which is not followed if it is a link. A folder the platform
// makes must be the user's and closed to everyone else; one above it, in the home,
// may be root's and read by others, but nobody else may write into it, or they could put a
// folder of their own in place of the one below.
enum class Place { made, above };

status_t check_folder(const std::string& path, Place place, std::string* why)
{
	const bool made = place == Place::made;
	struct stat info;
	if (lstat(path.c_str(), &info) != 0)
		return explain(why, path, status_for_errno(errno));
	std::string problem;
	if (S_ISLNK(info.st_mode) && !made)
		problem = " is a link, not a folder";
	else if (!S_ISDIR(info.st_mode))
		problem = " is not a folder";
	else if (info.st_uid != geteuid() && (made || info.st_uid != 0))
		problem = " belongs to another user";
	else if ((info.st_mode & (made ? 077 : 022)) != 0)
		problem = std::string(made ? " is open to" : " may be written by") + " other users (mode "
			+ mode_text(info.st_mode) + ")";
	if (problem.empty())
		return B_OK;
	if (why != NULL)
		*why = path + problem;
	return B_NOT_ALLOWED;
}

// Makes path a folder when it is missing (with create), then checks that it is a folder
// of this user's that nobody else may enter.
status_t private_folder(const std::string& path, bool create, std::string* why)
{
	if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
		return explain(why, path, status_for_errno(errno));
	return check_folder(path, Place::made, why);
}

}  // namespace

status_t find_screens_folder(bool create, std::string* folder, std::string* why)
{
	BPath home;
	status_t status = find_directory(B_USER_DIRECTORY, &home);
	if (status != B_OK)
		return explain(why, "no home folder", status);
	char resolved[PATH_MAX];
	if (realpath(home.Path(), resolved) == NULL)
		return explain(why, home.Path(), status_for_errno(errno));

	// The folders to make or check, outermost first; each lies in one the user alone owns:
	// the runtime folder, or the home, ~/.local and ~/.local/state.
	std::vector<std::string> above;
	std::vector<std::string> steps;
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	std::string unusable = runtime_unusable(runtime);
	if (unusable.empty()) {
		std::string base = std::string(runtime) + "/tintmark";
		steps = {base, base + "/" + home_key(resolved)};
	} else {
		// The XDG state folder, made private as its rules say when missing; what fails
		// here shows when the folders are checked.
		std::string local = std::string(resolved) + "/.local";
		if (create) {
			mkdir(local.c_str(), 0700);
			mkdir((local + "/state").c_str(), 0700);
		}
		above = {resolved, local, local + "/state"};
		steps = {local + "/state/tintmark"};
	}
	auto refused = [&](status_t failure) {
		if (why != NULL && !unusable.empty())
			*why += " (" + unusable + ")";
		return failure;
	};
	for (const std::string& parent : above) {
		if ((status = check_folder(parent, Place::above, why)) != B_OK)
			return refused(status);
	}
	for (const std::string& step : steps) {
		if ((status = private_folder(step, create, why)) != B_OK)
			return refused(status);
	}
	*folder = steps.back();
	return B_OK;
}

}  // namespace BPrivate
