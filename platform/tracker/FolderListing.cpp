#include "FolderListing.h"

#include "FolderWatch.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

namespace BPrivate {

namespace {

// Eight bytes of a name from start, ASCII letters folded as strcasecmp folds them in the C
// locale, as a number that orders as the bytes do; past the end, zeros.
uint64_t folded_word(const std::string& name, size_t start)
{
	uint64_t word = 0;
	for (size_t i = start; i < start + 8; i++) {
		unsigned char c = i < name.size() ? (unsigned char)name[i] : 0;
		word = word << 8 | (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
	}
	return word;
}

struct SortKey {
	bool file;
	uint64_t head[2];  // the first 16 bytes, folded
	uint32_t index;
};

// Folders first, then by name regardless of case, then by bytes. The comparisons mostly
// decide on numbers made once from each name's first 16 bytes.
void sort_entries(std::vector<FolderEntry>* entries)
{
	std::vector<SortKey> keys(entries->size());
	for (size_t i = 0; i < keys.size(); i++) {
		const FolderEntry& entry = (*entries)[i];
		keys[i] = SortKey{!entry.directory,
			{folded_word(entry.name, 0), folded_word(entry.name, 8)}, (uint32_t)i};
	}
	std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
		if (a.file != b.file)
			return b.file;
		if (a.head[0] != b.head[0])
			return a.head[0] < b.head[0];
		if (a.head[1] != b.head[1])
			return a.head[1] < b.head[1];
		const std::string& first = (*entries)[a.index].name;
		const std::string& second = (*entries)[b.index].name;
		int order = strcasecmp(first.c_str(), second.c_str());
		return order != 0 ? order < 0 : first < second;
	});
	// Into place along each cycle of the order, without a second vector.
	for (size_t start = 0; start < keys.size(); start++) {
		if (keys[start].index == start)
			continue;
		FolderEntry held = std::move((*entries)[start]);
		size_t to = start;
		for (size_t from = keys[to].index; from != start; from = keys[to].index) {
			(*entries)[to] = std::move((*entries)[from]);
			keys[to].index = (uint32_t)to;
			to = from;
		}
		(*entries)[to] = std::move(held);
		keys[to].index = (uint32_t)to;
	}
}

}  // namespace

int read_folder(const std::string& path, std::vector<FolderEntry>* entries, FolderWatch* watch)
{
	entries->clear();
	if (watch != NULL)
		watch->Forget();
	DIR* folder = opendir(path.c_str());
	if (folder == NULL)
		return errno;
	int descriptor = dirfd(folder);
	if (watch != NULL)
		watch->Watch(descriptor);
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
		if (watch != NULL)
			watch->Forget();
		return error;
	}
	sort_entries(entries);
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
