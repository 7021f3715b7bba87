#include <Message.h>

#include <DataIO.h>
#include <Entry.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// Items are kept in memory as they lie in a little-endian flattened message.
static_assert(std::endian::native == std::endian::little, "this platform is little-endian");

namespace {

constexpr uint32 kMagic = 'FOB1';
constexpr uint32 kMagicSwapped = '1BOF';  // what a big-endian writer's magic reads as
constexpr size_t kHeaderStart = 12;       // magic, checksum, flattened size
constexpr size_t kHeaderSize = 17;        // ... what and the flags byte
constexpr uint32 kMinFlattenedSize = kHeaderSize + 1;
// No message of this system comes near it; a size above it is a lie.
constexpr uint32 kMaxFlattenedSize = 256u << 20;
// Streams are files (settings, colour sets), a few hundred bytes each; one that
// claims more than this is refused before anything is read for it.
constexpr uint32 kMaxStreamedSize = 1u << 20;
constexpr int kMaxDepth = 64;
constexpr size_t kReadChunk = 64 * 1024;

enum : uint8 {
	kHeaderValid = 0x01,
	kHeaderTarget = 0x02,
	kHeaderReply = 0x04,
	kHeaderScripting = 0x08,
	kHeaderFlags = kHeaderValid | kHeaderTarget | kHeaderReply | kHeaderScripting
};
enum : uint8 {
	kFieldValid = 0x01,
	kFieldMini = 0x02,
	kFieldFixed = 0x04,
	kFieldSingle = 0x08,
	kFieldFlags = kFieldValid | kFieldMini | kFieldFixed | kFieldSingle
};
constexpr size_t kTargetInfoSize = 4;
constexpr size_t kReplyInfoSize = 16;

// Messenger items: looper token, handler token, preferred (0 or 1), three int32.
struct MessengerItem {
	int32 looper;
	int32 handler;
	int32 preferred;
};
// Ref items: int64 device, int64 directory, then the name with its NUL (no name: nothing).
constexpr size_t kRefHeadSize = 16;

bool ref_item_is_sound(const uint8* data, size_t size)
{
	return size == kRefHeadSize || (size > kRefHeadSize && data[size - 1] == 0);
}

// Types whose items have one size and hold integers of one width (swapped on big-endian input).
struct FixedType {
	uint32 itemSize;
	uint32 swapUnit;
};

constexpr FixedType fixed_type(type_code type)
{
	switch (type) {
		case B_BOOL_TYPE:
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
		case B_CHAR_TYPE: return {1, 1};
		case B_INT16_TYPE:
		case B_UINT16_TYPE: return {2, 2};
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE: return {4, 4};
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_OFF_T_TYPE:
		case B_TIME_TYPE: return {8, 8};
		case B_RECT_TYPE: return {16, 4};
		case B_POINT_TYPE: return {8, 4};
		case B_RGB_COLOR_TYPE: return {4, 1};
		case B_POINTER_TYPE: return {sizeof(void*), sizeof(void*)};
		case B_MESSENGER_TYPE: return {sizeof(MessengerItem), 4};
		default: return {0, 0};
	}
}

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

// The header's checksum over its bytes from the flattened size on: big-endian words, the
// rest as one number, first byte highest.
uint32 header_checksum(const uint8* bytes, size_t length)
{
	uint32 sum = 0;
	size_t i = 0;
	for (; i + 4 <= length; i += 4)
		sum += uint32(bytes[i]) << 24 | uint32(bytes[i + 1]) << 16 | uint32(bytes[i + 2]) << 8
			| bytes[i + 3];
	uint32 rest = 0;
	for (; i < length; i++)
		rest = rest << 8 | bytes[i];
	return sum + rest;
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
		: fData(data), fLeft(size), fSwapped(swapped)
	{
	}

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

bool valid_name(const char* name)
{
	if (name == nullptr)
		return false;
	size_t length = strnlen(name, B_FIELD_NAME_LENGTH + 1);
	return length > 0 && length <= B_FIELD_NAME_LENGTH;
}

void appendf(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string* out, const char* format, ...)
{
	char buffer[256];
	va_list args;
	va_start(args, format);
	int length = vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	if (length > 0)
		out->append(buffer, min_c(size_t(length), sizeof(buffer) - 1));
}

// The shortest text that reads back as the same number, always with a decimal point or exponent.
template <typename T>
std::string format_real(T value)
{
	char buffer[64];
	auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
	std::string text(buffer, result.ptr);
	if (text.find_first_of(".eni") == std::string::npos)
		text += ".0";
	return text;
}

bool printable_code(uint32 code)
{
	for (int shift = 24; shift >= 0; shift -= 8) {
		uint8 c = uint8(code >> shift);
		if (c < 0x20 || c > 0x7e)
			return false;
	}
	return true;
}

std::string format_code(uint32 code)
{
	if (printable_code(code)) {
		const char quoted[] = {'\'', char(code >> 24), char(code >> 16), char(code >> 8),
			char(code), '\'', '\0'};
		return quoted;
	}
	std::string text;
	appendf(&text, "0x%08x", code);
	return text;
}

void append_quoted(std::string* out, const uint8* bytes, size_t length)
{
	*out += '"';
	for (size_t i = 0; i < length; i++) {
		uint8 c = bytes[i];
		if (c == '"' || c == '\\') {
			*out += '\\';
			*out += char(c);
		} else if (c == '\n') {
			*out += "\\n";
		} else if (c == '\t') {
			*out += "\\t";
		} else if (c >= 0x20 && c <= 0x7e) {
			*out += char(c);
		} else {
			appendf(out, "\\x%02x", c);
		}
	}
	*out += '"';
}

template <typename T>
T item_value(const uint8* bytes)
{
	T value;
	memcpy(&value, bytes, sizeof(T));
	return value;
}

}  // namespace

// One named field: its items back to back in data, where each ends in ends.
struct BMessage::Field {
	std::string name;
	type_code type = 0;
	bool fixedSize = false;
	std::vector<uint8> data;
	std::vector<uint32> ends;

