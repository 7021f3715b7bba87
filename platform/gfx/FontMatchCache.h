#pragma once
// What fontconfig answered for the families and styles looked up, kept in a file from one run
// to the next. Setting fontconfig up parses its whole configuration, milliseconds at every
// start, for answers that change only when that configuration or the installed fonts do. So
// each file and folder the answers depend on is stamped (its modification time, size and
// inode, or that it is missing) beside them, with what else fontconfig reads (its version and
// environment); one stamp that no longer holds throws every answer away.
#include <SupportDefs.h>

#include <map>
#include <string>
#include <vector>

namespace BPrivate {

// fontconfig's answer for a family and style.
struct FontMatch {
	std::string file;
	int index = 0;
	bool exact = false;  // that family and style themselves, not a stand-in
	std::string family;  // what was found
	std::string style;

	bool operator==(const FontMatch&) const = default;
};

class FontMatchCache {
public:
	// The answers kept at path for the given context (what besides files decides them, on
	// one line); an empty path or context keeps nothing.
	FontMatchCache(std::string path, std::string context);
	// font-matches in the tintmark folder of $XDG_CACHE_HOME, else of ~/.cache; empty
	// without either.
	static std::string DefaultPath();

	// The answer kept for family and style (a null style: the family's regular one), if every
	// stamp still holds.
	bool Find(const char* family, const char* style, FontMatch* match);
	// Keeps an answer fontconfig has just given. watched: every file and folder its
	// configuration was read from or names, stamped now unless kept answers were read.
	void Store(const char* family, const char* style, const FontMatch& match,
		const std::vector<std::string>& watched);
	// Drops the answer kept for family and style, here and in the file.
	void Forget(const char* family, const char* style);

private:
	void Load();
	void Save() const;

	std::string fPath;
	std::string fContext;
	bool fLoaded = false;
	std::vector<std::string> fStamps;  // as in the file, one per watched path
	std::map<std::string, FontMatch> fMatches;  // by family and style
};

}  // namespace BPrivate
