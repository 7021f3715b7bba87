/*
 * Implements a font as two names, a size and a spacing, and leaves measuring to the shared
 * FontEngine. The engine knows a font by a face number, which FaceID looks up from the names on
 * first use and caches in fFace. Copying a font carries the cached number along, and changing the
 * names resets it to -2 so that the next measurement looks it up again.
 */
#include <Font.h>

#include "Typeface.h"

#include <cstdio>
#include <cstring>

namespace {

using BPrivate::FontEngine;
using BPrivate::FontSpec;

constexpr FontSpec kPlain = BPrivate::kPlainFont;
constexpr FontSpec kBold = BPrivate::kBoldFont;
constexpr FontSpec kFixed = BPrivate::kFixedFont;
// With constinit, the build fails if one of these fonts would need construction at run time, when
// other static initialisers could see it unset.
constinit BFont sPlainFont(kPlain.family, kPlain.style, kPlain.size);
constinit BFont sBoldFont(kBold.family, kBold.style, kBold.size);
constinit BFont sFixedFont(kFixed.family, kFixed.style, kFixed.size);

}  // namespace

const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;

BFont::BFont()
	: BFont(*be_plain_font)
{}

BFont::BFont(const BFont& font)
{
	*this = font;
}

BFont::BFont(const BFont* font)
	: BFont(font != nullptr ? *font : *be_plain_font)
{}

BFont& BFont::operator=(const BFont& font)
{
	if (this != &font) {
		std::memcpy(fFamily, font.fFamily, sizeof(fFamily));
		std::memcpy(fStyle, font.fStyle, sizeof(fStyle));
		fSize = font.fSize;
		fSpacing = font.fSpacing;
		// An atomic cannot be copied by assignment, so its value is loaded and stored; -2 is
		// copied like a found face.
		fFace.store(font.fFace.load(std::memory_order_relaxed), std::memory_order_relaxed);
	}
	return *this;
}

bool BFont::operator==(const BFont& font) const
{
	// fFace is left out because it is a cache: a font already looked up equals one that is not.
	return std::strcmp(fFamily, font.fFamily) == 0 && std::strcmp(fStyle, font.fStyle) == 0
		&& fSize == font.fSize && fSpacing == font.fSpacing;
}

status_t BFont::SetFamilyAndStyle(const font_family family, const font_style style)
{
	// A null family keeps the present one. The lookup comes before any member is written, so a
	// failure leaves the font as it was.
	const char* wanted = family != nullptr ? family : fFamily;
	std::string installed = FontEngine::Default().InstalledStyle(wanted, style);
	if (installed.empty())
		return B_NAME_NOT_FOUND;
	// When wanted is fFamily itself there is nothing to copy.
	if (wanted != fFamily)
		CopyName(fFamily, wanted);
	CopyName(fStyle, installed.c_str());
	// Without this reset FaceID would go on returning the face of the old names.
	fFace.store(-2, std::memory_order_relaxed);
	return B_OK;
}

void BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	if (family != nullptr)
		std::memcpy(*family, fFamily, sizeof(fFamily));
	if (style != nullptr)
		std::memcpy(*style, fStyle, sizeof(fStyle));
}

void BFont::SetSize(float size)
{
	// The Be range; NaN falls to the smallest size.
	fSize = size >= 0 ? (size <= 10000 ? size : 10000) : 0;
}

int32 BFont::FaceID() const
{
	int32 face = fFace.load(std::memory_order_relaxed);
	// A failed lookup is stored as -1, which differs from -2, so it is not repeated until the
	// names change.
	if (face == -2) {
		// Lookups are cached by the engine, so threads that race here get the same answer.
		face = FontEngine::Default().FindFace(fFamily, fStyle);
		fFace.store(face, std::memory_order_relaxed);
	}
	return face;
}

float BFont::StringWidth(const char* string) const
{
	return string != nullptr ? StringWidth(string, (int32)std::strlen(string)) : 0;
}

float BFont::StringWidth(const char* string, int32 length) const
{
	if (string == nullptr || length <= 0)
		return 0;
	return FontEngine::Default().StringWidth(FaceID(), fSize, string, length);
}

void BFont::GetHeight(font_height* height) const
{
	if (height == nullptr)
		return;
	BPrivate::FontMetrics metrics = FontEngine::Default().Metrics(FaceID(), fSize);
	height->ascent = metrics.ascent;
	height->descent = metrics.descent;
	height->leading = metrics.leading;
}

void BFont::PrintToStream() const
{
	std::printf("BFont(family: \"%s\", style: \"%s\", size: %.1f, spacing: %u)\n", fFamily, fStyle,
		fSize, fSpacing);
}
