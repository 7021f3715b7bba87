#include "FolderListing.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

namespace BPrivate {

int read_folder(const std::string& path, std::vector<FolderEntry>* entries)
{
	entries->clear();
	DIR* folder = opendir(path.c_str());
	if (folder == NULL)
		return errno;
	int descriptor = dirfd(folder);
	errno = 0;
	while (struct dirent* entry = readdir(folder)) {
		if (entry->d_name[0] == '.')
			continue;
		// The entry's type comes with it on most file systems; only a link (to see what it
		// points to) or a type the file system does not give needs a stat.
		bool link = entry->d_type == DT_LNK;
		bool directory = entry->d_type == DT_DIR;
		struct stat st;
		if (entry->d_type == DT_UNKNOWN)
			link = fstatat(descriptor, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
				&& S_ISLNK(st.st_mode);
		// A broken link is listed as a file.
		if (link || entry->d_type == DT_UNKNOWN)
			directory = fstatat(descriptor, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
		entries->push_back(FolderEntry{entry->d_name, directory, link});
		errno = 0;
	}
	int error = errno;
	closedir(folder);
	if (error != 0) {
		entries->clear();
		return error;
	}
	std::sort(entries->begin(), entries->end(), [](const FolderEntry& a, const FolderEntry& b) {
		if (a.directory != b.directory)
			return a.directory;
		int order = strcasecmp(a.name.c_str(), b.name.c_str());
		return order != 0 ? order < 0 : a.name < b.name;
	});
	return 0;
}

std::string resolve_path(const std::string& base, const std::string& typed)
{
	std::string whole = !typed.empty() && typed[0] == '/' ? typed : base + "/" + typed;
	std::vector<std::string> parts;
	size_t start = 0;
	while (start <= whole.size()) {
		size_t end = whole.find('/', start);
		if (end == std::string::npos)
			end = whole.size();
		std::string part = whole.substr(start, end - start);
		if (part == "..") {
			if (!parts.empty())
				parts.pop_back();
		} else if (!part.empty() && part != ".") {
			parts.push_back(part);
		}
		start = end + 1;
	}
	std::string result;
	for (const std::string& part : parts)
		result += "/" + part;
	return result.empty() ? "/" : result;
}

std::string parent_path(const std::string& path)
{
	size_t slash = path.find_last_of('/');
	if (slash == std::string::npos || slash == 0)
		return "/";
	return path.substr(0, slash);
}

std::string leaf_name(const std::string& path)
{
	size_t slash = path.find_last_of('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join_path(const std::string& folder, const std::string& name)
{
	return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string describe_error(int error)
{
	std::string text = strerror(error);
	if (!text.empty())
		text[0] = (char)std::tolower((unsigned char)text[0]);
	return text;
}

}  // namespace BPrivate
