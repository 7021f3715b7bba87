#pragma once
// A window's content pixels: drawn by the window's thread, read by the server when it
// composites, each under the mutex. The mutex is the innermost lock of the screen.
#include "PixelBuffer.h"

#include <mutex>

namespace BPrivate {

struct WindowBuffer {
	std::mutex lock;
	PixelBuffer pixels;
};

}  // namespace BPrivate
