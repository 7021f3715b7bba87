// Lists the resources attached to an executable, each with its content decoded:
//   rsrcdump EXECUTABLE
#include <GraphicsDefs.h>
#include <Message.h>
#include <SystemPalette.h>
#include <TypeConstants.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ResourceBlock.h"
#include "ToolInput.h"
#include "VersionInfo.h"

using BPrivate::system_palette;

namespace {

// It reads the whole file: far more than an executable of this platform holds.
const off_t kMaxExecutableSize = off_t(1) << 30;

std::string type_name(type_code type)
{
	char text[16];
	char c[4] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
	if (isprint(uint8(c[0])) && isprint(uint8(c[1])) && isprint(uint8(c[2]))
		&& isprint(uint8(c[3])))
		snprintf(text, sizeof(text), "'%c%c%c%c'", c[0], c[1], c[2], c[3]);
	else
		snprintf(text, sizeof(text), "0x%08x", unsigned(type));
	return text;
}

// A text as stored: up to its NUL, which must be there.
std::string quoted(const char* data, size_t size)
{
	// strnlen stops at the end of the data, so a text without its NUL is still read within bounds
	// and gets the remark below.
	size_t length = strnlen(data, size);
	std::string text(1, '"');
	text.append(data, length) += '"';
	if (length == size)
		text += " (no terminating NUL)";
	return text;
}

void dump_hex(const std::string& data)
{
	// Long data is cut at 256 bytes: 300 bytes give 16 full rows and then "44 more bytes". Empty
	// data prints nothing.
	const size_t shown = std::min<size_t>(data.size(), 256);
	for (size_t i = 0; i < shown; i += 16) {
		printf("    %04zx ", i);
		for (size_t j = i; j < i + 16 && j < shown; j++)
			printf(" %02x", uint8(data[j]));
		printf("\n");
	}
	if (shown < data.size())
		printf("    ... %zu more bytes\n", data.size() - shown);
}

void dump_flags(const std::string& data)
{
	if (data.size() != 4) {
		dump_hex(data);
		return;
	}
	// Copied out rather than read through a cast pointer, since the string's bytes need not be
	// aligned for a uint32.
	uint32 flags;
	memcpy(&flags, data.data(), 4);
	static const char* const kLaunch[4] = {"B_SINGLE_LAUNCH", "B_MULTIPLE_LAUNCH",
		"B_EXCLUSIVE_LAUNCH", "launch 3 (unknown)"};
	// The low two bits are one number, not two flags, so all four values need an entry. For
	// example, 0x5 gives B_MULTIPLE_LAUNCH from its low bits and B_BACKGROUND_APP from bit 2.
	std::string names = kLaunch[flags & 0x3];
	if (flags & 0x4)
		names += " | B_BACKGROUND_APP";
	if (flags & 0x8)
		names += " | B_ARGV_ONLY";
	// Bits without a name are still shown: 0x15 ends in " | 0x10".
	if (flags & ~0xfu) {
		char rest[32];
		snprintf(rest, sizeof(rest), " | 0x%x", unsigned(flags & ~0xfu));
		names += rest;
	}
	printf("    flags 0x%08x: %s\n", unsigned(flags), names.c_str());
}

void dump_version(const std::string& data)
{
	if (data.size() % sizeof(tmres::version_info) != 0) {
		dump_hex(data);
		return;
	}
	static const char* const kVarieties[] = {"development", "alpha", "beta", "gamma",
		"golden master", "final"};
	for (size_t i = 0; i < data.size() / sizeof(tmres::version_info); i++) {
		tmres::version_info record;
		memcpy(&record, data.data() + i * sizeof(record), sizeof(record));
		printf("    %s version %u.%u.%u, variety %u (%s), internal %u\n",
			i == 0 ? "application" : "system", unsigned(record.major), unsigned(record.middle),
			unsigned(record.minor), unsigned(record.variety),
			record.variety < 6 ? kVarieties[record.variety] : "unknown", unsigned(record.internal));
		printf("      short info %s\n",
			quoted(record.short_info, sizeof(record.short_info)).c_str());
		printf("      long info %s\n", quoted(record.long_info, sizeof(record.long_info)).c_str());
	}
}

// One character per pixel, darker colours denser; '.' is transparent.
void dump_icon(const std::string& data)
{
	// The side comes from the byte count, not from the type code: 1024 bytes are drawn as 32 x 32
	// and 256 as 16 x 16, whichever of the two icon types was stored.
	int32 size = data.size() == 32 * 32 ? 32 : data.size() == 16 * 16 ? 16 : 0;
	if (size == 0) {
		dump_hex(data);
		return;
	}
	printf("    %d x %d icon, 8-bit colour (system palette)\n", int(size), int(size));
	static const char kRamp[] = "@#%*+=-:,";
	const rgb_color* palette = system_palette();
	for (int32 y = 0; y < size; y++) {
		std::string row = "    ";
		for (int32 x = 0; x < size; x++) {
			uint8 index = uint8(data[y * size + x]);
			// Tested before the palette lookup, as this index means no colour at all.
			if (index == B_TRANSPARENT_MAGIC_CMAP8) {
				row += '.';
				continue;
			}
			rgb_color c = palette[index];
			// The weights add up to 1000, so the result stays within 0 to 255.
			int32 luminance = (299 * c.red + 587 * c.green + 114 * c.blue) / 1000;
			// The ramp has nine characters without its NUL. Dividing by 256 keeps the index below
			// nine: 0 gives '@', 128 gives '+' and 255 gives ','.
			row += kRamp[luminance * (sizeof(kRamp) - 1) / 256];
		}
		printf("%s\n", row.c_str());
	}
}

void dump(const BPrivate::Resource& resource)
{
	printf("%s %d \"%s\", %zu bytes\n", type_name(resource.type).c_str(), int(resource.id),
		resource.name.c_str(), resource.data.size());
	switch (resource.type) {
		case B_MIME_STRING_TYPE:
		case B_STRING_TYPE:
			printf("    %s\n", quoted(resource.data.data(), resource.data.size()).c_str());
			break;
		case 'APPF': dump_flags(resource.data); break;
		case 'APPV': dump_version(resource.data); break;
		case B_MESSAGE_TYPE: {
			BMessage message;
			if (message.Unflatten(resource.data.data(), ssize_t(resource.data.size())) == B_OK) {
				fflush(stdout);
				message.PrintToStream();
				fflush(stdout);
			} else {
				printf("    not a flattened message\n");
				dump_hex(resource.data);
			}
			break;
		}
		case 'ICON':
		case 'MICN': dump_icon(resource.data); break;
		default: dump_hex(resource.data); break;
	}
}

}  // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: rsrcdump EXECUTABLE\n");
		return 2;
	}
	std::string executable;
	if (!tmtool::read_input("rsrcdump", argv[1], kMaxExecutableSize, &executable))
		return 1;
	std::vector<BPrivate::Resource> resources;
	status_t status = BPrivate::resources_of(executable, &resources);
	if (status != B_OK) {
		fprintf(stderr, "rsrcdump: %s: %s\n", argv[1],
			status == B_BAD_TYPE ? "not a 64-bit little-endian ELF file" : "damaged resources");
		return 1;
	}
	printf("%s: %zu resources\n", argv[1], resources.size());
	for (const BPrivate::Resource& resource : resources)
		dump(resource);
	return 0;
}
