#include "FontEngine.h"

#include "FontMatchCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace BPrivate {

namespace {

// The advance counts even when the image is empty, as for a space or a glyph that would not
// render.
struct CachedGlyph {
	GlyphImage image;
	float advance = 0;
};

// Owned jointly by a strike and the runs laid out from it. Glyphs are added but not removed one by
// one, so pointers to them hold as long as the cache does.
struct GlyphCache {
	std::unordered_map<uint32, std::unique_ptr<CachedGlyph>> glyphs;
};

// Sizes kept rendered at once; the least recently used goes first.
constexpr size_t kMaxStrikes = 32;

// Reads one code point and moves p past it; p must be before end. Malformed input gives U+FFFD and
// stops at the byte that did not fit, which is then read as a new start: e2 82 41 gives U+FFFD,
// then 'A'.
uint32 next_code_point(const uint8*& p, const uint8* end)
{
	uint8 c = *p++;
	if (c < 0x80)
		return c;
	int32 extra;
	uint32 code;
	if ((c & 0xe0) == 0xc0) {
		extra = 1;
		code = c & 0x1f;
	} else if ((c & 0xf0) == 0xe0) {
		extra = 2;
		code = c & 0x0f;
	} else if ((c & 0xf8) == 0xf0) {
		extra = 3;
		code = c & 0x07;
	} else {
		// A continuation byte without a lead lands here with p already one byte on, so a caller's
		// loop still advances.
		return 0xfffd;
	}
	for (int32 i = 0; i < extra; i++) {
		if (p >= end || (*p & 0xc0) != 0x80)
			return 0xfffd;
		// Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
		code = (code << 6) | (*p++ & 0x3f);
	}
	return code;
}

// Tells whether one of the pattern's values for object is wanted, ignoring case. When given, first
// gets the matching value, or the first value if none matches. A null wanted gives false but still
// fills first.
bool has_string(FcPattern* pattern, const char* object, const char* wanted, std::string* first)
{
	FcChar8* value;
	bool found = false;
	for (int n = 0; FcPatternGetString(pattern, object, n, &value) == FcResultMatch; n++) {
		if (n == 0 && first != nullptr)
			*first = reinterpret_cast<const char*>(value);
		if (wanted != nullptr && strcasecmp(reinterpret_cast<const char*>(value), wanted) == 0) {
			if (first != nullptr)
				*first = reinterpret_cast<const char*>(value);
			found = true;
			break;
		}
	}
	return found;
}

// What besides its files decides fontconfig's answers: its version and the environment it
// reads its configuration, its folders and the language from.
std::string fontconfig_context()
{
	std::string context = "fontconfig " + std::to_string(FcGetVersion());
	for (const char* name :
		{"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME",
			"XDG_DATA_HOME", "XDG_CACHE_HOME", "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"}) {
		const char* value = getenv(name);
		context += std::string(" ") + name + (value != nullptr ? std::string("=") + value : "");
	}
	return context;
}

// The places of a user's own fontconfig configuration, which it skips while they are missing.
std::vector<std::string> user_configuration()
{
	const char* home = getenv("HOME");
	if (home == nullptr)
		return {};
	const char* config = getenv("XDG_CONFIG_HOME");
	std::string configHome = config != nullptr ? config : std::string(home) + "/.config";
	return {configHome + "/fontconfig/fonts.conf", configHome + "/fontconfig/conf.d",
		std::string(home) + "/.fonts.conf", std::string(home) + "/.fonts.conf.d"};
}

// Every file and folder whose change may change fontconfig's answers, once it is set up: the
// configuration files and folders it read and the folders holding them, the font folders (with
// those below them), and the user's own configuration.
std::vector<std::string> fontconfig_sources(const std::vector<std::string>& userConfiguration)
{
	// These go in even while missing: a missing path is stamped as such, so creating it later
	// makes the kept answers out of date.
	std::vector<std::string> paths = userConfiguration;
	// Copies the entries out and then frees the list, which owns the strings it hands out.
	auto add = [&](FcStrList* list, bool withFolder) {
		if (list == nullptr)
			return;
		while (FcChar8* entry = FcStrListNext(list)) {
			std::string path = reinterpret_cast<const char*>(entry);
			// A folder's modification time changes when entries come or go, so watching it catches
			// a configuration file added beside this one.
			if (withFolder)
				paths.push_back(path.substr(0, path.rfind('/')));
			paths.push_back(std::move(path));
		}
		FcStrListDone(list);
	};
	add(FcConfigGetConfigFiles(nullptr), true);
	add(FcConfigGetConfigDirs(nullptr), false);
	add(FcConfigGetFontDirs(nullptr), false);
	// Files in one folder each add that folder; sorting puts the repeats side by side for unique()
	// to drop.
	std::sort(paths.begin(), paths.end());
	paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
	return paths;
}

}  // namespace