	int32 Count() const { return int32(ends.size()); }
	uint32 Start(int32 index) const { return index == 0 ? 0 : ends[index - 1]; }
	// An empty item still has an address, so that a lookup never hands out NULL.
	const uint8* Item(int32 index) const
	{
		static const uint8 kNoBytes = 0;
		return data.empty() ? &kNoBytes : data.data() + Start(index);
	}
	uint32 ItemSize(int32 index) const { return ends[index] - Start(index); }
	bool HasIndex(int32 index) const { return index >= 0 && index < Count(); }

	// The size of the data block once flattened.
	size_t DataSize() const
	{
		if (fixedSize)
			return data.size();
		size_t size = 0;
		for (int32 i = 0; i < Count(); i++)
			size += 4 + ItemSize(i) + padding(ItemSize(i));
		return size;
	}

	size_t FlattenedSize() const
	{
		return 1 + 4 + (Count() == 1 ? 0 : 4) + 4 + 1 + name.size() + DataSize();
	}

	void Append(const uint8* bytes, uint32 size)
	{
		data.insert(data.end(), bytes, bytes + size);
		ends.push_back(uint32(data.size()));
	}

	void Replace(int32 index, const uint8* bytes, uint32 size)
	{
		uint32 start = Start(index);
		uint32 oldSize = ItemSize(index);
		if (size == oldSize) {
			memcpy(data.data() + start, bytes, size);
			return;
		}
		data.erase(data.begin() + start, data.begin() + start + oldSize);
		data.insert(data.begin() + start, bytes, bytes + size);
		for (int32 i = index; i < Count(); i++)
			ends[i] = ends[i] - oldSize + size;
	}

	void Remove(int32 index)
	{
		uint32 start = Start(index);
		uint32 size = ItemSize(index);
		data.erase(data.begin() + start, data.begin() + start + size);
		ends.erase(ends.begin() + index);
		for (int32 i = index; i < Count(); i++)
			ends[i] -= size;
	}

	uint8* Write(uint8* p) const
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

	// Item by item: an item need not have its type's usual size.
	void SwapItems()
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
};

struct BMessage::Fields {
	std::vector<Field> list;

	static const std::vector<Field>& Of(const BMessage& message)
	{
		static const std::vector<Field> none;
		return message.fFields ? message.fFields->list : none;
	}

	static std::vector<Field>& Of(BMessage& message)
	{
		if (!message.fFields)
			message.fFields = std::make_unique<Fields>();
		return message.fFields->list;
	}

	// A failed read leaves the message empty.
	static status_t Fail(BMessage& message, status_t status)
	{
		message.what = 0;
		message.fFields.reset();
		message.fDelivery = delivery_info();
		return status;
	}

	static const Field* Find(const BMessage& message, const char* name)
	{
		if (name == nullptr)
			return nullptr;
		for (const Field& field : Of(message))
			if (field.name == name)
				return &field;
		return nullptr;
	}

	static Field* Find(BMessage& message, const char* name)
	{
		return const_cast<Field*>(Find(static_cast<const BMessage&>(message), name));
	}

