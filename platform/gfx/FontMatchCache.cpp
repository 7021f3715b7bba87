#include "FontMatchCache.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

namespace {

const char kHeader[] = "tintmark font matches 1";
// Far more than a few dozen stamps and answers take.
const off_t kMaxSize = 1 << 20;

bool storable(const std::string& text)
{
	return text.find_first_of("\t\n") == std::string::npos;
}

std::vector<std::string> fields(const std::string& line)
{
	std::vector<std::string> parts;
	size_t start = 0;
	for (;;) {
		size_t tab = line.find('\t', start);
		parts.push_back(line.substr(start, tab - start));
		if (tab == std::string::npos)
			return parts;
		start = tab + 1;
	}
}

std::string key_for(const char* family, const char* style)
{
	return std::string(family) + '\t' + (style != nullptr ? std::string("=") + style : "");
}

// What a file or folder is now, as one line of the cache.
std::string stamp(const std::string& path)
{
	struct stat st;
	std::string line = "stamp " + path + '\t';
	if (stat(path.c_str(), &st) != 0)
		return line + "-";
	return line + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec)
		+ '\t' + std::to_string(st.st_size) + '\t' + std::to_string(st.st_ino) + '\t'
		+ std::to_string(st.st_dev);
}

// The whole file, if it is a regular one of a sane size: opened without waiting, so that a
// FIFO or a device in its place holds nothing up.
bool read_cache_file(const std::string& path, std::string* text)
{
	int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (file < 0)
		return false;
	struct stat st;
	bool ok = fstat(file, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSize;
	if (ok) {
		text->resize(size_t(st.st_size));
		ok = read(file, text->data(), text->size()) == (ssize_t)text->size();
	}
	close(file);
	return ok;
}

}  // namespace

FontMatchCache::FontMatchCache(std::string path, std::string context)
	: fPath(storable(context) ? std::move(path) : std::string()),
	  fContext(std::move(context))
{
	if (fContext.empty())
		fPath.clear();
}

std::string FontMatchCache::DefaultPath()
{
	const char* cache = getenv("XDG_CACHE_HOME");
	if (cache != nullptr && cache[0] == '/')
		return std::string(cache) + "/tintmark/font-matches";
	const char* home = getenv("HOME");
	if (home != nullptr && home[0] == '/')
		return std::string(home) + "/.cache/tintmark/font-matches";
	return "";
}

bool FontMatchCache::Find(const char* family, const char* style, FontMatch* match)
{
	Load();
	auto found = fMatches.find(key_for(family, style));
	if (found == fMatches.end())
		return false;
	*match = found->second;
	return true;
}

void FontMatchCache::Store(const char* family, const char* style, const FontMatch& match,
	const std::vector<std::string>& watched)
{
	Load();
	if (fPath.empty() || !storable(family) || (style != nullptr && !storable(style))
		|| !storable(match.file) || !storable(match.family) || !storable(match.style))
		return;
	// Stamps that held when the kept answers were read stay: should the configuration have
	// changed since, the next run finds them out of date and asks fontconfig again.
	if (fStamps.empty()) {
		for (const std::string& path : watched) {
			if (!storable(path))
				return;
		}
		for (const std::string& path : watched)
			fStamps.push_back(stamp(path));
	}
	fMatches[key_for(family, style)] = match;
	Save();
}

void FontMatchCache::Forget(const char* family, const char* style)
{
	Load();
	if (fMatches.erase(key_for(family, style)) > 0)
		Save();
}

void FontMatchCache::Load()
{
	if (fLoaded)
		return;
	fLoaded = true;
	if (fPath.empty())
		return;
	std::string text;
	if (!read_cache_file(fPath, &text))
		return;
	std::istringstream in(text);
	std::string line;
	if (!std::getline(in, line) || line != kHeader || !std::getline(in, line)
		|| line != "context " + fContext)
		return;
	std::vector<std::string> stamps;
	std::map<std::string, FontMatch> matches;
	while (std::getline(in, line)) {
		if (line.rfind("stamp ", 0) == 0) {
			std::vector<std::string> parts = fields(line);
			if (stamp(parts[0].substr(6)) != line)
				return;
			stamps.push_back(line);
			continue;
		}
		std::vector<std::string> parts = fields(line);
		if (parts.size() != 8 || parts[0] != "match")
			return;
		FontMatch match;
		match.file = parts[3];
		char* end;
		long index = strtol(parts[4].c_str(), &end, 10);
		if (parts[4].empty() || *end != '\0' || index < 0 || index > 0xffff
			|| (parts[5] != "0" && parts[5] != "1"))
			return;
		match.index = (int)index;
		match.exact = parts[5] == "1";
		match.family = parts[6];
		match.style = parts[7];
		matches[parts[1] + '\t' + parts[2]] = match;
	}
	if (stamps.empty())
		return;
	fStamps = std::move(stamps);
	fMatches = std::move(matches);
}

void FontMatchCache::Save() const
{
	// Only the last two folders are made: a cache under a home that is gone makes nothing.
	std::string folder = fPath.substr(0, fPath.rfind('/'));
	mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
	if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
		return;
	std::ostringstream text;
	text << kHeader << "\ncontext " << fContext << '\n';
	for (const std::string& line : fStamps)
		text << line << '\n';
	for (const auto& [key, match] : fMatches) {
		text << "match\t" << key << '\t' << match.file << '\t' << match.index << '\t'
			 << (match.exact ? 1 : 0) << '\t' << match.family << '\t' << match.style << '\n';
	}
	// Written beside it and renamed over it, so that another process reads the old answers
	// or the new ones, never half of them.
	std::string temporary = fPath + "." + std::to_string(getpid());
	int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (file < 0)
		return;
	std::string bytes = text.str();
	bool written = write(file, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
	if (close(file) != 0 || !written || rename(temporary.c_str(), fPath.c_str()) != 0)
		unlink(temporary.c_str());
}

}  // namespace BPrivate
