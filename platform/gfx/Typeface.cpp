/*
 * Passes measurements to the shared FontEngine with the stored face and size, so a Typeface owns
 * nothing and can be copied freely; null or empty text measures 0.
 */
#include "Typeface.h"

#include <cstring>

namespace BPrivate {

Typeface Typeface::For(const FontSpec& spec)
{
	return Typeface{FontEngine::Default().FindFace(spec.family, spec.style), spec.size};
}

FontMetrics Typeface::Metrics() const
{
	return FontEngine::Default().Metrics(face, size);
}

float Typeface::StringWidth(const char* utf8) const
{
	return utf8 != nullptr ? StringWidth(utf8, (int32)std::strlen(utf8)) : 0;
}

float Typeface::StringWidth(const char* utf8, int32 length) const
{
	if (utf8 == nullptr || length <= 0)
		return 0;
	return FontEngine::Default().StringWidth(face, size, utf8, length);
}

}  // namespace BPrivate