	// Whether an item is what its type says: the usual size, a string's NUL, a
	// message that reads. Adding and replacing hold to it, and printing shows other
	// items as bytes; reading leaves it to the typed lookups.
	static bool ItemIsSound(type_code type, const uint8* data, size_t size, int depth)
	{
		if (size == 0)
			return false;
		if (FixedType info = fixed_type(type); info.itemSize > 0)
			return size == info.itemSize;
		switch (type) {
			case B_STRING_TYPE:
			case B_MIME_STRING_TYPE: return data[size - 1] == 0;
			case B_REF_TYPE: return ref_item_is_sound(data, size);
			case B_MESSAGE_TYPE: return NestedIsSound(data, size, depth);
			default: return true;
		}
	}

	// Checks the layout of one field's data block and, given a field, keeps its items.
	// Items may have any size; only nested messages are read, for their own layout.
	static status_t ParseItems(type_code type, bool fixedSize, uint32 count, const uint8* block,
		uint32 dataSize, bool swapped, int depth, Field* field)
	{
		if (fixedSize) {
			// Empty items carry nothing to bound their count by: only one is taken.
			if (dataSize % count != 0 || (dataSize == 0 && count > 1))
				return B_BAD_DATA;
			uint32 itemSize = dataSize / count;
			if (type == B_MESSAGE_TYPE) {
				for (uint32 i = 0; i < count; i++)
					if (!NestedIsSound(block + size_t(i) * itemSize, itemSize, depth))
						return B_BAD_DATA;
			}
			if (field) {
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
					|| !items.Skip(padding(itemSize))
					|| (type == B_MESSAGE_TYPE && !NestedIsSound(item, itemSize, depth)))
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

	// A message inside one at this depth: its own layout, and not too deep.
	static bool NestedIsSound(const uint8* data, size_t size, int depth)
	{
		return Parse(data, size, depth + 1, nullptr, nullptr) == B_OK;
	}

	// Parses exactly one flattened message filling all of [data, data + size). Without out
	// it only checks.
	static status_t Parse(const uint8* data, size_t size, int depth, uint32* what, Fields* out)
	{
		bool swapped;
		uint32 flattenedSize;
		if (depth > kMaxDepth || read_header_start(data, size, &swapped, &flattenedSize) != B_OK
			|| flattenedSize != size)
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
			status_t status = ParseItems(type, fieldFlags & kFieldFixed, count, block, dataSize,
				swapped, depth, field);
			if (status != B_OK)
				return status;
		}
		if (what)
			*what = whatCode;
		return B_OK;
	}

	static void PrintItem(const Field& field, int32 index, int indent, std::string* out)
	{
		const uint8* item = field.Item(index);
		uint32 size = field.ItemSize(index);
		// An item not of its type's usual form (from a file written elsewhere) shows as bytes.
		type_code shownAs = ItemIsSound(field.type, item, size, 0) ? field.type : type_code(B_RAW_TYPE);
		switch (shownAs) {
			case B_RECT_TYPE: {
				BRect r = item_value<BRect>(item);
				appendf(out, "BRect(l:%s, t:%s, r:%s, b:%s)", format_real(r.left).c_str(),
					format_real(r.top).c_str(), format_real(r.right).c_str(),
					format_real(r.bottom).c_str());
				break;
			}
			case B_POINT_TYPE: {
				BPoint p = item_value<BPoint>(item);
				appendf(out, "BPoint(x:%s, y:%s)", format_real(p.x).c_str(), format_real(p.y).c_str());
				break;
			}
			case B_RGB_COLOR_TYPE:
				appendf(out, "rgb_color(r:%u, g:%u, b:%u, a:%u)", item[0], item[1], item[2], item[3]);
				break;
			case B_STRING_TYPE:
			case B_MIME_STRING_TYPE: append_quoted(out, item, size - 1); break;
			case B_BOOL_TYPE: *out += item[0] ? "true" : "false"; break;
			case B_INT8_TYPE:
			case B_CHAR_TYPE:
				appendf(out, "%d (0x%02x)", item_value<int8>(item), item[0]);
				break;
			case B_UINT8_TYPE: appendf(out, "%u (0x%02x)", item[0], item[0]); break;
			case B_INT16_TYPE:
				appendf(out, "%d (0x%04x)", item_value<int16>(item), item_value<uint16>(item));
				break;
			case B_UINT16_TYPE:
				appendf(out, "%u (0x%04x)", item_value<uint16>(item), item_value<uint16>(item));
				break;
			case B_INT32_TYPE:
				appendf(out, "%d (0x%08x)", item_value<int32>(item), item_value<uint32>(item));
				break;
			case B_UINT32_TYPE:
				appendf(out, "%u (0x%08x)", item_value<uint32>(item), item_value<uint32>(item));
				break;
			case B_INT64_TYPE:
			case B_OFF_T_TYPE:
			case B_TIME_TYPE:
				appendf(out, "%lld (0x%016llx)", (long long)item_value<int64>(item),
					(unsigned long long)item_value<uint64>(item));
				break;
			case B_UINT64_TYPE:
				appendf(out, "%llu (0x%016llx)", (unsigned long long)item_value<uint64>(item),
					(unsigned long long)item_value<uint64>(item));
				break;
			case B_FLOAT_TYPE: *out += format_real(item_value<float>(item)); break;
			case B_DOUBLE_TYPE: *out += format_real(item_value<double>(item)); break;
			case B_POINTER_TYPE: appendf(out, "%p", item_value<void*>(item)); break;
			case B_MESSENGER_TYPE: {
				MessengerItem m = item_value<MessengerItem>(item);
				appendf(out, "BMessenger(looper:%d, handler:%d, preferred:%s)", m.looper, m.handler,
					m.preferred ? "true" : "false");
				break;
			}
			case B_REF_TYPE:
				appendf(out, "entry_ref(device:%lld, directory:%lld, name:",
					(long long)item_value<int64>(item), (long long)item_value<int64>(item + 8));
				if (size > kRefHeadSize)
					append_quoted(out, item + kRefHeadSize, size - kRefHeadSize - 1);
				else
					*out += "NULL";
				*out += ")";
				break;
			case B_MESSAGE_TYPE: {
				BMessage nested;
				if (nested.Unflatten(reinterpret_cast<const char*>(item), size) == B_OK) {
					out->pop_back();  // the space after "data[i]:"
					*out += "\n";
					Print(nested, indent + 8, out);
					return;
				}
				[[fallthrough]];
			}
			default: {
				constexpr uint32 kShown = 64;
				for (uint32 i = 0; i < min_c(size, kShown); i++)
					appendf(out, i == 0 ? "%02x" : " %02x", item[i]);
				if (size > kShown)
					*out += " ...";
				break;
			}
		}
		*out += "\n";
	}

	static void Print(const BMessage& message, int indent, std::string* out)
	{
		std::string pad(size_t(indent), ' ');
		*out += pad + "BMessage: what = ";
		if (printable_code(message.what))
			appendf(out, "%s (0x%x, or %u)\n", format_code(message.what).c_str(), message.what,
				message.what);
		else
			appendf(out, "0x%x (or %u)\n", message.what, message.what);
		for (const Field& field : Of(message)) {
			appendf(out, "%s    entry %s, type=%s, c=%d, size=%u, data[0]: ", pad.c_str(),
				field.name.c_str(), format_code(field.type).c_str(), field.Count(), field.ItemSize(0));
			PrintItem(field, 0, indent, out);
			for (int32 i = 1; i < field.Count(); i++) {
				appendf(out, "%s        size=%u, data[%d]: ", pad.c_str(), field.ItemSize(i), i);
				PrintItem(field, i, indent, out);
			}
		}
	}
};

namespace {

// The one typed lookup: the item is taken only when read(bytes, size, value) finds it
// to be what its type says (else B_BAD_DATA). On any failure value is left as T()
// (0, NULL, the origin), so that code which ignores the status reads a defined value.
template <typename T, typename Read>
status_t find_typed(const BMessage* message, const char* name, type_code type, int32 index,
	T* value, Read read)
{
	if (value == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = message->FindData(name, type, index, &data, &size);
	if (status == B_OK && !read(static_cast<const uint8*>(data), size_t(size), value))
		status = B_BAD_DATA;
	if (status != B_OK)
		*value = T();
	return status;
}

// A value stored as its own bytes, of exactly its size.
template <typename T>
status_t find_value(const BMessage* message, const char* name, type_code type, int32 index, T* value)
{
	return find_typed(message, name, type, index, value, [](const uint8* bytes, size_t size, T* out) {
		if (size != sizeof(T))
			return false;
		memcpy(out, bytes, sizeof(T));
		return true;
	});
}

status_t flatten_nested(const BMessage* message, std::vector<uint8>* bytes)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	bytes->resize(size_t(message->FlattenedSize()));
	return message->Flatten(reinterpret_cast<char*>(bytes->data()), ssize_t(bytes->size()));
}

status_t ref_bytes(const entry_ref* ref, std::vector<uint8>* bytes)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	int64 head[2] = {int64(ref->device), int64(ref->directory)};
	const uint8* start = reinterpret_cast<const uint8*>(head);
	bytes->assign(start, start + sizeof(head));
	if (ref->name != nullptr)
		bytes->insert(bytes->end(), ref->name, ref->name + strlen(ref->name) + 1);
	return B_OK;
}

MessengerItem messenger_item(const BMessenger& messenger)
{
	return {messenger.LooperToken(), messenger.HandlerToken(), messenger.IsPreferredTarget() ? 1 : 0};
}

}  // namespace

BMessage::BMessage() : what(0) {}

BMessage::BMessage(uint32 w) : what(w) {}

BMessage::BMessage(const BMessage& other)
	: what(other.what),
	  fFields(other.fFields ? std::make_unique<Fields>(*other.fFields) : nullptr),
	  fDelivery(other.fDelivery)
{
}

BMessage& BMessage::operator=(const BMessage& other)
{
	if (this != &other) {
		what = other.what;
		fFields = other.fFields ? std::make_unique<Fields>(*other.fFields) : nullptr;
		fDelivery = other.fDelivery;
	}
	return *this;
}

BMessage::~BMessage() = default;

// Fields

status_t BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	int32 matching = 0;
	for (const Field& field : Fields::Of(*this)) {
		if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
			continue;
		if (matching++ != index)
			continue;
		if (nameFound)
			*nameFound = const_cast<char*>(field.name.c_str());
		if (typeFound)
			*typeFound = field.type;
		if (countFound)
			*countFound = field.Count();
		return B_OK;
	}
	return matching == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = Fields::Find(*this, name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound)
		*typeFound = field->type;
	if (countFound)
		*countFound = field->Count();
	return B_OK;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = Fields::Find(*this, name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound)
		*typeFound = field->type;
	if (fixedSize)
		*fixedSize = field->fixedSize;
	return B_OK;
}

