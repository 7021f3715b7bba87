#pragma once
#include <SupportDefs.h>

#include <atomic>

#define B_FONT_FAMILY_LENGTH 63
#define B_FONT_STYLE_LENGTH 63
typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
typedef char font_style[B_FONT_STYLE_LENGTH + 1];

enum { B_CHAR_SPACING = 0, B_STRING_SPACING = 1, B_BITMAP_SPACING = 2, B_FIXED_SPACING = 3 };

// Which properties BView::SetFont takes from the font given.
enum {
	B_FONT_FAMILY_AND_STYLE = 0x00000001,
	B_FONT_SIZE = 0x00000002,
	B_FONT_SHEAR = 0x00000004,
	B_FONT_ROTATION = 0x00000008,
	B_FONT_SPACING = 0x00000010,
	B_FONT_ENCODING = 0x00000020,
	B_FONT_FACE = 0x00000040,
	B_FONT_FLAGS = 0x00000080,
	B_FONT_ALL = 0x000000FF
};

struct B_EXPORT font_height {
	float ascent;
	float descent;
	float leading;
};

// A family, a style and a size in pixels (72 dpi, so points and pixels agree), drawn and measured
// with FreeType. Family and style names are fontconfig's, e.g. "DejaVu Sans" / "Book".
class B_EXPORT BFont {
public:
	// A copy of be_plain_font.
	BFont();
	BFont(const BFont& font);
	BFont(const BFont* font);
	constexpr BFont(const char* family, const char* style, float size)
		: fSize(size)
	{
		CopyName(fFamily, family);
		CopyName(fStyle, style);
	}

	BFont& operator=(const BFont& font);
	bool operator==(const BFont& font) const;
	bool operator!=(const BFont& font) const { return !(*this == font); }

	// B_NAME_NOT_FOUND, and the font unchanged, when no such family (and style) is installed.
	// A null style takes the family's regular style.
	status_t SetFamilyAndStyle(const font_family family, const font_style style);
	void GetFamilyAndStyle(font_family* family, font_style* style) const;

	void SetSize(float size);
	float Size() const { return fSize; }
	// Kept and reported; glyphs are always placed at their own advances.
	void SetSpacing(uint8 spacing) { fSpacing = spacing; }
	uint8 Spacing() const { return fSpacing; }

	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void GetHeight(font_height* height) const;

	void PrintToStream() const;

	// The font engine's face for family and style, found on first use; -1 if none loads.
	int32 FaceID() const;

private:
	static constexpr void CopyName(char* to, const char* from)
	{
		int32 i = 0;
		for (; from != nullptr && from[i] != '\0' && i < B_FONT_FAMILY_LENGTH; i++)
			to[i] = from[i];
		to[i] = '\0';
	}

	font_family fFamily{};
	font_style fStyle{};
	float fSize = 12;
	uint8 fSpacing = B_CHAR_SPACING;
	// -2 while not looked up yet; atomic because the global fonts are shared by every thread.
	mutable std::atomic<int32> fFace{-2};
};

// DejaVu Sans 12, DejaVu Sans Bold 12 and DejaVu Sans Mono 12: one size for all three, so that
// labels, titles and fixed text share a line height at the screen's 72 dpi. Constant-initialised,
// so valid during static initialisation; their faces load on first use, from any thread.
B_EXPORT extern const BFont* be_plain_font;
B_EXPORT extern const BFont* be_bold_font;
B_EXPORT extern const BFont* be_fixed_font;
