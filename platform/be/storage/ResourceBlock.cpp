/*
 * Stores a list of resources as one block behind an ELF executable's image, and reads it back.
 * Nothing records where the block starts: writer and reader both work out the image's end from the
 * ELF headers and round it up, so they must keep to the same rule. Attaching cuts the file at that
 * point, adds the flattened list and rewrites the file. Reading finds the same point and parses
 * what follows, checking offsets and sizes before copying.
 */
#include "ResourceBlock.h"

#include <Errors.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace BPrivate {

namespace {

const char kMagic[8] = {'T', 'M', 'R', 'S', 'R', 'C', '1', '\0'};
const size_t kHeaderSize = 16;
// Six 32-bit fields: type, id, name offset, name size, data offset, data size.
const size_t kEntrySize = 24;
const size_t kAlignment = 8;

// Rounds up to a multiple of 8: 17 becomes 24, while 16 stays 16.
size_t align(size_t offset)
{
	return (offset + kAlignment - 1) / kAlignment * kAlignment;
}

// Lowest byte first whatever the host's own order, so 0x0102 is stored as 02 01 00 00.
void put32(std::string* out, uint32 value)
{
	for (int shift = 0; shift < 32; shift += 8)
		out->push_back(char((value >> shift) & 0xff));
}

// Overwrites four bytes that must already be there; it does not grow the string.
void set32(std::string* out, size_t at, uint32 value)
{
	for (int i = 0; i < 4; i++)
		(*out)[at + i] = char((value >> (8 * i)) & 0xff);
}

uint32 get32(const std::string& in, size_t at)
{
	uint32 value = 0;
	// The cast to uint8 keeps a byte of 0x80 or more from being sign-extended over the higher
	// bits.
	for (int i = 3; i >= 0; i--)
		value = (value << 8) | uint8(in[at + i]);
	return value;
}

template <typename T>
bool read_at(const std::string& file, uint64 offset, T* value)
{
	// Subtracting, rather than adding sizeof(T) to the offset, cannot wrap, since the first test
	// has ruled out an offset beyond the end.
	if (offset > file.size() || file.size() - offset < sizeof(T))
		return false;
	memcpy(value, file.data() + offset, sizeof(T));
	return true;
}

status_t read_file(const char* path, std::string* bytes)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return B_ENTRY_NOT_FOUND;
	// In one read: the executable is read at every start, and a character at a time costs
	// milliseconds.
	bytes->clear();
	char buffer[64 * 1024];
	// The last, short read sets the stream's fail state, so gcount is what keeps its bytes from
	// being dropped.
	while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0)
		bytes->append(buffer, size_t(in.gcount()));
	return in.bad() ? B_IO_ERROR : B_OK;
}

}  // namespace

// Offsets count from the block's start. One resource named "a" with 3 bytes of data: the table
// ends at 40, the name is at 40, the data at 48, and the block is padded to 56 bytes.
std::string flatten_block(const std::vector<Resource>& resources)
{
	std::string block(kMagic, sizeof(kMagic));
	put32(&block, uint32(resources.size()));
	put32(&block, 0);  // the block's size, set at the end
	block.resize(kHeaderSize + kEntrySize * resources.size());
	for (size_t i = 0; i < resources.size(); i++) {
		const Resource& resource = resources[i];
		size_t entry = kHeaderSize + kEntrySize * i;
		set32(&block, entry, resource.type);
		set32(&block, entry + 4, uint32(resource.id));
		set32(&block, entry + 8, uint32(block.size()));
		set32(&block, entry + 12, uint32(resource.name.size()));
		block += resource.name;
		block.push_back('\0');
		block.resize(align(block.size()));
		set32(&block, entry + 16, uint32(block.size()));
		set32(&block, entry + 20, uint32(resource.data.size()));
		block += resource.data;
		block.resize(align(block.size()));
	}
	set32(&block, 12, uint32(block.size()));
	return block;
}