int32 BMessage::CountNames(type_code type) const
{
	const std::vector<Field>& fields = Fields::Of(*this);
	if (type == B_ANY_TYPE)
		return int32(fields.size());
	return int32(std::count_if(
		fields.begin(), fields.end(), [type](const Field& field) { return field.type == type; }));
}

bool BMessage::IsEmpty() const
{
	return Fields::Of(*this).empty();
}

status_t BMessage::MakeEmpty()
{
	fFields.reset();
	return B_OK;
}

void BMessage::PrintToStream() const
{
	std::string text;
	Fields::Print(*this, 0, &text);
	fwrite(text.data(), 1, text.size(), stdout);
	fflush(stdout);
}

// Drag and drop

bool BMessage::WasDropped() const
{
	return fDelivery.dropped;
}

BPoint BMessage::DropPoint(BPoint* offset) const
{
	if (offset)
		*offset = fDelivery.drop_offset;
	return fDelivery.drop_point;
}

// Replies

BMessenger BMessage::ReturnAddress() const
{
	return fDelivery.reply_to;
}

bool BMessage::IsSourceWaiting() const
{
	return fDelivery.source_waiting;
}

bool BMessage::IsReply() const
{
	return fDelivery.is_reply;
}

status_t BMessage::SendReply(uint32 command, BHandler* replyTo)
{
	BMessage reply(command);
	return SendReply(&reply, replyTo);
}

