// Writes an icon that an executable carries as a PNG with transparency, for a Linux desktop:
//   iconpng EXECUTABLE SIZE OUTPUT.png
// SIZE 32 takes the large icon ('ICON'), 16 the small one ('MICN').
#include <GraphicsDefs.h>
#include <SystemPalette.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "PixelBuffer.h"
#include "PngWriter.h"
#include "ResourceBlock.h"

using BPrivate::argb_for_index;
using BPrivate::PixelBuffer;
using BPrivate::PngChannels;

namespace {

// The icon, row by row, each pixel with its opacity in the top byte.
PixelBuffer icon_pixels(const std::string& indexes, int32 size)
{
	PixelBuffer pixels(size, size);
	for (size_t i = 0; i < indexes.size(); i++)
		pixels.SetPixel(int32(i % size), int32(i / size), argb_for_index(uint8(indexes[i])));
	return pixels;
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
		if (write_png(icon_pixels(resource.data, size), argv[3], PngChannels::ALPHA) != B_OK) {
			fprintf(stderr, "iconpng: %s: cannot be written\n", argv[3]);
			return 1;
		}
		return 0;
	}
	fprintf(stderr, "iconpng: %s: no %d x %d icon\n", argv[1], int(size), int(size));
	return 1;
}