status_t unflatten_block(const std::string& block, std::vector<Resource>* resources)
{
	resources->clear();
	// The recorded size must match exactly, so both a cut block and one with extra bytes behind it
	// are refused.
	if (block.size() < kHeaderSize || memcmp(block.data(), kMagic, sizeof(kMagic)) != 0
		|| get32(block, 12) != block.size()) {
		return B_BAD_DATA;
	}
	uint64 count = get32(block, 8);
	// Dividing bounds the count before the table is read: a block of 56 bytes has room for (56 -
	// 16) / 24 = 1 entry.
	if (count > (block.size() - kHeaderSize) / kEntrySize)
		return B_BAD_DATA;
	for (size_t i = 0; i < count; i++) {
		size_t entry = kHeaderSize + kEntrySize * i;
		// Held in 64 bits so that the sums of two 32-bit values below cannot wrap.
		uint64 nameOffset = get32(block, entry + 8);
		uint64 nameSize = get32(block, entry + 12);
		uint64 dataOffset = get32(block, entry + 16);
		uint64 dataSize = get32(block, entry + 20);
		// The name's closing zero must lie inside the block, hence >=; data may run right up to
		// the end.
		if (nameOffset + nameSize >= block.size() || block[nameOffset + nameSize] != '\0'
			|| dataOffset + dataSize > block.size()) {
			resources->clear();
			return B_BAD_DATA;
		}
		resources->push_back({get32(block, entry), int32(get32(block, entry + 4)),
			block.substr(nameOffset, nameSize), block.substr(dataOffset, dataSize)});
	}
	return B_OK;
}

status_t elf_image_end(const std::string& file, size_t* end)
{
	Elf64_Ehdr header;
	if (!read_at(file, 0, &header) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
		|| header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
		return B_BAD_TYPE;
	}
	uint64 last = sizeof(header);
	last = std::max<uint64>(last, header.e_phoff + uint64(header.e_phnum) * header.e_phentsize);
	last = std::max<uint64>(last, header.e_shoff + uint64(header.e_shnum) * header.e_shentsize);
	for (uint16 i = 0; i < header.e_phnum; i++) {
		Elf64_Phdr segment;
		if (!read_at(file, header.e_phoff + uint64(i) * header.e_phentsize, &segment))
			return B_BAD_DATA;
		// p_filesz, not the size in memory, which may be larger than what the file holds.
		last = std::max<uint64>(last, segment.p_offset + segment.p_filesz);
	}
	for (uint16 i = 0; i < header.e_shnum; i++) {
		Elf64_Shdr section;
		if (!read_at(file, header.e_shoff + uint64(i) * header.e_shentsize, &section))
			return B_BAD_DATA;
		// SHT_NOBITS sections such as .bss have a size but no bytes in the file; counting them
		// would put the end too far out.
		if (section.sh_type != SHT_NOBITS)
			last = std::max<uint64>(last, section.sh_offset + section.sh_size);
	}
	if (last > file.size())
		return B_BAD_DATA;
	*end = size_t(last);
	return B_OK;
}

// Attaching and reading both depend on this; a different rule would no longer find blocks already
// written.
size_t block_offset(size_t imageEnd)
{
	return align(imageEnd);
}

// The whole executable, and where its resource block starts (or would start).
static status_t read_executable(const char* path, std::string* file, size_t* blockStart)
{
	status_t status = read_file(path, file);
	size_t end;
	if (status == B_OK)
		status = elf_image_end(*file, &end);
	if (status == B_OK)
		*blockStart = block_offset(end);
	return status;
}

status_t attach_resources(const char* path, const std::vector<Resource>& resources)
{
	std::string file;
	size_t offset;
	status_t status = read_executable(path, &file, &offset);
	if (status != B_OK)
		return status;
	// Drops an earlier block, so attaching again replaces it, or pads the image with zeros up to
	// the aligned start.
	file.resize(offset);
	file += flatten_block(resources);
	// Rewritten in place, so that the file keeps its mode and identity.
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(file.data(), std::streamsize(file.size()));
	// Closing flushes the buffer, so the check after it sees late write errors too.
	out.close();
	return out.fail() ? B_IO_ERROR : B_OK;
}

status_t read_resources(const char* path, std::vector<Resource>* resources)
{
	resources->clear();
	std::string file;
	status_t status = read_file(path, &file);
	return status == B_OK ? resources_of(file, resources) : status;
}

const std::vector<Resource>& own_resources()
{
	// Read once, at the first call; a failure is kept as an empty list for the rest of the
	// process.
	static const std::vector<Resource> resources = [] {
		std::vector<Resource> read;
		if (read_resources("/proc/self/exe", &read) != B_OK)
			read.clear();
		return read;
	}();
	return resources;
}

status_t resources_of(const std::string& executable, std::vector<Resource>* resources)
{
	resources->clear();
	size_t end;
	status_t status = elf_image_end(executable, &end);
	if (status != B_OK)
		return status;
	size_t offset = block_offset(end);
	// No block is not an error. An image of 1001 bytes gives offset 1008, beyond the file, where
	// substr would throw.
	if (offset >= executable.size())
		return B_OK;
	return unflatten_block(executable.substr(offset), resources);
}

}  // namespace BPrivate