status_t BMessage::SendReply(BMessage* reply, BHandler* replyTo)
{
	if (reply == nullptr)
		return B_BAD_VALUE;
	if (fDelivery.reply_to == BMessenger())
		return B_BAD_REPLY;
	reply->fDelivery.is_reply = true;
	status_t status = fDelivery.reply_to.SendMessage(reply, replyTo);
	if (status == B_OK)
		fDelivery.source_waiting = false;
	return status;
}

// Flattening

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
	put32(checksum, header_checksum(checksum + 4, kHeaderSize - 8));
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
				status = Fields::Parse(data, flattenedSize, 0, &parsedWhat, &parsed);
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

// Adding

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
	bool isFixedSize, int32 count)
{
	if (!valid_name(name) || type == B_ANY_TYPE || data == nullptr || numBytes <= 0)
		return B_BAD_VALUE;
	const uint8* bytes = static_cast<const uint8*>(data);
	Field* field = Fields::Find(*this, name);
	if (field != nullptr) {
		if (field->type != type)
			return B_BAD_TYPE;
		if (field->fixedSize && numBytes != ssize_t(field->ItemSize(0)))
			return B_BAD_VALUE;
	}
	if (!Fields::ItemIsSound(type, bytes, size_t(numBytes), 0))
		return B_BAD_VALUE;
	size_t existing = field ? field->data.size() : 0;
	if (size_t(numBytes) > kMaxFlattenedSize - existing)
		return B_NO_MEMORY;
	if (field == nullptr) {
		field = &Fields::Of(*this).emplace_back();
		field->name = name;
		field->type = type;
		field->fixedSize = isFixedSize;
		// The count is only a hint of how many items will follow.
		if (count > 1)
			field->ends.reserve(size_t(min_c(count, int32(64))));
	}
	field->Append(bytes, uint32(numBytes));
	return B_OK;
}