struct FontEngine::Impl {
	// Its position in faces is the number callers hold, so entries must not be removed or
	// reordered.
	struct Face {
		std::string path;
		int index;
		FT_Face face;
	};
	// One face at one size. The strike owns its FT_Size, which is released by hand when the strike
	// is dropped.
	struct Strike {
		FT_Size size;
		FontMetrics metrics;
		std::shared_ptr<GlyphCache> cache;
		uint64 lastUse;
	};

	// Guards the fields below.
	std::mutex lock;
	FT_Library library = nullptr;
	// Taken from the environment once, as fontconfig takes it once when set up.
	FontMatchCache knownMatches{FontMatchCache::DefaultPath(), fontconfig_context()};
	std::vector<std::string> userConfiguration = user_configuration();
	std::vector<std::string> sources;  // what fontconfig read, once it is set up
	// Goes back to false when the exit handler shuts fontconfig down, so that a later lookup sets
	// it up again.
	bool fontconfigReady = false;
	// Stays true once the exit handler is registered, so a second setup does not register it
	// twice.
	bool fontconfigReleaseSet = false;
	std::vector<Face> faces;
	// Face numbers by family and style, with -1 kept for fonts that failed.
	std::map<std::string, int32> lookups;
	// Keyed by face and size in 1/64 pixel.
	std::map<std::pair<int32, int32>, Strike> strikes;
	// Counts strike uses rather than time; the lowest lastUse marks the strike to drop.
	uint64 clock = 0;

	bool MatchFont(const char* family, const char* style, FontMatch& match);
	bool AskFontconfig(const char* family, const char* style, FontMatch& match);
	int32 FaceFor(const char* family, const char* style, FontMatch& match);
	int32 LoadFace(const std::string& path, int index);
	Strike* StrikeFor(int32 face, float size);
	const CachedGlyph* GlyphFor(FT_Face face, Strike& strike, uint32 glyphIndex);
	float Measure(int32 face, float size, const char* utf8, int32 length, TextRun* run);
};

bool FontEngine::Impl::MatchFont(const char* family, const char* style, FontMatch& match)
{
	if (family == nullptr)
		return false;
	return knownMatches.Find(family, style, &match) || AskFontconfig(family, style, match);
}

