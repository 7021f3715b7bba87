#pragma once
// Fonts for the whole process: files found with fontconfig, loaded once with FreeType, measured and
// rendered under one mutex (FreeType faces are not thread-safe); rendered glyphs are cached per
// face and size and never change once made, so drawing reads them without the lock.
#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

struct FontMetrics {
	float ascent = 0;  // pixels above the baseline
	float descent = 0;  // pixels below it, positive
	float leading = 0;  // extra space between lines
};

// One glyph's antialiased coverage, 0 (none) to 255 (full), width bytes per row.
struct GlyphImage {
	int32 left = 0;  // first column, from the pen position
	int32 top = 0;  // first row, upwards from the baseline
	int32 width = 0;
	int32 height = 0;
	std::vector<uint8> coverage;
};

// A string ready to draw: glyphs with their pen positions relative to the string's start.
struct TextRun {
	struct Placed {
		const GlyphImage* glyph;
		float x;
	};
	std::vector<Placed> glyphs;
	float width = 0;  // the advance of the whole string
	std::shared_ptr<const void> keepAlive;  // holds the glyph cache the pointers point into
};

class FontEngine {
public:
	static FontEngine& Default();

	FontEngine(const FontEngine&) = delete;
	FontEngine& operator=(const FontEngine&) = delete;

	// The style name fontconfig gives this family and style (null: the family's regular style)
	// when exactly that family and style are installed; empty otherwise.
	std::string InstalledStyle(const char* family, const char* style);
	// The face for family and style. A font that is not installed is reported on standard error
	// once and replaced by fontconfig's nearest; -1 when nothing loads at all.
	int32 FindFace(const char* family, const char* style);

	FontMetrics Metrics(int32 face, float size);
	// Sum of the advances, with kerning where the face has it; unhinted, in fractional pixels.
	float StringWidth(int32 face, float size, const char* utf8, int32 length);
	TextRun Layout(int32 face, float size, const char* utf8, int32 length);

	// The file a face was loaded from, for tests and diagnostics; empty for an unknown face.
	std::string FacePath(int32 face);

private:
	// One engine for the life of the process: window threads may still draw while it exits.
	FontEngine();
	~FontEngine() = delete;

	struct Impl;
	Impl* fImpl;
};

}  // namespace BPrivate
