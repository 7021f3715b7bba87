/*
 * Splits path names into a resolved directory and a leaf name, and turns a directory's device and
 * inode numbers back into a path. Locating an entry records its directory in a cache shared by the
 * whole process; the way back knows only that cache, so the directory must have been located
 * earlier in the same process. Normalising a path uses the same splitting step but leaves the
 * cache alone.
 */
#include "StoragePrivate.h"

#include <StorageDefs.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace BPrivate {

// Errors not listed all become B_ERROR, so callers cannot tell those apart.
status_t status_for_errno(int error)
{
	switch (error) {
		case 0: return B_OK;
		case ENOMEM: return B_NO_MEMORY;
		case EIO: return B_IO_ERROR;
		case EACCES: return B_PERMISSION_DENIED;
		case EPERM: return B_NOT_ALLOWED;
		case EINVAL: return B_BAD_VALUE;
		case ETIMEDOUT: return B_TIMED_OUT;
		case EINTR: return B_INTERRUPTED;
		case EAGAIN: return B_WOULD_BLOCK;
		case EBUSY: return B_BUSY;
		case EBADF: return B_FILE_ERROR;
		case EEXIST: return B_FILE_EXISTS;
		case ENOENT: return B_ENTRY_NOT_FOUND;
		case ENAMETOOLONG: return B_NAME_TOO_LONG;
		case ENOTDIR: return B_NOT_A_DIRECTORY;
		case ENOTEMPTY: return B_DIRECTORY_NOT_EMPTY;
		case ENOSPC: return B_DEVICE_FULL;
		case EROFS: return B_READ_ONLY_DEVICE;
		case EISDIR: return B_IS_A_DIRECTORY;
		case EMFILE:
		case ENFILE: return B_NO_MORE_FDS;
		case EXDEV: return B_CROSS_DEVICE_LINK;
		case ELOOP: return B_LINK_LIMIT;
		case EPIPE: return B_BUSTED_PIPE;
		case EOPNOTSUPP: return B_UNSUPPORTED;
		default: return B_ERROR;
	}
}

namespace {

// Directories by device and inode, as seen when refs were made from paths. Entries
// are checked against the file system when used and dropped when stale. Never
// destroyed, so that threads still running at exit can use it.
class DirectoryCache {
public:
	// The latest path wins when a directory is remembered again under another name.
	void Remember(dev_t device, ino_t inode, const std::string& path)
	{
		std::lock_guard<std::mutex> lock(fLock);
		fPaths[{device, inode}] = path;
	}

	status_t Find(dev_t device, ino_t inode, std::string* path)
	{
		std::string found;
		{
			// The lock covers only the copy, so that a slow file system in the stat below does not
			// hold up other threads.
			std::lock_guard<std::mutex> lock(fLock);
			auto it = fPaths.find({device, inode});
			if (it == fPaths.end())
				return B_ENTRY_NOT_FOUND;
			found = it->second;
		}
		struct stat st;
		// The directory may have been moved or replaced since; the path counts only if it still
		// leads to the same device and inode.
		if (stat(found.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == device
			&& st.st_ino == inode) {
			*path = std::move(found);
			return B_OK;
		}
		std::lock_guard<std::mutex> lock(fLock);
		auto it = fPaths.find({device, inode});
		// Another thread may have remembered a new path while the lock was free, so only the path
		// found stale is erased.
		if (it != fPaths.end() && it->second == found)
			fPaths.erase(it);
		return B_ENTRY_NOT_FOUND;
	}

private:
	std::mutex fLock;
	// Keyed by both numbers, as an inode number is unique only within its device.
	std::map<std::pair<dev_t, ino_t>, std::string> fPaths;
};

DirectoryCache& directory_cache()
{
	static DirectoryCache* cache = new DirectoryCache;
	return *cache;
}

status_t canonical_path(const std::string& path, std::string* canonical)
{
	// Given NULL, realpath allocates the result, which is freed below once copied.
	char* resolved = realpath(path.c_str(), NULL);
	if (resolved == NULL)
		return status_for_errno(errno);
	*canonical = resolved;
	free(resolved);
	return B_OK;
}

// Splits a canonical path into its directory and leaf; "/" is "." in itself.
void split_canonical(const std::string& path, std::string* directory, std::string* name)
{
	if (path == "/") {
		*directory = path;
		name->assign(1, '.');
		return;
	}
	// "/a/b" gives "/a" and "b"; "/a" has its slash at 0 and keeps it, giving "/" and "a".
	size_t slash = path.rfind('/');
	*directory = path.substr(0, slash == 0 ? 1 : slash);
	*name = path.substr(slash + 1);
}

// locate_entry without remembering the directory.
status_t find_location(const char* path, EntryLocation* location)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (strlen(path) >= B_PATH_NAME_LENGTH)
		return B_NAME_TOO_LONG;