bool FontEngine::Impl::AskFontconfig(const char* family, const char* style, FontMatch& match)
{
	if (!fontconfigReady) {
		fontconfigReady = FcInit();
		if (fontconfigReady && !fontconfigReleaseSet) {
			fontconfigReleaseSet = true;
			// Hands fontconfig's configuration back at exit, where leak checkers look for
			// it; a lookup after that starts fontconfig again.
			std::atexit([] {
				Impl* impl = FontEngine::Default().fImpl;
				std::lock_guard<std::mutex> hold(impl->lock);
				if (impl->fontconfigReady) {
					FcFini();
					impl->fontconfigReady = false;
				}
			});
		}
	}
	if (!fontconfigReady)
		return false;
	if (sources.empty())
		sources = fontconfig_sources(userConfiguration);

	FcPattern* pattern = FcPatternCreate();
	FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
	if (style != nullptr)
		FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
	FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
	FcDefaultSubstitute(pattern);
	FcResult result;
	FcPattern* found = FcFontMatch(nullptr, pattern, &result);
	FcPatternDestroy(pattern);
	if (found == nullptr)
		return false;

	FcChar8* file;
	bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
	if (ok) {
		match.file = reinterpret_cast<const char*>(file);
		if (FcPatternGetInteger(found, FC_INDEX, 0, &match.index) != FcResultMatch)
			match.index = 0;
		bool familyMatches = has_string(found, FC_FAMILY, family, &match.family);
		bool styleMatches = has_string(found, FC_STYLE, style, &match.style) || style == nullptr;
		match.exact = familyMatches && styleMatches;
	}
	FcPatternDestroy(found);
	if (ok)
		knownMatches.Store(family, style, match, sources);
	return ok;
}

// The kept answers are a file of the user's that anything may have changed since: one whose
// font does not load (gone, not a font) would leave every later start without text, so it is
// dropped and fontconfig asked again.
int32 FontEngine::Impl::FaceFor(const char* family, const char* style, FontMatch& match)
{
	if (family == nullptr)
		return -1;
	if (knownMatches.Find(family, style, &match)) {
		int32 face = LoadFace(match.file, match.index);
		if (face >= 0)
			return face;
		knownMatches.Forget(family, style);
	}
	return AskFontconfig(family, style, match) ? LoadFace(match.file, match.index) : -1;
}

