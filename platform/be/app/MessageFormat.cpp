// The flattened form of a message: the layout BeOS R5 on Intel wrote, read and written here.
#include "FlattenedFormat.h"
#include "MessageFields.h"

#include <DataIO.h>

#include <algorithm>
#include <new>

using BPrivate::fixed_type;
using BPrivate::FixedType;
using BPrivate::flattened_header_checksum;
using BPrivate::kFieldFixed;
using BPrivate::kFieldFlags;
using BPrivate::kFieldMini;
using BPrivate::kFieldSingle;
using BPrivate::kFieldValid;
using BPrivate::kFlattenedHeaderSize;
using BPrivate::kFlattenedMagic;
using BPrivate::kHeaderFlags;
using BPrivate::kHeaderReply;
using BPrivate::kHeaderTarget;
using BPrivate::kHeaderValid;
using BPrivate::kMaxFlattenedSize;
using BPrivate::kRefHeadSize;

namespace {

constexpr uint32 kMagic = kFlattenedMagic;
constexpr uint32 kMagicSwapped = '1BOF';  // what a big-endian writer's magic reads as
constexpr size_t kHeaderStart = 12;  // magic, checksum, flattened size
constexpr size_t kHeaderSize = kFlattenedHeaderSize;
constexpr uint32 kMinFlattenedSize = kHeaderSize + 1;
// Streams are files (settings, colour sets), a few hundred bytes each; one that
// claims more than this is refused before anything is read for it.
constexpr uint32 kMaxStreamedSize = 1u << 20;
constexpr size_t kReadChunk = 64 * 1024;

constexpr size_t kTargetInfoSize = 4;
constexpr size_t kReplyInfoSize = 16;

uint32 padding(uint32 itemSize)
{
	return (8 - (4 + itemSize) % 8) % 8;
}

uint32 load32(const uint8* p, bool swapped)
{
	uint32 v;
	memcpy(&v, p, 4);
	return swapped ? __builtin_bswap32(v) : v;
}

uint8* put32(uint8* p, uint32 v)
{
	memcpy(p, &v, 4);
	return p + 4;
}

void swap_units(uint8* data, size_t size, size_t unit)
{
	for (size_t i = 0; i + unit <= size; i += unit)
		std::reverse(data + i, data + i + unit);
}

// From the magic and the size field: the writer's byte order and the whole message's size.
status_t read_header_start(const uint8* data, size_t size, bool* swapped, uint32* flattenedSize)
{
	if (size < kHeaderStart)
		return B_BAD_DATA;
	uint32 magic = load32(data, false);
	if (magic != kMagic && magic != kMagicSwapped)
		return B_BAD_DATA;
	*swapped = magic == kMagicSwapped;
	*flattenedSize = load32(data + 8, *swapped);
	if (*flattenedSize < kMinFlattenedSize || *flattenedSize > kMaxFlattenedSize)
		return B_BAD_DATA;
	return B_OK;
}

// Reads bounded input; every getter fails instead of reading past the end.
class Reader {
public:
	Reader(const uint8* data, size_t size, bool swapped)
		: fData(data),
		  fLeft(size),
		  fSwapped(swapped)
	{}

	size_t Left() const { return fLeft; }

	bool Get8(uint8* value)
	{
		if (fLeft < 1)
			return false;
		*value = *fData++;
		fLeft--;
		return true;
	}

	bool Get32(uint32* value)
	{
		if (fLeft < 4)
			return false;
		*value = load32(fData, fSwapped);
		fData += 4;
		fLeft -= 4;
		return true;
	}

	// A count or size: one byte in a mini field, else four.
	bool GetNumber(bool mini, uint32* value)
	{
		uint8 small;
		if (!mini)
			return Get32(value);
		if (!Get8(&small))
			return false;
		*value = small;
		return true;
	}

	bool Take(size_t size, const uint8** bytes)
	{
		if (fLeft < size)
			return false;
		*bytes = fData;
		fData += size;
		fLeft -= size;
		return true;
	}

	bool Skip(size_t size)
	{
		const uint8* ignored;
		return Take(size, &ignored);
	}

private:
	const uint8* fData;
	size_t fLeft;
	bool fSwapped;
};

// Read and Write may move fewer bytes than asked; these go on until done, the end or an error.
ssize_t read_fully(BDataIO* stream, void* buffer, size_t size)
{
	size_t done = 0;
	while (done < size) {
		ssize_t got = stream->Read(static_cast<char*>(buffer) + done, size - done);
		if (got < 0)
			return got;
		if (got == 0)
			break;
		done += size_t(got);
	}
	return ssize_t(done);
}

status_t write_fully(BDataIO* stream, const void* buffer, size_t size)
{
	size_t done = 0;
	while (done < size) {
		ssize_t put = stream->Write(static_cast<const char*>(buffer) + done, size - done);
		if (put < 0)
			return status_t(put);
		if (put == 0)
			return B_IO_ERROR;
		done += size_t(put);
	}
	return B_OK;
}

}  // namespace

// Fields, flattened

