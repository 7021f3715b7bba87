/*
 * Checks what BFont and the font engine report against the face files themselves, and what Painter
 * puts into a pixel buffer when it draws with them. The measuring test takes a font's face number,
 * asks the default engine for that face's path and opens the same file a second time through
 * FreeType, so the expected numbers don't come from the engine. The tests share that one default
 * engine within the process, and they expect the DejaVu families to be installed. The last one
 * reads back the file in which font lookups are kept.
 */
#include <Font.h>

#include "FontEngine.h"
#include "FontMatchCache.h"
#include "Painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

using BPrivate::FontEngine;
using BPrivate::Painter;
using BPrivate::PixelBuffer;

namespace {

// The face file opened on its own, to check the engine's numbers against FreeType's.
class IndependentFace {
public:
	IndependentFace(const std::string& path, float size)
	{
		EXPECT_EQ(FT_Init_FreeType(&fLibrary), 0);
		EXPECT_EQ(FT_New_Face(fLibrary, path.c_str(), 0, &fFace), 0) << path;
		// FreeType takes sizes in 64ths of a point, so 18.5 becomes 1184 and the half point
		// survives. At 72 dpi one point is one pixel, which makes the results comparable with the
		// engine's.
		EXPECT_EQ(FT_Set_Char_Size(fFace, 0, (FT_F26Dot6)(size * 64), 72, 72), 0);
	}
	// The face goes first: closing the library also frees the faces still open in it, so the other
	// order would free this one twice.
	~IndependentFace()
	{
		FT_Done_Face(fFace);
		FT_Done_FreeType(fLibrary);
	}

	font_height Height() const
	{
		// FreeType's descender is negative below the baseline, so it is negated, and leading is
		// what the line height has left over. With ascender 768, descender -192 and height 1024
		// this gives 12, 3 and (1024 - 768 - 192) / 64 = 1.
		const FT_Size_Metrics& m = fFace->size->metrics;
		return font_height{m.ascender / 64.0f, -m.descender / 64.0f,
			(m.height - m.ascender + m.descender) / 64.0f};
	}

