#pragma once
// The resources carried by an executable: a block appended after its ELF image, as BeOS x86
// executables carried theirs. The layout is described in resources/README.md.
#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

struct Resource {
	type_code type;
	int32 id;
	std::string name;
	std::string data;
};

// The block's bytes for these resources, in this order.
std::string flatten_block(const std::vector<Resource>& resources);
// The resources of a block; B_BAD_DATA when the bytes are not a whole, sound block.
status_t unflatten_block(const std::string& block, std::vector<Resource>* resources);

// Where the ELF image in these bytes ends: past its headers, segments and
// sections. B_BAD_TYPE for anything but a 64-bit little-endian ELF file.
status_t elf_image_end(const std::string& file, size_t* end);
// Where a block after the image would start: the image's end, 8-aligned.
size_t block_offset(size_t imageEnd);

// Replaces whatever follows the executable's ELF image with a block of these resources.
status_t attach_resources(const char* path, const std::vector<Resource>& resources);
// The resources attached to an executable; none when it carries no block.
status_t read_resources(const char* path, std::vector<Resource>* resources);
// The running executable's, read on first use and kept: it does not change while it runs.
// None when it carries no block or cannot be read.
const std::vector<Resource>& own_resources();
// The same for an executable's bytes read already.
status_t resources_of(const std::string& executable, std::vector<Resource>* resources);

}  // namespace BPrivate