// The size of the data block once flattened.
size_t BMessage::Field::DataSize() const
{
	if (fixedSize)
		return data.size();
	size_t size = 0;
	for (int32 i = 0; i < Count(); i++)
		size += 4 + ItemSize(i) + padding(ItemSize(i));
	return size;
}

size_t BMessage::Field::FlattenedSize() const
{
	return 1 + 4 + (Count() == 1 ? 0 : 4) + 4 + 1 + name.size() + DataSize();
}

uint8* BMessage::Field::Write(uint8* p) const
{
	uint8 flags = kFieldValid | (fixedSize ? kFieldFixed : 0) | (Count() == 1 ? kFieldSingle : 0);
	*p++ = flags;
	p = put32(p, type);
	if (Count() != 1)
		p = put32(p, uint32(Count()));
	p = put32(p, uint32(DataSize()));
	*p++ = uint8(name.size());
	memcpy(p, name.data(), name.size());
	p += name.size();
	if (fixedSize) {
		if (!data.empty())
			memcpy(p, data.data(), data.size());
		return p + data.size();
	}
	for (int32 i = 0; i < Count(); i++) {
		p = put32(p, ItemSize(i));
		memcpy(p, Item(i), ItemSize(i));
		p += ItemSize(i);
		memset(p, 0, padding(ItemSize(i)));
		p += padding(ItemSize(i));
	}
	return p;
}

void BMessage::Field::SwapItems()
{
	FixedType info = fixed_type(type);
	for (int32 i = 0; i < Count(); i++) {
		uint8* item = data.data() + Start(i);
		if (info.swapUnit > 1)
			swap_units(item, ItemSize(i), info.swapUnit);
		else if (type == B_REF_TYPE && ItemSize(i) >= kRefHeadSize)
			swap_units(item, kRefHeadSize, 8);
	}
}

status_t BMessage::Fields::Fail(BMessage& message, status_t status)
{
	message.what = 0;
	message.fFields.reset();
	message.fDelivery = delivery_info();
	return status;
}

status_t BMessage::Fields::ParseItems(bool fixedSize, uint32 count, const uint8* block,
	uint32 dataSize, bool swapped, Field* field)
{
	if (fixedSize) {
		// Empty items carry nothing to bound their count by: only one is taken.
		if (dataSize % count != 0 || (dataSize == 0 && count > 1))
			return B_BAD_DATA;
		if (field) {
			uint32 itemSize = dataSize / count;
			field->data.assign(block, block + dataSize);
			field->ends.resize(count);
			for (uint32 i = 0; i < count; i++)
				field->ends[i] = (i + 1) * itemSize;
		}
	} else {
		// Every unit takes at least 8 bytes: a count larger than that allows is a lie.
		if (count > dataSize / 8)
			return B_BAD_DATA;
		if (field) {
			field->data.reserve(dataSize);
			field->ends.reserve(count);
		}
		Reader items(block, dataSize, swapped);
		for (uint32 i = 0; i < count; i++) {
			uint32 itemSize;
			const uint8* item;
			if (!items.Get32(&itemSize) || !items.Take(itemSize, &item)
				|| !items.Skip(padding(itemSize)))
				return B_BAD_DATA;
			if (field)
				field->Append(item, itemSize);
		}
		if (items.Left() != 0)
			return B_BAD_DATA;
	}
	if (field && swapped)
		field->SwapItems();
	return B_OK;
}

bool BMessage::Fields::NestedIsSound(const uint8* data, size_t size)
{
	return Parse(data, size, nullptr, nullptr) == B_OK;
}

status_t BMessage::Fields::Parse(const uint8* data, size_t size, uint32* what, Fields* out)
{
	bool swapped;
	uint32 flattenedSize;
	if (read_header_start(data, size, &swapped, &flattenedSize) != B_OK || flattenedSize != size)
		return B_BAD_DATA;
	Reader in(data + kHeaderStart, size - kHeaderStart, swapped);
	uint32 whatCode;
	uint8 flags;
	if (!in.Get32(&whatCode) || !in.Get8(&flags) || !(flags & kHeaderValid)
		|| (flags & ~kHeaderFlags) != 0)
		return B_BAD_DATA;
	// Target and reply information belong to a delivery long past.
	if ((flags & kHeaderTarget) && !in.Skip(kTargetInfoSize))
		return B_BAD_DATA;
	if ((flags & kHeaderReply) && !in.Skip(kReplyInfoSize))
		return B_BAD_DATA;

	for (;;) {
		uint8 fieldFlags;
		if (!in.Get8(&fieldFlags))
			return B_BAD_DATA;
		if (!(fieldFlags & kFieldValid)) {
			// The end byte, and the message's last.
			if (fieldFlags != 0 || in.Left() != 0)
				return B_BAD_DATA;
			break;
		}
		bool mini = fieldFlags & kFieldMini;
		uint32 type;
		uint32 count = 1;
		uint32 dataSize;
		uint8 nameLength;
		const uint8* name;
		const uint8* block;
		if ((fieldFlags & ~kFieldFlags) != 0 || !in.Get32(&type)
			|| (!(fieldFlags & kFieldSingle) && !in.GetNumber(mini, &count))
			|| !in.GetNumber(mini, &dataSize) || !in.Get8(&nameLength) || nameLength == 0
			|| !in.Take(nameLength, &name) || memchr(name, 0, nameLength) != nullptr
			|| !in.Take(dataSize, &block) || count == 0)
			return B_BAD_DATA;
		Field* field = nullptr;
		if (out) {
			field = &out->list.emplace_back();
			field->name.assign(reinterpret_cast<const char*>(name), nameLength);
			field->type = type;
			field->fixedSize = fieldFlags & kFieldFixed;
		}
		status_t status = ParseItems(fieldFlags & kFieldFixed, count, block, dataSize, swapped,
			field);
		if (status != B_OK)
			return status;
	}
	if (what)
		*what = whatCode;
	return B_OK;
}