status_t BMessage::AddRect(const char* name, BRect rect)
{
	return AddData(name, B_RECT_TYPE, &rect, sizeof(rect));
}

status_t BMessage::AddPoint(const char* name, BPoint point)
{
	return AddData(name, B_POINT_TYPE, &point, sizeof(point));
}

status_t BMessage::AddString(const char* name, const char* string)
{
	if (string == nullptr)
		return B_BAD_VALUE;
	return AddData(name, B_STRING_TYPE, string, ssize_t(strlen(string) + 1), false);
}

status_t BMessage::AddInt8(const char* name, int8 value)
{
	return AddData(name, B_INT8_TYPE, &value, sizeof(value));
}

status_t BMessage::AddInt16(const char* name, int16 value)
{
	return AddData(name, B_INT16_TYPE, &value, sizeof(value));
}

status_t BMessage::AddInt32(const char* name, int32 value)
{
	return AddData(name, B_INT32_TYPE, &value, sizeof(value));
}

status_t BMessage::AddInt64(const char* name, int64 value)
{
	return AddData(name, B_INT64_TYPE, &value, sizeof(value));
}

status_t BMessage::AddBool(const char* name, bool value)
{
	uint8 byte = value ? 1 : 0;
	return AddData(name, B_BOOL_TYPE, &byte, sizeof(byte));
}

status_t BMessage::AddFloat(const char* name, float value)
{
	return AddData(name, B_FLOAT_TYPE, &value, sizeof(value));
}

status_t BMessage::AddDouble(const char* name, double value)
{
	return AddData(name, B_DOUBLE_TYPE, &value, sizeof(value));
}

status_t BMessage::AddPointer(const char* name, const void* pointer)
{
	return AddData(name, B_POINTER_TYPE, &pointer, sizeof(pointer));
}

status_t BMessage::AddMessenger(const char* name, BMessenger messenger)
{
	MessengerItem item = messenger_item(messenger);
	return AddData(name, B_MESSENGER_TYPE, &item, sizeof(item));
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
	std::vector<uint8> bytes;
	status_t status = ref_bytes(ref, &bytes);
	if (status != B_OK)
		return status;
	return AddData(name, B_REF_TYPE, bytes.data(), ssize_t(bytes.size()), false);
}

status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
	std::vector<uint8> bytes;
	status_t status = flatten_nested(message, &bytes);
	if (status != B_OK)
		return status;
	return AddData(name, B_MESSAGE_TYPE, bytes.data(), ssize_t(bytes.size()), false);
}

// Removing

status_t BMessage::RemoveData(const char* name, int32 index)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	Field* field = Fields::Find(*this, name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (!field->HasIndex(index))
		return B_BAD_INDEX;
	if (field->Count() == 1)
		return RemoveName(name);
	field->Remove(index);
	return B_OK;
}

status_t BMessage::RemoveName(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = Fields::Find(*this, name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	std::vector<Field>& fields = Fields::Of(*this);
	fields.erase(fields.begin() + (field - fields.data()));
	return B_OK;
}

// Finding

status_t BMessage::FindData(const char* name, type_code type, const void** data,
	ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
	ssize_t* numBytes) const
{
	if (data == nullptr)
		return B_BAD_VALUE;
	*data = nullptr;
	if (name == nullptr)
		return B_BAD_VALUE;
	const Field* field = Fields::Find(*this, name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	if (!field->HasIndex(index))
		return B_BAD_INDEX;
	*data = field->Item(index);
	if (numBytes)
		*numBytes = field->ItemSize(index);
	return B_OK;
}

status_t BMessage::FindRect(const char* name, BRect* rect) const
{
	return FindRect(name, 0, rect);
}

status_t BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	return find_value(this, name, B_RECT_TYPE, index, rect);
}

status_t BMessage::FindPoint(const char* name, BPoint* point) const
{
	return FindPoint(name, 0, point);
}

status_t BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	return find_value(this, name, B_POINT_TYPE, index, point);
}

status_t BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}

status_t BMessage::FindString(const char* name, int32 index, const char** string) const
{
	return find_typed(this, name, B_STRING_TYPE, index, string,
		[](const uint8* bytes, size_t size, const char** out) {
			if (size == 0 || bytes[size - 1] != 0)
				return false;
			*out = reinterpret_cast<const char*>(bytes);
			return true;
		});
}

status_t BMessage::FindInt8(const char* name, int8* value) const
{
	return FindInt8(name, 0, value);
}

status_t BMessage::FindInt8(const char* name, int32 index, int8* value) const
{
	return find_value(this, name, B_INT8_TYPE, index, value);
}

