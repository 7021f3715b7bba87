#pragma once
// PNG files of pixel buffers, for screenshots and their comparison in tests.
#include <Rect.h>

#include "PixelBuffer.h"

namespace BPrivate {

// Writes the buffer, or the part of it in rect (clipped to it), as 8-bit RGB.
B_EXPORT status_t write_png(const PixelBuffer& buffer, const char* path);
B_EXPORT status_t write_png(const PixelBuffer& buffer, BRect rect, const char* path);

// Reads any PNG (palette, grey, 16-bit, alpha) into the buffer as opaque RGB; alpha is dropped.
B_EXPORT status_t read_png(const char* path, PixelBuffer* buffer);

}  // namespace BPrivate