// Messages

ssize_t BMessage::FlattenedSize() const
{
	size_t size = kHeaderSize + 1;
	for (const Field& field : Fields::Of(*this))
		size += field.FlattenedSize();
	return ssize_t(size);
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const
{
	ssize_t flattenedSize = FlattenedSize();
	// The size field is 32 bits, and a reader takes no more than the bound.
	if (flattenedSize > ssize_t(kMaxFlattenedSize))
		return B_NO_MEMORY;
	if (buffer == nullptr || size < flattenedSize)
		return B_BAD_VALUE;
	uint8* start = reinterpret_cast<uint8*>(buffer);
	uint8* p = put32(start, kMagic);
	uint8* checksum = p;
	p = put32(p + 4, uint32(flattenedSize));
	p = put32(p, what);
	*p++ = kHeaderValid;
	put32(checksum, flattened_header_checksum(checksum + 4, kHeaderSize - 8));
	for (const Field& field : Fields::Of(*this))
		p = field.Write(p);
	*p = 0;
	return B_OK;
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == nullptr)
		return B_BAD_VALUE;
	std::vector<char> bytes(static_cast<size_t>(FlattenedSize()));
	status_t status = Flatten(bytes.data(), ssize_t(bytes.size()));
	if (status == B_OK)
		status = write_fully(stream, bytes.data(), bytes.size());
	if (status == B_OK && size)
		*size = ssize_t(bytes.size());
	return status;
}

status_t BMessage::Unflatten(const char* buffer, ssize_t size)
{
	std::unique_ptr<Fields> kept;
	uint32 parsedWhat = 0;
	status_t status = B_BAD_VALUE;
	if (buffer != nullptr && size >= 0) {
		const uint8* data = reinterpret_cast<const uint8*>(buffer);
		bool swapped;
		uint32 flattenedSize;
		status = read_header_start(data, size_t(size), &swapped, &flattenedSize);
		if (status == B_OK && flattenedSize > uint64(size))
			status = B_BAD_DATA;
		// Running out of memory is a status like any other, never an exception.
		try {
			Fields parsed;
			if (status == B_OK)
				status = Fields::Parse(data, flattenedSize, &parsedWhat, &parsed);
			if (status == B_OK && !parsed.list.empty())
				kept = std::make_unique<Fields>(std::move(parsed));
		} catch (const std::bad_alloc&) {
			status = B_NO_MEMORY;
		}
	}
	if (status != B_OK)
		return Fields::Fail(*this, status);
	// A message read from bytes was never delivered.
	fDelivery = delivery_info();
	what = parsedWhat;
	fFields = std::move(kept);
	return B_OK;
}

status_t BMessage::Unflatten(BDataIO* stream)
{
	if (stream == nullptr)
		return Fields::Fail(*this, B_BAD_VALUE);
	// The header tells how long the message is; the rest arrives in chunks, so a size
	// field that lies costs no more memory than the stream really holds.
	std::vector<char> bytes;
	status_t status = B_OK;
	try {
		bytes.resize(kHeaderStart);
		ssize_t got = read_fully(stream, bytes.data(), kHeaderStart);
		bool swapped;
		uint32 flattenedSize = 0;
		status = got < 0 ? status_t(got) : B_OK;
		if (status == B_OK && size_t(got) < kHeaderStart)
			status = B_BAD_DATA;
		if (status == B_OK)
			status = read_header_start(reinterpret_cast<const uint8*>(bytes.data()), kHeaderStart,
				&swapped, &flattenedSize);
		if (status == B_OK && flattenedSize > kMaxStreamedSize)
			status = B_BAD_DATA;
		while (status == B_OK && bytes.size() < flattenedSize) {
			size_t have = bytes.size();
			size_t chunk = min_c(size_t(flattenedSize) - have, kReadChunk);
			bytes.resize(have + chunk);
			got = read_fully(stream, bytes.data() + have, chunk);
			if (got < 0)
				status = status_t(got);
			else if (size_t(got) < chunk)
				status = B_BAD_DATA;
		}
	} catch (const std::bad_alloc&) {
		status = B_NO_MEMORY;
	}
	if (status != B_OK)
		return Fields::Fail(*this, status);
	return Unflatten(bytes.data(), ssize_t(bytes.size()));
}