int32 FontEngine::Impl::LoadFace(const std::string& path, int index)
{
	for (size_t i = 0; i < faces.size(); i++) {
		if (faces[i].path == path && faces[i].index == index)
			return (int32)i;
	}
	if (library == nullptr && FT_Init_FreeType(&library) != 0) {
		library = nullptr;
		return -1;
	}
	// Opened without waiting and mapped here rather than by FreeType from the path, so that
	// a FIFO or a device under a font's name holds nothing up (this runs under the lock
	// every thread draws text with) and is refused before FreeType sees it.
	int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (file < 0)
		return -1;
	struct stat st;
	void* bytes = MAP_FAILED;
	if (fstat(file, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
		bytes = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, file, 0);
	close(file);
	if (bytes == MAP_FAILED)
		return -1;
	FT_Face face;
	if (FT_New_Memory_Face(library, static_cast<const FT_Byte*>(bytes), FT_Long(st.st_size), index,
			&face)
		!= 0) {
		munmap(bytes, size_t(st.st_size));
		return -1;
	}
	// The faces last as long as the process, and their mappings with them.
	faces.push_back(Face{path, index, face});
	return (int32)faces.size() - 1;
}

FontEngine::Impl::Strike* FontEngine::Impl::StrikeFor(int32 face, float size)
{
	if (face < 0 || face >= (int32)faces.size() || !(size >= 1.0f / 64 && size <= 10000))
		return nullptr;
	int32 size26 = (int32)std::lround(size * 64);
	FT_Face ftFace = faces[face].face;
	auto it = strikes.find({face, size26});
	if (it == strikes.end()) {
		if (strikes.size() >= kMaxStrikes) {
			auto oldest = strikes.begin();
			for (auto s = strikes.begin(); s != strikes.end(); ++s) {
				if (s->second.lastUse < oldest->second.lastUse)
					oldest = s;
			}
			// Runs laid out from it keep its glyphs through their shared pointer.
			FT_Done_Size(oldest->second.size);
			strikes.erase(oldest);
		}
		FT_Size ftSize;
		if (FT_New_Size(ftFace, &ftSize) != 0)
			return nullptr;
		FT_Activate_Size(ftSize);
		if (FT_Set_Char_Size(ftFace, 0, size26, 72, 72) != 0) {
			FT_Done_Size(ftSize);
			return nullptr;
		}
		const FT_Size_Metrics& m = ftSize->metrics;
		FontMetrics metrics;
		metrics.ascent = m.ascender / 64.0f;
		metrics.descent = -m.descender / 64.0f;
		metrics.leading = (m.height - m.ascender + m.descender) / 64.0f;
		it = strikes
				 .emplace(std::make_pair(face, size26),
					 Strike{ftSize, metrics, std::make_shared<GlyphCache>(), 0})
				 .first;
	}
	it->second.lastUse = ++clock;
	FT_Activate_Size(it->second.size);
	return &it->second;
}

// The strike's size must be active on face. A glyph that fails to load is cached empty with no
// advance, so it is not tried again.
const CachedGlyph* FontEngine::Impl::GlyphFor(FT_Face face, Strike& strike, uint32 glyphIndex)
{
	auto found = strike.cache->glyphs.find(glyphIndex);
	if (found != strike.cache->glyphs.end())
		return found->second.get();

	auto glyph = std::make_unique<CachedGlyph>();
	// Light hinting snaps only vertically, so the unhinted advances still fit the outlines.
	if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_TARGET_LIGHT) == 0) {
		FT_GlyphSlot slot = face->glyph;
		// The unhinted advance in 16.16 fixed point: 491520 is 7.5 pixels.
		glyph->advance = slot->linearHoriAdvance / 65536.0f;
		if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) == 0) {
			const FT_Bitmap& bitmap = slot->bitmap;
			GlyphImage& image = glyph->image;
			image.left = slot->bitmap_left;
			image.top = slot->bitmap_top;
			image.width = (int32)bitmap.width;
			image.height = (int32)bitmap.rows;
			image.coverage.resize((size_t)image.width * image.height);
			for (int32 y = 0; y < image.height; y++) {
				// Rows lie pitch bytes apart in the bitmap but width bytes apart in the image.
				const uint8* row = bitmap.buffer + (ptrdiff_t)y * bitmap.pitch;
				uint8* out = image.coverage.data() + (size_t)y * image.width;
				for (int32 x = 0; x < image.width; x++) {
					// One bit per pixel, leftmost highest: x = 10 is byte 1, mask 0x20.
					if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
						out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
					else
						out[x] = row[x];
				}
			}
			// Other pixel formats are not coverage, so the image is emptied and only the advance
			// stays.
			if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
				image = GlyphImage();
		}
	}
	const CachedGlyph* result = glyph.get();
	strike.cache->glyphs.emplace(glyphIndex, std::move(glyph));
	return result;
}

// Walks the text once for both measuring and layout; a null run asks for the width alone. Stops at
// length or at a NUL, whichever comes first. Bad arguments give 0 and leave run as it was.
float FontEngine::Impl::Measure(int32 face, float size, const char* utf8, int32 length,
	TextRun* run)
{
	Strike* strike = StrikeFor(face, size);
	if (strike == nullptr || utf8 == nullptr || length <= 0)
		return 0;
	FT_Face ftFace = faces[face].face;
	bool kerning = FT_HAS_KERNING(ftFace);
	const uint8* p = reinterpret_cast<const uint8*>(utf8);
	const uint8* end = p + length;
	float pen = 0;
	// Glyph 0 is the missing glyph, so 0 also serves as "no neighbour to kern with".
	uint32 previous = 0;
	while (p < end && *p != '\0') {
		uint32 code = next_code_point(p, end);
		// Control characters take no room and draw nothing.
		if (code < 0x20)
			continue;
		uint32 index = FT_Get_Char_Index(ftFace, code);
		if (kerning && previous != 0 && index != 0) {
			FT_Vector delta;
			if (FT_Get_Kerning(ftFace, previous, index, FT_KERNING_UNFITTED, &delta) == 0)
				pen += delta.x / 64.0f;
		}
		const CachedGlyph* glyph = GlyphFor(ftFace, *strike, index);
		// Glyphs without pixels, such as spaces, move the pen but are not placed.
		if (run != nullptr && !glyph->image.coverage.empty())
			run->glyphs.push_back(TextRun::Placed{&glyph->image, pen});
		pen += glyph->advance;
		previous = index;
	}
	// Sharing the cache lets the run outlive the lock and the dropping of its strike.
	if (run != nullptr) {
		run->width = pen;
		run->keepAlive = strike->cache;
	}
	return pen;
}

