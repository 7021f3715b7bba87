#pragma once
// The field store behind BMessage, shared by its three files: the store and the typed
// accessors (Message.cpp), the flattened format (MessageFormat.cpp) and PrintToStream
// (MessagePrint.cpp).
#include <Message.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

// Items are kept in memory as they lie in a little-endian flattened message.
static_assert(std::endian::native == std::endian::little, "this platform is little-endian");

namespace BPrivate {

// No message of this system comes near it; a size above it is a lie.
constexpr uint32 kMaxFlattenedSize = 256u << 20;

// Messenger items: looper token, handler token, preferred (0 or 1), three int32.
struct MessengerTokens {
	int32 looper;
	int32 handler;
	int32 preferred;
};
// Ref items: int64 device, int64 directory, then the name with its NUL (no name: nothing).
constexpr size_t kRefHeadSize = 16;

inline bool ref_item_is_sound(const uint8* data, size_t size)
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
		case B_MESSENGER_TYPE: return {sizeof(MessengerTokens), 4};
		default: return {0, 0};
	}
}

template <typename T>
T item_value(const uint8* bytes)
{
	T value;
	memcpy(&value, bytes, sizeof(T));
	return value;
}

}  // namespace BPrivate

// Field and Fields are hidden: no part of the library's interface, and calls between the
// three files bind inside the library, where they can be inlined.

// One named field: its items back to back in data, where each ends in ends.
struct __attribute__((visibility("hidden"))) BMessage::Field {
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

	void Append(const uint8* bytes, uint32 size)
	{
		data.insert(data.end(), bytes, bytes + size);
		ends.push_back(uint32(data.size()));
	}

	void Replace(int32 index, const uint8* bytes, uint32 size);
	void Remove(int32 index);

	// The flattened form.
	size_t DataSize() const;
	size_t FlattenedSize() const;
	uint8* Write(uint8* p) const;
	// Item by item: an item need not have its type's usual size.
	void SwapItems();
};

struct __attribute__((visibility("hidden"))) BMessage::Fields {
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
	static bool ItemIsSound(type_code type, const uint8* data, size_t size);

	// The flattened format.
	// A failed read leaves the message empty.
	static status_t Fail(BMessage& message, status_t status);
	// Checks the layout of one field's data block and, given a field, keeps its items.
	// Items may have any size, and a nested message is kept as its bytes, unread, until
	// FindMessage asks for it: a broken one in a field nobody reads harms no one.
	static status_t ParseItems(bool fixedSize, uint32 count, const uint8* block, uint32 dataSize,
		bool swapped, Field* field);
	// Whether a nested message's own layout reads, not looking into messages inside it.
	static bool NestedIsSound(const uint8* data, size_t size);
	// Parses exactly one flattened message filling all of [data, data + size). Without out
	// it only checks.
	static status_t Parse(const uint8* data, size_t size, uint32* what, Fields* out);

	// PrintToStream.
	static void PrintItem(const Field& field, int32 index, int indent, std::string* out);
	static void Print(const BMessage& message, int indent, std::string* out);
};
