#pragma once
// The file system side of the file panels: reading a folder and working with the
// paths the user types.
#include <string>
#include <vector>

namespace BPrivate {

class FolderWatch;

struct FolderEntry {
	std::string name;
	bool directory;  // a folder, or a link to one
	bool link;
};

// The entries of the folder at path, without names starting with ".", folders first,
// then by name regardless of case. Returns 0 or the errno value of the failure. A watch,
// if given, watches the folder from before its entries are read (and forgets it on failure).
int read_folder(const std::string& path, std::vector<FolderEntry>* entries,
	FolderWatch* watch = NULL);

// typed taken as absolute, or relative to the absolute folder base, with ".", ".." and
// doubled slashes resolved by name alone (links are not looked at).
std::string resolve_path(const std::string& base, const std::string& typed);
// The folder holding path; "/" for "/" itself.
std::string parent_path(const std::string& path);
std::string leaf_name(const std::string& path);
std::string join_path(const std::string& folder, const std::string& name);

// strerror's text with a lower-case first letter, to follow a colon in a message.
std::string describe_error(int error);

}  // namespace BPrivate