status_t BMessage::FindInt16(const char* name, int16* value) const
{
	return FindInt16(name, 0, value);
}

status_t BMessage::FindInt16(const char* name, int32 index, int16* value) const
{
	return find_value(this, name, B_INT16_TYPE, index, value);
}

status_t BMessage::FindInt32(const char* name, int32* value) const
{
	return FindInt32(name, 0, value);
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
	return find_value(this, name, B_INT32_TYPE, index, value);
}

status_t BMessage::FindInt64(const char* name, int64* value) const
{
	return FindInt64(name, 0, value);
}

status_t BMessage::FindInt64(const char* name, int32 index, int64* value) const
{
	return find_value(this, name, B_INT64_TYPE, index, value);
}

status_t BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}

status_t BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	// Read as a byte: a file may hold any value there, and only 0 is false.
	return find_typed(this, name, B_BOOL_TYPE, index, value,
		[](const uint8* bytes, size_t size, bool* out) {
			if (size != 1)
				return false;
			*out = bytes[0] != 0;
			return true;
		});
}

status_t BMessage::FindFloat(const char* name, float* value) const
{
	return FindFloat(name, 0, value);
}

status_t BMessage::FindFloat(const char* name, int32 index, float* value) const
{
	return find_value(this, name, B_FLOAT_TYPE, index, value);
}

status_t BMessage::FindDouble(const char* name, double* value) const
{
	return FindDouble(name, 0, value);
}

status_t BMessage::FindDouble(const char* name, int32 index, double* value) const
{
	return find_value(this, name, B_DOUBLE_TYPE, index, value);
}

status_t BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindPointer(name, 0, pointer);
}

status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	return find_value(this, name, B_POINTER_TYPE, index, pointer);
}

status_t BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
	return FindMessenger(name, 0, messenger);
}

status_t BMessage::FindMessenger(const char* name, int32 index, BMessenger* messenger) const
{
	return find_typed(this, name, B_MESSENGER_TYPE, index, messenger,
		[](const uint8* bytes, size_t size, BMessenger* out) {
			if (size != sizeof(MessengerItem))
				return false;
			MessengerItem item = item_value<MessengerItem>(bytes);
			*out = BMessenger::FromTokens(item.looper, item.handler, item.preferred != 0);
			return true;
		});
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	status_t named = B_OK;
	status_t status = find_typed(this, name, B_REF_TYPE, index, ref,
		[&named](const uint8* bytes, size_t size, entry_ref* out) {
			if (!ref_item_is_sound(bytes, size))
				return false;
			out->device = dev_t(item_value<int64>(bytes));
			out->directory = ino_t(item_value<int64>(bytes + 8));
			named = out->set_name(
				size > kRefHeadSize ? reinterpret_cast<const char*>(bytes + kRefHeadSize) : nullptr);
			return true;
		});
	return status != B_OK ? status : named;
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	return message->Unflatten(static_cast<const char*>(data), size);
}

// Replacing

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data,
	ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
	ssize_t numBytes)
{
	if (name == nullptr || data == nullptr || numBytes <= 0)
		return B_BAD_VALUE;
	const uint8* bytes = static_cast<const uint8*>(data);
	Field* field = Fields::Find(*this, name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (field->type != type)
		return B_BAD_TYPE;
	if (!field->HasIndex(index))
		return B_BAD_INDEX;
	if ((field->fixedSize && numBytes != ssize_t(field->ItemSize(index)))
		|| !Fields::ItemIsSound(type, bytes, size_t(numBytes), 0))
		return B_BAD_VALUE;
	if (size_t(numBytes) > kMaxFlattenedSize - (field->data.size() - field->ItemSize(index)))
		return B_NO_MEMORY;
	field->Replace(index, bytes, uint32(numBytes));
	return B_OK;
}

status_t BMessage::ReplaceRect(const char* name, BRect rect)
{
	return ReplaceRect(name, 0, rect);
}

status_t BMessage::ReplaceRect(const char* name, int32 index, BRect rect)
{
	return ReplaceData(name, B_RECT_TYPE, index, &rect, sizeof(rect));
}

status_t BMessage::ReplacePoint(const char* name, BPoint point)
{
	return ReplacePoint(name, 0, point);
}

status_t BMessage::ReplacePoint(const char* name, int32 index, BPoint point)
{
	return ReplaceData(name, B_POINT_TYPE, index, &point, sizeof(point));
}

status_t BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}

status_t BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	if (string == nullptr)
		return B_BAD_VALUE;
	return ReplaceData(name, B_STRING_TYPE, index, string, ssize_t(strlen(string) + 1));
}

status_t BMessage::ReplaceInt8(const char* name, int8 value)
{
	return ReplaceInt8(name, 0, value);
}

