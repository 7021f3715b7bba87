/*
 * Works out the scale from BE_SCALE or, failing that, from Xft.dpi, and enlarges a rectangle of
 * pixels by a given scale. The 0 that resource_dpi returns for no usable value falls under
 * choose_scale's lower bound and so ends as 1.
 */
#include "ScreenScale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace BPrivate::x11 {

namespace {

// Xft.dpi as Xft reads it, wildcards included; 0 when the resources give none.
double resource_dpi(const char* resources)
{
	if (resources == nullptr)
		return 0;
	XrmInitialize();
	XrmDatabase database = XrmGetStringDatabase(resources);
	if (database == nullptr)
		return 0;
	char* type = nullptr;
	XrmValue value{};
	double dpi = 0;
	if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
		dpi = strtod(value.addr, nullptr);
	XrmDestroyDatabase(database);
	// strtod also accepts nan and inf; a nan would get past the dpi < 144 test in choose_scale.
	return std::isfinite(dpi) ? dpi : 0;
}

}  // namespace

int32 choose_scale(const char* beScale, const char* resources)
{
	if (beScale != nullptr && beScale[0] != '\0') {
		char* end = nullptr;
		errno = 0;
		long scale = strtol(beScale, &end, 10);
		if (errno == 0 && *end == '\0' && scale >= 1 && scale <= kMaxScale)
			return (int32)scale;
		fprintf(stderr, "%s: BE_SCALE=%s is not a whole number from 1 to %d; passed over\n",
			program_invocation_short_name, beScale, int(kMaxScale));
	}
	double dpi = resource_dpi(resources);
	if (dpi < 144)
		return 1;
	// 144 gives floor(2.0) = 2, 240 gives 3, and 900 gives 9, cut to 8.
	return (int32)std::min<double>(std::floor(dpi / 96 + 0.5), kMaxScale);
}

void scale_pixels(const PixelBuffer& from, clipping_rect rect, int32 scale, PixelBuffer* to)
{
	// rect includes its right and bottom edges. With scale 3, pixel (2, 5) fills columns 6 to 8 of
	// rows 15 to 17.
	int32 width = rect.right - rect.left + 1;
	for (int32 y = rect.top; y <= rect.bottom; y++) {
		const uint32* source = from.Row(y) + rect.left;
		uint32* first = to->Row(y * scale) + rect.left * scale;
		for (int32 x = 0; x < width; x++)
			fill_pixels(first + x * scale, scale, source[x]);
		// The block's other rows are copies of its first.
		for (int32 row = 1; row < scale; row++) {
			std::memcpy(to->Row(y * scale + row) + rect.left * scale, first,
				(size_t)width * scale * sizeof(uint32));
		}
	}
}

}  // namespace BPrivate::x11
