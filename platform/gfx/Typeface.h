#pragma once
// A face of the font engine at one size, what text is measured and drawn with below the kit;
// and the screen's three fonts, named once here for the kit's be_plain_font, be_bold_font and
// be_fixed_font and for the server, which draws its titles without the kit.
#include "FontEngine.h"

namespace BPrivate {

struct FontSpec {
	const char* family;
	const char* style;
	float size;
};

// DejaVu Sans 12, DejaVu Sans Bold 12 and DejaVu Sans Mono 12: one size for all three, so that
// labels, titles and fixed text share a line height at the screen's 72 dpi.
inline constexpr FontSpec kPlainFont{"DejaVu Sans", "Book", 12};
inline constexpr FontSpec kBoldFont{"DejaVu Sans", "Bold", 12};
inline constexpr FontSpec kFixedFont{"DejaVu Sans Mono", "Book", 12};

struct Typeface {
	int32 face = -1;  // of FontEngine::Default(); -1 when nothing loads
	float size = 12;

	// Looks the face up (the engine caches it), loading it on first use.
	static Typeface For(const FontSpec& spec);

	FontMetrics Metrics() const;
	float StringWidth(const char* utf8) const;
	float StringWidth(const char* utf8, int32 length) const;
};

}  // namespace BPrivate
