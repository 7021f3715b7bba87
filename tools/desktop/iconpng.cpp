// Writes an icon that an executable carries as a PNG with transparency, for a Linux desktop:
//   iconpng EXECUTABLE SIZE OUTPUT.png
// SIZE 32 takes the large icon ('ICON'), 16 the small one ('MICN').
#include <GraphicsDefs.h>
#include <SystemPalette.h>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ResourceBlock.h"

using BPrivate::system_palette;

namespace {

// The icon's pixels as red, green, blue and alpha, row by row.
std::vector<png_byte> rgba_pixels(const std::string& indexes)
{
	const rgb_color* palette = system_palette();
	std::vector<png_byte> pixels;
	pixels.reserve(indexes.size() * 4);
	for (char c : indexes) {
		uint8 index = uint8(c);
		rgb_color color = palette[index];
		pixels.insert(pixels.end(), {color.red, color.green, color.blue,
			png_byte(index == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 255)});
	}
	return pixels;
}

// Quiet: the caller says what failed, in one line.
void quiet_warning(png_structp, png_const_charp) {}
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Every row of the image; false when libpng gives up.
bool write_image(png_structp png, png_infop info, FILE* file, int32 size,
	const std::vector<png_byte>& pixels)
{
	if (setjmp(png_jmpbuf(png)))
		return false;
	png_init_io(png, file);
	png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
		PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int32 y = 0; y < size; y++)
		png_write_row(png, pixels.data() + size_t(y) * size * 4);
	png_write_end(png, nullptr);
	return true;
}

bool write_png(const char* path, int32 size, const std::vector<png_byte>& pixels)
{
	FILE* file = fopen(path, "wb");
	if (file == nullptr)
		return false;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error,
		quiet_warning);
	png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
	bool written = info != nullptr && write_image(png, info, file, size, pixels);
	png_destroy_write_struct(&png, &info);
	return fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
	const char* sizeText = argc == 4 ? argv[2] : "";
	const int32 size = strcmp(sizeText, "32") == 0 ? 32 : strcmp(sizeText, "16") == 0 ? 16 : 0;
	if (size == 0) {
		fprintf(stderr, "usage: iconpng EXECUTABLE 32|16 OUTPUT.png\n");
		return 2;
	}
	std::vector<BPrivate::Resource> resources;
	if (BPrivate::read_resources(argv[1], &resources) != B_OK) {
		fprintf(stderr, "iconpng: %s: no readable resources\n", argv[1]);
		return 1;
	}
	const type_code type = size == 32 ? 'ICON' : 'MICN';
	for (const BPrivate::Resource& resource : resources) {
		if (resource.type != type || resource.data.size() != size_t(size) * size)
			continue;
		if (!write_png(argv[3], size, rgba_pixels(resource.data))) {
			fprintf(stderr, "iconpng: %s: cannot be written\n", argv[3]);
			return 1;
		}
		return 0;
	}
	fprintf(stderr, "iconpng: %s: no %d x %d icon\n", argv[1], int(size), int(size));
	return 1;
}
