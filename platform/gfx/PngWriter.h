#pragma once
// PNG files of pixel buffers, for screenshots and their comparison in tests, and icons.
#include <Rect.h>

#include "PixelBuffer.h"

namespace BPrivate {

// What a PNG file keeps of each pixel: its colour, or with ALPHA also the pixel's top byte
// as its opacity (0xAARRGGBB, as read_space_pixel gives).
enum class PngChannels { RGB, ALPHA };

// Writes the buffer, or the part of it in rect (clipped to it), with 8 bits a channel.
status_t write_png(const PixelBuffer& buffer, const char* path,
	PngChannels channels = PngChannels::RGB);
status_t write_png(const PixelBuffer& buffer, BRect rect, const char* path,
	PngChannels channels = PngChannels::RGB);

// Reads any PNG (palette, grey, 16-bit, alpha) into the buffer as opaque RGB; alpha is dropped.
status_t read_png(const char* path, PixelBuffer* buffer);

}  // namespace BPrivate
