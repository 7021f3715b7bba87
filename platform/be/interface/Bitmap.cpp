/*
 * Holds an image in one block of memory and converts pixels between colour spaces as they are
 * written into it. The constructor checks the space and size and allocates the block; when it
 * fails, the status says so and SetBits() does nothing. SetBits() copies bytes when the spaces
 * agree and otherwise takes each pixel through a common 32-bit ARGB value, read by
 * read_space_pixel() and written by write_space_pixel(). Both sides rely on BytesPerRowFor() for
 * the padding of their rows.
 */
#include <Bitmap.h>
#include <SystemPalette.h>

#include "PixelBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

using BPrivate::index_for_color;
using BPrivate::PixelBuffer;
using BPrivate::read_space_pixel;

namespace {

constexpr uint32 kTransparentMagic = 0x00777477;

int32 bytes_per_pixel(color_space space)
{
	switch (space) {
		case B_RGB32:
		case B_RGBA32: return 4;
		case B_RGB24: return 3;
		case B_CMAP8:
		case B_GRAY8: return 1;
		default: return 0;
	}
}

// The weights add up to 1000 and the 500 rounds to nearest: white gives 255, pure red 76.
uint8 gray_of(uint32 argb)
{
	uint32 r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
	return (uint8)((r * 299 + g * 587 + b * 114 + 500) / 1000);
}

void write_space_pixel(color_space space, uint8* row, int32 x, uint32 argb)
{
	uint8 alpha = argb >> 24;
	switch (space) {
		case B_RGB32:
		case B_RGBA32: {
			// A transparent pixel becomes the magic colour, which is how B_RGB32 marks it.
			uint32 p = alpha == 0  ? kTransparentMagic
				: space == B_RGB32 ? (argb | 0xff000000)
								   : argb;
			uint8* d = row + x * 4;
			d[0] = (uint8)p;
			d[1] = (uint8)(p >> 8);
			d[2] = (uint8)(p >> 16);
			d[3] = (uint8)(p >> 24);
			break;
		}
		case B_CMAP8:
			row[x] = alpha == 0 ? B_TRANSPARENT_MAGIC_CMAP8
								: index_for_color(PixelBuffer::Unpack(argb));
			break;
		case B_GRAY8: row[x] = gray_of(argb); break;
		default: break;
	}
}

}  // namespace

uint32 BPrivate::read_space_pixel(color_space space, const uint8* row, int32 x)
{
	switch (space) {
		case B_RGB32: {
			const uint8* s = row + x * 4;
			return 0xff000000 | ((uint32)s[2] << 16) | ((uint32)s[1] << 8) | s[0];
		}
		case B_RGBA32: {
			const uint8* s = row + x * 4;
			return ((uint32)s[3] << 24) | ((uint32)s[2] << 16) | ((uint32)s[1] << 8) | s[0];
		}
		case B_RGB24: {
			const uint8* s = row + x * 3;
			return 0xff000000 | ((uint32)s[2] << 16) | ((uint32)s[1] << 8) | s[0];
		}
		case B_CMAP8: {
			// The transparent index reads as a colour with alpha 0, which write_space_pixel()
			// turns into the target's own mark for 32-bit and CMAP8 bitmaps.
			uint8 index = row[x];
			if (index == B_TRANSPARENT_MAGIC_CMAP8)
				return kTransparentMagic;
			return 0xff000000 | PixelBuffer::Pack(BPrivate::system_palette()[index]);
		}
		case B_GRAY8: return 0xff000000 | ((uint32)row[x] * 0x010101);
		default: return 0;
	}
}

int32 BBitmap::BytesPerRowFor(color_space space, int32 width)
{
	int32 bpp = bytes_per_pixel(space);
	if (bpp == 0 || width <= 0)
		return 0;
	// Rounds up to a multiple of four: five pixels of B_RGB24 take 15 bytes and get a row of 16.
	return (width * bpp + 3) & ~3;
}

BBitmap::BBitmap(BRect bounds, color_space space, bool, bool)
	: fSpace(space)
{
	// B_RGB24 is refused here although its pixel size is known: it serves only as a source for
	// SetBits().
	if (!bounds.IsValid()
		|| (space != B_RGB32 && space != B_RGBA32 && space != B_CMAP8 && space != B_GRAY8)) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	int32 width = bounds.IntegerWidth() + 1, height = bounds.IntegerHeight() + 1;
	// Beyond this the byte count no longer fits an int32.
	if ((int64)BytesPerRowFor(space, width) * height > INT32_MAX / 2) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fBytesPerRow = BytesPerRowFor(space, width);
	fBitsLength = fBytesPerRow * height;
	// The parentheses zero the memory, so a new bitmap has defined contents.
	fBits = new (std::nothrow) uint8[fBitsLength]();
	if (fBits == nullptr) {
		fBytesPerRow = fBitsLength = 0;
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fBounds = BRect(0, 0, width - 1, height - 1);
	fInitStatus = B_OK;
}

BBitmap::~BBitmap()
{
	delete[] fBits;
}

void BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space space)
{
	if (!IsValid() || data == nullptr || length <= 0 || offset < 0 || offset >= fBitsLength)
		return;
	const uint8* source = static_cast<const uint8*>(data);
	if (space == fSpace) {
		std::memcpy(fBits + offset, source, std::min(length, fBitsLength - offset));
		return;
	}

	int32 width = fBounds.IntegerWidth() + 1, height = fBounds.IntegerHeight() + 1;
	int32 sourceBpp = bytes_per_pixel(space);
	if (sourceBpp == 0)
		return;
	int32 sourcePadding = BytesPerRowFor(space, width) - width * sourceBpp;
	int32 row = offset / fBytesPerRow;
	int32 x = (offset % fBytesPerRow) / bytes_per_pixel(fSpace);
	// An offset inside a row's padding means the start of the next row.
	if (x >= width) {
		x = 0;
		row++;
	}
	// A trailing piece of a pixel is dropped. Source padding is skipped when the target row is
	// full: with five B_RGB24 pixels the last starts at 12, and 1 for the padding plus 3 for the
	// step lead to 16, the next row.
	for (int32 pos = 0; pos + sourceBpp <= length && row < height; pos += sourceBpp) {
		write_space_pixel(fSpace, fBits + row * fBytesPerRow, x,
			read_space_pixel(space, source + pos, 0));
		if (++x == width) {
			x = 0;
			row++;
			pos += sourcePadding;
		}
	}
}