status_t BMessage::ReplaceInt8(const char* name, int32 index, int8 value)
{
	return ReplaceData(name, B_INT8_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplaceInt16(const char* name, int16 value)
{
	return ReplaceInt16(name, 0, value);
}

status_t BMessage::ReplaceInt16(const char* name, int32 index, int16 value)
{
	return ReplaceData(name, B_INT16_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplaceInt32(const char* name, int32 value)
{
	return ReplaceInt32(name, 0, value);
}

status_t BMessage::ReplaceInt32(const char* name, int32 index, int32 value)
{
	return ReplaceData(name, B_INT32_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplaceInt64(const char* name, int64 value)
{
	return ReplaceInt64(name, 0, value);
}

status_t BMessage::ReplaceInt64(const char* name, int32 index, int64 value)
{
	return ReplaceData(name, B_INT64_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplaceBool(const char* name, bool value)
{
	return ReplaceBool(name, 0, value);
}

status_t BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	uint8 byte = value ? 1 : 0;
	return ReplaceData(name, B_BOOL_TYPE, index, &byte, sizeof(byte));
}

status_t BMessage::ReplaceFloat(const char* name, float value)
{
	return ReplaceFloat(name, 0, value);
}

status_t BMessage::ReplaceFloat(const char* name, int32 index, float value)
{
	return ReplaceData(name, B_FLOAT_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplaceDouble(const char* name, double value)
{
	return ReplaceDouble(name, 0, value);
}

status_t BMessage::ReplaceDouble(const char* name, int32 index, double value)
{
	return ReplaceData(name, B_DOUBLE_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplacePointer(const char* name, const void* pointer)
{
	return ReplacePointer(name, 0, pointer);
}

status_t BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	return ReplaceData(name, B_POINTER_TYPE, index, &pointer, sizeof(pointer));
}

status_t BMessage::ReplaceMessenger(const char* name, BMessenger messenger)
{
	return ReplaceMessenger(name, 0, messenger);
}

status_t BMessage::ReplaceMessenger(const char* name, int32 index, BMessenger messenger)
{
	MessengerItem item = messenger_item(messenger);
	return ReplaceData(name, B_MESSENGER_TYPE, index, &item, sizeof(item));
}

status_t BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	return ReplaceRef(name, 0, ref);
}

status_t BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	std::vector<uint8> bytes;
	status_t status = ref_bytes(ref, &bytes);
	if (status != B_OK)
		return status;
	return ReplaceData(name, B_REF_TYPE, index, bytes.data(), ssize_t(bytes.size()));
}

status_t BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}

status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	std::vector<uint8> bytes;
	status_t status = flatten_nested(message, &bytes);
	if (status != B_OK)
		return status;
	return ReplaceData(name, B_MESSAGE_TYPE, index, bytes.data(), ssize_t(bytes.size()));
}

// Asking

bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
	const void* data;
	return FindData(name, type, index, &data, nullptr) == B_OK;
}

bool BMessage::HasRect(const char* name, int32 index) const
{
	return HasData(name, B_RECT_TYPE, index);
}

bool BMessage::HasPoint(const char* name, int32 index) const
{
	return HasData(name, B_POINT_TYPE, index);
}

bool BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}

bool BMessage::HasInt8(const char* name, int32 index) const
{
	return HasData(name, B_INT8_TYPE, index);
}

bool BMessage::HasInt16(const char* name, int32 index) const
{
	return HasData(name, B_INT16_TYPE, index);
}

bool BMessage::HasInt32(const char* name, int32 index) const
{
	return HasData(name, B_INT32_TYPE, index);
}

bool BMessage::HasInt64(const char* name, int32 index) const
{
	return HasData(name, B_INT64_TYPE, index);
}

bool BMessage::HasBool(const char* name, int32 index) const
{
	return HasData(name, B_BOOL_TYPE, index);
}

bool BMessage::HasFloat(const char* name, int32 index) const
{
	return HasData(name, B_FLOAT_TYPE, index);
}

bool BMessage::HasDouble(const char* name, int32 index) const
{
	return HasData(name, B_DOUBLE_TYPE, index);
}

bool BMessage::HasPointer(const char* name, int32 index) const
{
	return HasData(name, B_POINTER_TYPE, index);
}

bool BMessage::HasMessenger(const char* name, int32 index) const
{
	return HasData(name, B_MESSENGER_TYPE, index);
}

bool BMessage::HasRef(const char* name, int32 index) const
{
	return HasData(name, B_REF_TYPE, index);
}

bool BMessage::HasMessage(const char* name, int32 index) const
{
	return HasData(name, B_MESSAGE_TYPE, index);
}
