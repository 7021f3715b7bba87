#pragma once
// A 32-bit pixel buffer: each pixel a uint32 0x00RRGGBB in host order (bytes B, G, R, X on little
// endian), which is what an X11 24/32-bit ZPixmap takes as is. Rows are Stride() pixels apart.
// The pixels are its own, or memory it was attached to (an image shared with the X server).
#include <GraphicsDefs.h>
#include <Rect.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace BPrivate {

// Sets count pixels to one value. std::fill stays a scalar loop at -O2, and solid runs are
// most of what is drawn: this stores four pixels at a time.
inline void fill_pixels(uint32* pixels, int32 count, uint32 value)
{
	// Stored with memcpy, which needs no alignment and becomes one unaligned vector store.
	using Quad = uint32 __attribute__((vector_size(16)));
	const Quad quad = {value, value, value, value};
	int32 i = 0;
	for (; i + 16 <= count; i += 16) {
		std::memcpy(pixels + i, &quad, sizeof(quad));
		std::memcpy(pixels + i + 4, &quad, sizeof(quad));
		std::memcpy(pixels + i + 8, &quad, sizeof(quad));
		std::memcpy(pixels + i + 12, &quad, sizeof(quad));
	}
	for (; i + 4 <= count; i += 4)
		std::memcpy(pixels + i, &quad, sizeof(quad));
	for (; i < count; i++)
		pixels[i] = value;
}

class PixelBuffer {
public:
	PixelBuffer() = default;
	PixelBuffer(int32 width, int32 height, uint32 fill = 0) { Resize(width, height, fill); }
	// A copy has pixels of its own; a moved buffer takes the pixels along, attached or not.
	PixelBuffer(const PixelBuffer& other) { *this = other; }
	PixelBuffer(PixelBuffer&& other) noexcept { *this = std::move(other); }
	PixelBuffer& operator=(const PixelBuffer& other)
	{
		if (this == &other)
			return *this;
		std::vector<uint32> pixels((size_t)other.fWidth * other.fHeight);
		for (int32 y = 0; y < other.fHeight; y++) {
			std::memcpy(pixels.data() + (size_t)y * other.fWidth, other.Row(y),
				other.fWidth * sizeof(uint32));
		}
		fPixels.swap(pixels);
		fBits = fPixels.data();
		fWidth = other.fWidth;
		fHeight = other.fHeight;
		fStride = other.fWidth;
		return *this;
	}
	PixelBuffer& operator=(PixelBuffer&& other) noexcept
	{
		if (this == &other)
			return *this;
		bool attached = other.fBits != other.fPixels.data();
		fPixels = std::move(other.fPixels);
		fBits = attached ? other.fBits : fPixels.data();
		fWidth = other.fWidth;
		fHeight = other.fHeight;
		fStride = other.fStride;
		other.fPixels.clear();
		other.fBits = nullptr;
		other.fWidth = other.fHeight = other.fStride = 0;
		return *this;
	}

	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }
	int32 Stride() const { return fStride; }
	size_t BytesPerRow() const { return (size_t)fStride * sizeof(uint32); }
	bool IsEmpty() const { return fWidth <= 0 || fHeight <= 0; }
	BRect Bounds() const { return BRect(0, 0, fWidth - 1, fHeight - 1); }

	uint32* Bits() { return fBits; }
	const uint32* Bits() const { return fBits; }
	uint32* Row(int32 y) { return fBits + (size_t)y * fStride; }
	const uint32* Row(int32 y) const { return fBits + (size_t)y * fStride; }

	bool Contains(int32 x, int32 y) const { return x >= 0 && y >= 0 && x < fWidth && y < fHeight; }
	uint32 PixelAt(int32 x, int32 y) const { return Row(y)[x]; }
	void SetPixel(int32 x, int32 y, uint32 pixel) { Row(y)[x] = pixel; }
	rgb_color ColorAt(int32 x, int32 y) const { return Unpack(PixelAt(x, y)); }

	// Keeps the part that both sizes share; new pixels get the fill value. The pixels are the
	// buffer's own from then on.
	void Resize(int32 width, int32 height, uint32 fill = 0)
	{
		width = std::max<int32>(width, 0);
		height = std::max<int32>(height, 0);
		if (width == fWidth && height == fHeight)
			return;
		std::vector<uint32> pixels((size_t)width * height, fill);
		int32 keepW = std::min(width, fWidth), keepH = std::min(height, fHeight);
		for (int32 y = 0; y < keepH; y++)
			std::memcpy(pixels.data() + (size_t)y * width, Row(y), keepW * sizeof(uint32));
		fPixels.swap(pixels);
		fBits = fPixels.data();
		fWidth = width;
		fHeight = height;
		fStride = width;
	}

	// Draws into memory that someone else owns and keeps alive while the buffer uses it.
	void Attach(uint32* bits, int32 width, int32 height, int32 stride)
	{
		fPixels.clear();
		fBits = bits;
		fWidth = width;
		fHeight = height;
		fStride = stride;
	}

	void Fill(uint32 pixel)
	{
		for (int32 y = 0; y < fHeight; y++)
			fill_pixels(Row(y), fWidth, pixel);
	}

	static constexpr uint32 Pack(rgb_color c)
	{
		return ((uint32)c.red << 16) | ((uint32)c.green << 8) | c.blue;
	}
	static constexpr rgb_color Unpack(uint32 p)
	{
		return rgb_color{(uint8)(p >> 16), (uint8)(p >> 8), (uint8)p, 255};
	}

private:
	std::vector<uint32> fPixels;
	uint32* fBits = nullptr;
	int32 fWidth = 0;
	int32 fHeight = 0;
	int32 fStride = 0;
};

// Pixel x of a row in a bitmap colour space (B_RGB32, B_RGBA32, B_RGB24, B_CMAP8, B_GRAY8) as
// 0xAARRGGBB. B_RGB32 and B_RGB24 are opaque; the magic CMAP8 index is transparent.
uint32 read_space_pixel(color_space space, const uint8* row, int32 x);

}  // namespace BPrivate