FontEngine& FontEngine::Default()
{
	static FontEngine* engine = new FontEngine;
	return *engine;
}

FontEngine::FontEngine()
	: fImpl(new Impl)
{}

std::string FontEngine::InstalledStyle(const char* family, const char* style)
{
	std::lock_guard<std::mutex> hold(fImpl->lock);
	FontMatch match;
	if (!fImpl->MatchFont(family, style, match) || !match.exact)
		return std::string();
	return match.style;
}

int32 FontEngine::FindFace(const char* family, const char* style)
{
	std::lock_guard<std::mutex> hold(fImpl->lock);
	std::string key = std::string(family ? family : "") + '\n' + (style ? style : "");
	auto known = fImpl->lookups.find(key);
	if (known != fImpl->lookups.end())
		return known->second;

	FontMatch match;
	int32 face = fImpl->FaceFor(family, style, match);
	const char* wanted = family ? family : "(none)";
	const char* wantedStyle = style ? style : "regular";
	// The system fonts come from one Debian package; say which.
	const char* hint = std::strncmp(wanted, "DejaVu", 6) == 0 ? " Install fonts-dejavu-core." : "";
	if (face < 0) {
		std::fprintf(stderr,
			"font engine: no font file loads for \"%s\" (%s); text is not "
			"drawn.%s\n",
			wanted, wantedStyle, hint);
	} else if (!match.exact) {
		std::fprintf(stderr,
			"font engine: font \"%s\" (%s) is not installed; using \"%s\" (%s) "
			"from %s instead.%s\n",
			wanted, wantedStyle, match.family.c_str(), match.style.c_str(), match.file.c_str(),
			hint);
	}
	fImpl->lookups.emplace(key, face);
	return face;
}

FontMetrics FontEngine::Metrics(int32 face, float size)
{
	// A strike's metrics never change, and a list asks for the same ones for every item it
	// adds: each thread keeps its last answer and skips the lock for it.
	struct Answer {
		// No valid face is -1, so a thread's first call cannot match.
		int32 face = -1;
		float size = 0;
		FontMetrics metrics;
	};
	thread_local Answer last;
	if (face >= 0 && face == last.face && size == last.size)
		return last.metrics;
	std::lock_guard<std::mutex> hold(fImpl->lock);
	Impl::Strike* strike = fImpl->StrikeFor(face, size);
	if (strike == nullptr)
		return FontMetrics();
	// Failures return zero metrics and do not replace the last good answer.
	last = Answer{face, size, strike->metrics};
	return strike->metrics;
}

float FontEngine::StringWidth(int32 face, float size, const char* utf8, int32 length)
{
	std::lock_guard<std::mutex> hold(fImpl->lock);
	return fImpl->Measure(face, size, utf8, length, nullptr);
}

// Yields an empty run of width 0 when the face, size or text is no good.
TextRun FontEngine::Layout(int32 face, float size, const char* utf8, int32 length)
{
	std::lock_guard<std::mutex> hold(fImpl->lock);
	TextRun run;
	fImpl->Measure(face, size, utf8, length, &run);
	return run;
}

std::string FontEngine::FacePath(int32 face)
{
	std::lock_guard<std::mutex> hold(fImpl->lock);
	if (face < 0 || face >= (int32)fImpl->faces.size())
		return std::string();
	return fImpl->faces[face].path;
}

}  // namespace BPrivate
