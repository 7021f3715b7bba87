/*
 * Turns pixel buffers into PNG files and back through libpng. write_png clips the rectangle, opens
 * the file and lets WriteImage convert and hand over one row at a time; read_png has libpng
 * normalise the image, collects it whole and only then packs it into a buffer. libpng reports
 * failure by calling quiet_error, which jumps back to the setjmp of the function that is running;
 * there the libpng structs are freed and a status returned.
 */
#include "PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace BPrivate {

namespace {

struct FileCloser {
	void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng would print its messages; the status code says enough.
void quiet_warning(png_structp, png_const_charp) {}
[[noreturn]] void quiet_error(png_structp png, png_const_charp)
{
	// libpng requires that an error handler does not return. The 1 is what setjmp yields on its
	// second return, which takes the caller into its clean-up branch.
	png_longjmp(png, 1);
}

// Every row of the part of buffer in rect, after libpng's error handling is set up.
void WriteImage(png_structp png, png_infop info, const PixelBuffer& buffer, BRect rect, bool alpha,
	std::vector<png_byte>* row)
{
	int32 left = (int32)rect.left, top = (int32)rect.top;
	// The rect's edges are inclusive: left 10 and right 19 make 10 columns.
	int32 width = (int32)rect.right - left + 1, height = (int32)rect.bottom - top + 1;
	const int32 bytes = alpha ? 4 : 3;
	row->resize((size_t)width * bytes);
	png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int32 y = 0; y < height; y++) {
		const uint32* pixels = buffer.Row(top + y) + left;
		for (int32 x = 0; x < width; x++) {
			png_byte* out = row->data() + (size_t)x * bytes;
			// Shifts rather than a byte copy, so the order in the file does not depend on the
			// machine's: 0xff102030 goes out as 10 20 30, then ff with alpha.
			out[0] = (png_byte)(pixels[x] >> 16);
			out[1] = (png_byte)(pixels[x] >> 8);
			out[2] = (png_byte)pixels[x];
			if (alpha)
				out[3] = (png_byte)(pixels[x] >> 24);
		}
		png_write_row(png, row->data());
	}
}

}  // namespace

status_t write_png(const PixelBuffer& buffer, const char* path, PngChannels channels)
{
	return write_png(buffer, buffer.Bounds(), path, channels);
}

status_t write_png(const PixelBuffer& buffer, BRect rect, const char* path, PngChannels channels)
{
	// Clipped and checked before the file is opened, since "wb" empties a file that is already
	// there; a rect wholly outside the buffer ends as B_BAD_VALUE.
	rect = rect & buffer.Bounds();
	if (path == nullptr || !rect.IsValid())
		return B_BAD_VALUE;

	File file(std::fopen(path, "wb"));
	if (!file)
		return B_ERROR;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error,
		quiet_warning);
	png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
	if (info == nullptr) {
		png_destroy_write_struct(&png, nullptr);
		return B_NO_MEMORY;
	}
	// Exists before setjmp, so that a longjmp out of WriteImage skips no destructor.
	std::vector<png_byte> row;
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		return B_IO_ERROR;
	}
	png_init_io(png, file.get());
	WriteImage(png, info, buffer, rect, channels == PngChannels::ALPHA, &row);
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	// Bytes may still sit in stdio's buffer, and a full disk can show only now; FileCloser has no
	// way to report it.
	return std::fflush(file.get()) == 0 ? B_OK : B_IO_ERROR;
}

status_t read_png(const char* path, PixelBuffer* buffer)
{
	if (path == nullptr || buffer == nullptr)
		return B_BAD_VALUE;
	File file(std::fopen(path, "rb"));
	if (!file)
		return B_ENTRY_NOT_FOUND;
	png_byte signature[8];
	if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0)
		return B_BAD_DATA;

	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error,
		quiet_warning);
	png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
	if (info == nullptr) {
		png_destroy_read_struct(&png, nullptr, nullptr);
		return B_NO_MEMORY;
	}
	// Everything that owns memory exists before setjmp, so that a longjmp skips no destructor.
	std::vector<png_byte> pixels;
	std::vector<png_bytep> rows;
	PixelBuffer result;
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_read_struct(&png, &info, nullptr);
		return B_BAD_DATA;
	}
	png_init_io(png, file.get());
	// The signature check has already taken these 8 bytes from the file, so libpng must not look
	// for them again.
	png_set_sig_bytes(png, 8);
	png_read_info(png, info);
	// Everything becomes 8-bit RGB.
	png_set_expand(png);
	png_set_strip_16(png);
	png_set_strip_alpha(png);
	png_set_gray_to_rgb(png);
	png_set_interlace_handling(png);
	png_read_update_info(png, info);
	png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
	// png_error does not return: it lands in the setjmp branch above. The limit on each side
	// applies before the buffers are sized from the file's numbers.
	if (png_get_channels(png, info) != 3 || width > (1 << 15) || height > (1 << 15))
		png_error(png, "unexpected layout");

	// Interlaced images need every pass over the whole image.
	pixels.resize((size_t)width * height * 3);
	rows.resize(height);
	for (png_uint_32 y = 0; y < height; y++)
		rows[y] = pixels.data() + (size_t)y * width * 3;
	png_read_image(png, rows.data());
	png_read_end(png, nullptr);
	png_destroy_read_struct(&png, &info, nullptr);

	// A failed read never gets here, so the caller's buffer keeps its content until the move
	// below.
	result.Resize((int32)width, (int32)height);
	for (png_uint_32 y = 0; y < height; y++) {
		uint32* out = result.Row((int32)y);
		const png_byte* in = rows[y];
		for (png_uint_32 x = 0; x < width; x++)
			out[x] = ((uint32)in[x * 3] << 16) | ((uint32)in[x * 3 + 1] << 8) | in[x * 3 + 2];
	}
	*buffer = std::move(result);
	return B_OK;
}

}  // namespace BPrivate