	std::string whole(path);
	// Stops at one character, so that "/" and "//" both remain "/".
	while (whole.size() > 1 && whole.back() == '/')
		whole.pop_back();
	size_t slash = whole.rfind('/');
	std::string directory;
	std::string name;
	if (slash == std::string::npos) {
		directory = ".";
		name = whole;
	} else {
		// The slash stays on, so that "/a" gives the directory "/" and not an empty string.
		directory = whole.substr(0, slash + 1);
		name = whole.substr(slash + 1);
	}

	status_t status;
	// After the stripping above, the name is empty only for the root.
	if (name.empty() || name == "." || name == "..") {
		// The leaf is a directory in its own right: resolve it, then split again.
		std::string canonical;
		if ((status = canonical_path(whole, &canonical)) != B_OK)
			return status;
		split_canonical(canonical, &directory, &name);
	} else {
		// The limit counts the closing zero, so the longest name is 255 bytes.
		if (name.size() >= B_FILE_NAME_LENGTH)
			return B_NAME_TOO_LONG;
		std::string canonical;
		// Only the directory is resolved: the leaf need not exist, and a link there is not
		// followed.
		if ((status = canonical_path(directory, &canonical)) != B_OK)
			return status;
		directory = std::move(canonical);
	}

	struct stat st;
	if (stat(directory.c_str(), &st) != 0)
		return status_for_errno(errno);
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;

	location->device = st.st_dev;
	location->directory = st.st_ino;
	location->directoryPath = std::move(directory);
	location->name = std::move(name);
	// Resolving links can make the path longer than the one given, so the limit is tested again.
	// The location is already filled by then; callers must go by the status.
	if (location->Path().size() >= B_PATH_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	return B_OK;
}

}  // namespace

std::string EntryLocation::Path() const
{
	// A "." stands for the directory itself, which is how the root is held.
	if (name == ".")
		return directoryPath;
	if (directoryPath == "/")
		return "/" + name;
	return directoryPath + "/" + name;
}

// With traverse, a leaf that is a link is replaced by what it leads to, and a link leading nowhere
// is an error. A leaf that does not exist is accepted either way.
status_t locate_entry(const char* path, bool traverse, EntryLocation* location)
{
	status_t status = find_location(path, location);
	if (status == B_OK && traverse) {
		std::string whole = location->Path();
		struct stat st;
		if (lstat(whole.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
			std::string target;
			status = canonical_path(whole, &target);
			// The target usually lies in another directory, so device, inode and name are all
			// worked out afresh.
			if (status == B_OK)
				status = find_location(target.c_str(), location);
		}
	}
	if (status == B_OK)
		directory_cache().Remember(location->device, location->directory, location->directoryPath);
	return status;
}

status_t path_for_ref(dev_t device, ino_t directory, const char* name, std::string* path)
{
	// A name with a slash would lead out of the directory that the ref names.
	if (name == NULL || name[0] == '\0' || strchr(name, '/') != NULL)
		return B_BAD_VALUE;
	EntryLocation location;
	status_t status = directory_cache().Find(device, directory, &location.directoryPath);
	if (status != B_OK)
		return status;
	// Only the directory has been checked; the entry itself may not exist.
	location.name = name;
	*path = location.Path();
	return B_OK;
}

// Looks at the text alone: "/a//b", "/a/../b" and "/a/" need it, "/a/b" does not.
bool path_needs_normalization(const std::string& path)
{
	if (path.empty() || path[0] != '/')
		return true;
	if (path.size() > 1 && path.back() == '/')
		return true;
	size_t start = 1;
	while (start <= path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string::npos)
			end = path.size();
		std::string_view component(path.data() + start, end - start);
		// An empty component means a doubled slash, except at the very end: "/" has one empty
		// component, with end equal to the size, and passes as normal.
		if (end < path.size() && component.empty())
			return true;
		if (component == "." || component == "..")
			return true;
		start = end + 1;
	}
	return false;
}

status_t normalize_path(const std::string& path, std::string* normalized)
{
	EntryLocation location;
	status_t status = find_location(path.c_str(), &location);
	if (status != B_OK)
		return status;
	std::string whole = location.Path();
	struct stat st;
	// A leaf that is a link is resolved too, unless it leads nowhere.
	if (lstat(whole.c_str(), &st) == 0 && S_ISLNK(st.st_mode)
		&& canonical_path(whole, normalized) == B_OK)
		return B_OK;
	*normalized = std::move(whole);
	return B_OK;
}

}  // namespace BPrivate
