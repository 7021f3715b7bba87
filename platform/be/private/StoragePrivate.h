#pragma once
// Helpers shared by the storage kit's classes; not part of the Be API.
#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// The Be status for an errno value: every storage call maps system errors here.
status_t status_for_errno(int error);

// Where an entry lives: an existing directory, by canonical path and by device
// and inode, and a leaf that need not exist. The root directory itself is
// the leaf "." in itself.
struct EntryLocation {
	dev_t device = -1;
	ino_t directory = -1;
	std::string directoryPath;
	std::string name;

	std::string Path() const;
};

// Locates path (relative paths start at the current directory) and remembers its
// directory so that refs into it can be resolved later. A leaf that is a symbolic
// link is followed only with traverse, and must then lead to an existing entry.
status_t locate_entry(const char* path, bool traverse, EntryLocation* location);

// The absolute path of the entry that a ref names. Refs are resolved through the
// directories that locate_entry has remembered in this process; a directory never
// seen, or moved since, is not searched for and gives B_ENTRY_NOT_FOUND.
status_t path_for_ref(dev_t device, ino_t directory, const char* name, std::string* path);

// True when path cannot stand as a BPath as it is: it is relative, or it has "."
// or ".." components, doubled slashes or a trailing slash.
bool path_needs_normalization(const std::string& path);

// The absolute form of path with ".", "..", doubled slashes and symbolic links
// resolved. Every component but the last must exist.
status_t normalize_path(const std::string& path, std::string* normalized);

}  // namespace BPrivate