	// Unhinted advances plus kerning, read glyph by glyph.
	double Width(const char* ascii) const
	{
		double width = 0;
		FT_UInt previous = 0;
		for (const char* c = ascii; *c != '\0'; c++) {
			FT_UInt index = FT_Get_Char_Index(fFace, (unsigned char)*c);
			// Index 0 stands for no glyph before this one, so the first character gets no kerning.
			if (previous != 0 && FT_HAS_KERNING(fFace)) {
				FT_Vector kerning;
				// Unfitted kerning keeps its fractions; the default mode would round to whole
				// pixels and drift from the unhinted advances.
				FT_Get_Kerning(fFace, previous, index, FT_KERNING_UNFITTED, &kerning);
				width += kerning.x / 64.0;
			}
			EXPECT_EQ(FT_Load_Glyph(fFace, index, FT_LOAD_NO_HINTING), 0);
			// The linear advance is in 65536ths of a pixel, unlike the kerning, which is in 64ths.
			width += fFace->glyph->linearHoriAdvance / 65536.0;
			previous = index;
		}
		return width;
	}

private:
	FT_Library fLibrary = nullptr;
	FT_Face fFace = nullptr;
};

std::string face_path(const BFont& font)
{
	return FontEngine::Default().FacePath(font.FaceID());
}

std::string file_name(const std::string& path)
{
	// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name comes back.
	return path.substr(path.rfind('/') + 1);
}

TEST(Font, SystemFontsAreDejaVu)
{
	struct Case {
		const BFont* font;
		const char* family;
		const char* style;
		const char* file;
	};
	const Case cases[] = {
		{be_plain_font, "DejaVu Sans", "Book", "DejaVuSans.ttf"},
		{be_bold_font, "DejaVu Sans", "Bold", "DejaVuSans-Bold.ttf"},
		{be_fixed_font, "DejaVu Sans Mono", "Book", "DejaVuSansMono.ttf"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.file);
		font_family family;
		font_style style;
		c.font->GetFamilyAndStyle(&family, &style);
		EXPECT_STREQ(family, c.family);
		EXPECT_STREQ(style, c.style);
		EXPECT_EQ(c.font->Size(), 12);
		EXPECT_EQ(file_name(face_path(*c.font)), c.file);
	}
	// A default font is the plain one.
	EXPECT_EQ(BFont(), *be_plain_font);
	EXPECT_NE(*be_bold_font, *be_plain_font);
}

TEST(Font, HeightAndWidthsAreTheFacesOwn)
{
	const BFont* fonts[] = {be_plain_font, be_bold_font, be_fixed_font};
	// The fractional size shows up an engine that rounds sizes to whole points.
	const float sizes[] = {9, 12, 18.5f};
	for (const BFont* base : fonts) {
		for (float size : sizes) {
			BFont font(base);
			font.SetSize(size);
			SCOPED_TRACE(testing::Message() << face_path(font) << " at " << size);
			IndependentFace face(face_path(font), size);

			font_height expected = face.Height(), height;
			font.GetHeight(&height);
			EXPECT_FLOAT_EQ(height.ascent, expected.ascent);
			EXPECT_FLOAT_EQ(height.descent, expected.descent);
			EXPECT_FLOAT_EQ(height.leading, expected.leading);
			// Holds without FreeType's word for it: two heights that were both zero would pass the
			// comparisons above.
			EXPECT_GT(height.ascent, size * 0.6f);
			EXPECT_GT(height.descent, 0);

			for (const char* text : {"Active Tab", "AVAST Wolf", "Inactive Border"})
				EXPECT_NEAR(font.StringWidth(text), face.Width(text), 0.01) << text;
		}
	}
}

TEST(Font, WidthsGrowWithTextAndSize)
{
	const BFont& plain = *be_plain_font;
	EXPECT_LT(plain.StringWidth("Active"), plain.StringWidth("Active Tab"));
	EXPECT_LT(plain.StringWidth("Active Tab"), be_bold_font->StringWidth("Active Tab"));
	// The length is an upper limit in bytes. Six cuts the text after "Active", while 20 runs past
	// the literal, so measuring has to stop at the NUL after "Tab".
	EXPECT_FLOAT_EQ(plain.StringWidth("Active Tab", 6), plain.StringWidth("Active"));
	EXPECT_FLOAT_EQ(plain.StringWidth("Tab\0ignored", 20), plain.StringWidth("Tab"));
	EXPECT_EQ(plain.StringWidth(""), 0);
	EXPECT_EQ(plain.StringWidth(nullptr), 0);
	EXPECT_EQ(plain.StringWidth("Tab", 0), 0);

	BFont big(plain);
	big.SetSize(24);
	EXPECT_NEAR(big.StringWidth("Active Tab"), 2 * plain.StringWidth("Active Tab"), 0.5);

	// Every character of the fixed font has the same advance.
	EXPECT_FLOAT_EQ(be_fixed_font->StringWidth("iiii"), be_fixed_font->StringWidth("WWWW"));
	EXPECT_LT(plain.StringWidth("iiii"), plain.StringWidth("WWWW"));

	// UTF-8 is decoded: an e with acute accent is one character, as wide as a plain e or near.
	float accented = plain.StringWidth("caf\xc3\xa9"), bare = plain.StringWidth("cafe");
	EXPECT_NEAR(accented, bare, 1.0);
	// A second accented letter must add width, which rules out the character being dropped.
	EXPECT_GT(plain.StringWidth("caf\xc3\xa9\xc3\xa9"), accented);
}

TEST(Font, FamilyAndStyleChangeOnlyToInstalledFonts)
{
	BFont font;
	EXPECT_EQ(font.SetFamilyAndStyle("DejaVu Sans", "Bold"), B_OK);
	EXPECT_EQ(font, *be_bold_font);
	EXPECT_EQ(file_name(face_path(font)), "DejaVuSans-Bold.ttf");

	// Kept to show that a failed change leaves the font as it was, even when the family exists and
	// only the style is unknown.
	BFont before(font);
	EXPECT_EQ(font.SetFamilyAndStyle("No Such Family At All", "Regular"), B_NAME_NOT_FOUND);
	EXPECT_EQ(font.SetFamilyAndStyle("DejaVu Sans", "No Such Style"), B_NAME_NOT_FOUND);
	EXPECT_EQ(font, before);

	// No style: the family's regular one.
	EXPECT_EQ(font.SetFamilyAndStyle("DejaVu Sans Mono", nullptr), B_OK);
	EXPECT_EQ(font, *be_fixed_font);
	// No family: the style within the current family.
	EXPECT_EQ(font.SetFamilyAndStyle(nullptr, "Bold"), B_OK);
	font_family family;
	font_style style;
	font.GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(family, "DejaVu Sans Mono");
	EXPECT_STREQ(style, "Bold");
	EXPECT_GT(font.StringWidth("x"), 0);

	BFont copy = font;
	EXPECT_EQ(copy, font);
	copy.SetSize(13);
	EXPECT_NE(copy, font);
	// Back to equal first, so that the spacing alone decides the next comparison and not the size
	// of 13.
	copy = font;
	copy.SetSpacing(B_FIXED_SPACING);
	EXPECT_NE(copy, font);
	EXPECT_EQ(copy.Spacing(), B_FIXED_SPACING);
}

TEST(Font, MissingFontIsReportedOnceAndDrawsSafely)
{
	// Capturing has to start before the first lookup, as only that one reports. The family name
	// must not be looked up elsewhere in this process, or the report would already be spent.
	testing::internal::CaptureStderr();
	int32 first = FontEngine::Default().FindFace("Surely Missing Typeface", "Oblique");
	int32 second = FontEngine::Default().FindFace("Surely Missing Typeface", "Oblique");
	std::string errors = testing::internal::GetCapturedStderr();
	EXPECT_EQ(first, second);
	size_t at = errors.find("Surely Missing Typeface");
	ASSERT_NE(at, std::string::npos) << errors;
	// The search resumes one character past the first hit, so any further hit would be a second
	// report.
	EXPECT_EQ(errors.find("Surely Missing Typeface", at + 1), std::string::npos) << errors;

	// Without any face there is nothing to measure or draw, and nothing breaks.
	FontEngine& engine = FontEngine::Default();
	EXPECT_EQ(engine.StringWidth(-1, 12, "text", 4), 0);
	EXPECT_EQ(engine.Metrics(-1, 12).ascent, 0);
	EXPECT_TRUE(engine.Layout(-1, 12, "text", 4).glyphs.empty());
	EXPECT_EQ(engine.StringWidth(be_plain_font->FaceID(), 0, "text", 4), 0);
	EXPECT_EQ(engine.FacePath(-1), "");
}

TEST(Font, DrawnTextLandsInsideItsBounds)
{
	const BFont* fonts[] = {be_plain_font, be_bold_font, be_fixed_font};
	for (const BFont* font : fonts) {
		SCOPED_TRACE(face_path(*font));
		PixelBuffer buffer(200, 60, 0xffffff);
		Painter painter(&buffer);
		painter.SetHighColor(make_color(0, 0, 0));
		const BPoint baseline(20, 30);
		float advance = painter.DrawString("Active Tab gjpq", baseline, *font);
		EXPECT_FLOAT_EQ(advance, font->StringWidth("Active Tab gjpq"));

		font_height height;
		font->GetHeight(&height);
		// The bounds start inside out, so the first inked pixel sets all four. A blank buffer
		// would still pass the left and right checks below; the count of dark pixels catches it.
		int32 left = 200, right = -1, top = 60, bottom = -1, dark = 0;
		for (int32 y = 0; y < 60; y++) {
			for (int32 x = 0; x < 200; x++) {
				uint32 pixel = buffer.PixelAt(x, y);
				if (pixel == 0xffffff)
					continue;
				// Antialiased ink is grey: the same amount in all three channels.
				EXPECT_EQ(pixel & 0xff, (pixel >> 8) & 0xff);
				EXPECT_EQ(pixel & 0xff, (pixel >> 16) & 0xff);
				if ((pixel & 0xff) < 64)
					dark++;
				left = std::min(left, x);
				right = std::max(right, x);
				top = std::min(top, y);
				bottom = std::max(bottom, y);
			}
		}
		EXPECT_GT(dark, 50);
		EXPECT_GE(left, baseline.x);
		EXPECT_LE(right, baseline.x + advance);
		EXPECT_GE(top, baseline.y - height.ascent);
		EXPECT_LE(bottom, baseline.y + height.descent);
		// Capitals reach well up, descenders below the baseline.
		EXPECT_LE(top, baseline.y - height.ascent * 0.6f);
		EXPECT_GT(bottom, baseline.y);
	}

	// The high colour is the ink; in B_OP_ALPHA its alpha weakens it.
	PixelBuffer buffer(100, 30, 0xffffff), faint(100, 30, 0xffffff);
	Painter painter(&buffer), faintPainter(&faint);
	painter.SetHighColor(make_color(255, 0, 0));
	painter.DrawString("Tab", BPoint(5, 20), *be_bold_font);
	faintPainter.SetHighColor(make_color(255, 0, 0, 64));
	faintPainter.SetDrawingMode(B_OP_ALPHA);
	faintPainter.DrawString("Tab", BPoint(5, 20), *be_bold_font);
	int32 solid = 0;
	for (int32 y = 0; y < 30; y++) {
		for (int32 x = 0; x < 100; x++) {
			uint32 p = buffer.PixelAt(x, y), f = faint.PixelAt(x, y);
			// Red ink on white has full red at any coverage, while green and blue fall together
			// from 255 towards 0.
			EXPECT_EQ(p >> 16, 0xffu);
			EXPECT_EQ(p & 0xff, (p >> 8) & 0xff);
			EXPECT_GE(f & 0xff, p & 0xff);
			if (p == 0xff0000) {
				solid++;
				// Where the opaque text covers a pixel fully, alpha 64 leaves about 255 - 64 = 191
				// of the white in blue, well above 150.
				EXPECT_GT(f & 0xff, 150u);
			}
		}
	}
	// Makes sure the check on fully covered pixels ran at all.
	EXPECT_GT(solid, 10);
}

// fontconfig's answer is kept for the next run, with the file it names.
TEST(Font, LookupsAreKeptForTheNextRun)
{
	FontEngine& engine = FontEngine::Default();
	int32 face = engine.FindFace("DejaVu Sans Mono", "Bold");
	// Face -1 has an empty path, and the prefix below would then match a line naming any file.
	ASSERT_GE(face, 0);
	std::ifstream kept(BPrivate::FontMatchCache::DefaultPath());
	std::string line;
	bool found = false;
	// Searching backwards from position 0 can only match at the start of the line, so whatever
	// follows the path is ignored.
	while (std::getline(kept, line))
		found = found
			|| line.rfind("match\tDejaVu Sans Mono\t=Bold\t" + engine.FacePath(face), 0) == 0;
	EXPECT_TRUE(found);
}

}  // namespace
