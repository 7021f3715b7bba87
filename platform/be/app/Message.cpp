// The field store: named fields of typed items, and the typed accessors over it.
#include "MessageFields.h"

#include <Entry.h>

#include <algorithm>

namespace BPrivate {

namespace {

// A usable field name has between 1 and B_FIELD_NAME_LENGTH bytes, both ends included. AddData is
// where this is enforced; lookups take whatever name they get and simply find nothing.
bool valid_name(const char* name)
{
	if (name == nullptr)
		return false;
	// Scanning stops one byte past the limit, which is enough to tell a name that just fits from
	// one that is too long, without walking the whole of a very long string.
	size_t length = strnlen(name, B_FIELD_NAME_LENGTH + 1);
	return length > 0 && length <= B_FIELD_NAME_LENGTH;
}

// How each typed accessor keeps its value as an item. With(value, put) hands put the item's
// bytes, or fails first; Read(bytes, size, out) takes an item back, B_BAD_DATA when it is
// not what its type says; Clear(out) is what a failed lookup leaves, so that code which
// ignores the status reads a defined value (0, NULL, the origin).

// A value stored as its own bytes, of exactly its size.
template <type_code Type, typename T>
struct ValueItem {
	static constexpr type_code kType = Type;
	static constexpr bool kFixedSize = true;

	template <typename V, typename Put>
	static status_t With(const V& value, Put put)
	{
		// V may be another type than T, as when AddPointer hands a const void* to an item declared
		// as void*. Equal sizes are what Read relies on later, since it accepts sizeof(T) bytes
		// and nothing else.
		static_assert(sizeof(V) == sizeof(T));
		return put(&value, ssize_t(sizeof(value)));
	}

	static status_t Read(const uint8* bytes, size_t size, T* out)
	{
		if (size != sizeof(T))
			return B_BAD_DATA;
		// Copied rather than read through a cast pointer, so bytes may have any alignment.
		memcpy(out, bytes, sizeof(T));
		return B_OK;
	}

	static void Clear(T* out) { *out = T(); }
};

// Hides With and Read of the base so that a bool is kept as one byte of 1 or 0, however the
// compiler lays out its own bool. The type code, the fixed size and Clear are still those of the
// base.
struct BoolItem : ValueItem<B_BOOL_TYPE, bool> {
	template <typename Put>
	static status_t With(bool value, Put put)
	{
		uint8 byte = value ? 1 : 0;
		return put(&byte, ssize_t(sizeof(byte)));
	}

	// Read as a byte: a file may hold any value there, and only 0 is false.
	static status_t Read(const uint8* bytes, size_t size, bool* out)
	{
		if (size != 1)
			return B_BAD_DATA;
		*out = bytes[0] != 0;
		return B_OK;
	}
};

// A string is stored with its terminating zero: "abc" takes 4 bytes and an empty string 1. That
// one byte is why an empty string passes AddData, which refuses items of no length. Items of one
// field may differ in length.
struct StringItem {
	static constexpr type_code kType = B_STRING_TYPE;
	static constexpr bool kFixedSize = false;

	template <typename Put>
	static status_t With(const char* string, Put put)
	{
		if (string == nullptr)
			return B_BAD_VALUE;
		return put(string, ssize_t(strlen(string) + 1));
	}

	// Hands out the address of the bytes it was given, not a copy, so the string lasts only as
	// long as those bytes stay where they are.
	static status_t Read(const uint8* bytes, size_t size, const char** out)
	{
		// The size test must come first, or size - 1 would wrap for an empty item. Only the last
		// byte has to be zero: an earlier zero is accepted and just makes the string seen by the
		// caller shorter.
		if (size == 0 || bytes[size - 1] != 0)
			return B_BAD_DATA;
		*out = reinterpret_cast<const char*>(bytes);
		return B_OK;
	}

	static void Clear(const char** out) { *out = nullptr; }
};

// A messenger is stored as its two tokens and the preferred flag, and built again from them on
// reading. The base supplies the type code and the fixed size; With, Read and Clear are all
// replaced because callers deal in BMessenger, not MessengerTokens.
struct MessengerItem : ValueItem<B_MESSENGER_TYPE, MessengerTokens> {
	template <typename Put>
	static status_t With(const BMessenger& messenger, Put put)
	{
		MessengerTokens item = {messenger.LooperToken(), messenger.HandlerToken(),
			messenger.IsPreferredTarget() ? 1 : 0};
		return put(&item, ssize_t(sizeof(item)));
	}

	static status_t Read(const uint8* bytes, size_t size, BMessenger* out)
	{
		if (size != sizeof(MessengerTokens))
			return B_BAD_DATA;
		MessengerTokens item = item_value<MessengerTokens>(bytes);
		*out = BMessenger::FromTokens(item.looper, item.handler, item.preferred != 0);
		return B_OK;
	}

	static void Clear(BMessenger* out) { *out = BMessenger(); }
};

// The item is 8 bytes of device, 8 bytes of directory, then the name with its terminating zero. A
// ref named "ab" takes 16 + 3 = 19 bytes.
struct RefItem {
	static constexpr type_code kType = B_REF_TYPE;
	static constexpr bool kFixedSize = false;

	template <typename Put>
	static status_t With(const entry_ref* ref, Put put)
	{
		if (ref == nullptr)
			return B_BAD_VALUE;
		// Widened to int64 so that the layout does not depend on the width of dev_t and ino_t;
		// Read narrows them back.
		int64 head[2] = {int64(ref->device), int64(ref->directory)};
		const uint8* start = reinterpret_cast<const uint8*>(head);
		std::vector<uint8> bytes(start, start + sizeof(head));
		// A ref without a name ends after the head, at 16 bytes, while an empty name adds its zero
		// and makes 17. Read uses that difference to give back a null name or an empty one.
		if (ref->name != nullptr)
			bytes.insert(bytes.end(), ref->name, ref->name + strlen(ref->name) + 1);
		return put(bytes.data(), ssize_t(bytes.size()));
	}

	// A name that cannot be copied fails the lookup, with the rest of the ref read.
	static status_t Read(const uint8* bytes, size_t size, entry_ref* out)
	{
		// Must precede the reads below, which take their values from fixed offsets without looking
		// at size again.
		if (!ref_item_is_sound(bytes, size))
			return B_BAD_DATA;
		out->device = dev_t(item_value<int64>(bytes));
		out->directory = ino_t(item_value<int64>(bytes + 8));
		return out->set_name(
			size > kRefHeadSize ? reinterpret_cast<const char*>(bytes + kRefHeadSize) : nullptr);
	}

	static void Clear(entry_ref* out) { *out = entry_ref(); }
};

// A nested message is stored flattened, so the field holds a snapshot: changing the original
// afterwards does not change the item.
struct MessageItem {
	static constexpr type_code kType = B_MESSAGE_TYPE;
	static constexpr bool kFixedSize = false;

	template <typename Put>
	static status_t With(const BMessage* message, Put put)
	{
		if (message == nullptr)
			return B_BAD_VALUE;
		std::vector<uint8> bytes(size_t(message->FlattenedSize()));
		status_t status = message->Flatten(reinterpret_cast<char*>(bytes.data()),
			ssize_t(bytes.size()));
		// Returning before put means that a message which cannot be flattened leaves the receiving
		// message untouched.
		if (status != B_OK)
			return status;
		return put(bytes.data(), ssize_t(bytes.size()));
	}

	static status_t Read(const uint8* bytes, size_t size, BMessage* out)
	{
		return out->Unflatten(reinterpret_cast<const char*>(bytes), ssize_t(size));
	}

	// Left as it was when there is no such item; a failed read has emptied it.
	static void Clear(BMessage*) {}
};

using RectItem = ValueItem<B_RECT_TYPE, BRect>;
using PointItem = ValueItem<B_POINT_TYPE, BPoint>;
using Int8Item = ValueItem<B_INT8_TYPE, int8>;
using Int16Item = ValueItem<B_INT16_TYPE, int16>;
using Int32Item = ValueItem<B_INT32_TYPE, int32>;
using Int64Item = ValueItem<B_INT64_TYPE, int64>;
using FloatItem = ValueItem<B_FLOAT_TYPE, float>;
using DoubleItem = ValueItem<B_DOUBLE_TYPE, double>;
using PointerItem = ValueItem<B_POINTER_TYPE, void*>;

// Joins an item type to AddData. With may build the bytes in a local buffer, which is enough
// because put is called before With returns and AddData appends the bytes to the field. When With
// fails, as for a null string, AddData is never reached and even the name goes unchecked.
template <typename Item, typename V>
status_t add_item(BMessage* message, const char* name, const V& value)
{
	return Item::With(value, [&](const void* data, ssize_t size) {
		return message->AddData(name, Item::kType, data, size, Item::kFixedSize);
	});
}

// Joins an item type to FindData: the lookup checks name, type and index, then Read checks and
// decodes the bytes. A null value is refused first, so neither Clear nor Read has to expect one.
template <typename Item, typename T>
status_t find_item(const BMessage* message, const char* name, int32 index, T* value)
{
	if (value == nullptr)
		return B_BAD_VALUE;
	const void* data;
	ssize_t size;
	status_t status = message->FindData(name, Item::kType, index, &data, &size);
	if (status != B_OK) {
		Item::Clear(value);
		return status;
	}
	status = Item::Read(static_cast<const uint8*>(data), size_t(size), value);
	// Only bytes that do not fit their type clear the value here. Other failures keep what Read
	// has set, such as the device and directory of a ref whose name could not be copied.
	if (status == B_BAD_DATA)
		Item::Clear(value);
	return status;
}

// Like add_item, but passes no fixed-size flag: the flag stored when the field was created decides
// whether the size may change.
template <typename Item, typename V>
status_t replace_item(BMessage* message, const char* name, int32 index, const V& value)
{
	return Item::With(value, [&](const void* data, ssize_t size) {
		return message->ReplaceData(name, Item::kType, index, data, size);
	});
}

}  // namespace

}  // namespace BPrivate

using namespace BPrivate;

// The items lie end to end in data, and ends[i] is the offset just past item i. With items of 3, 2
// and 4 bytes, ends is 3, 5, 9; replacing item 1 with 5 bytes makes it 3, 8, 12. The index must
// exist, and bytes must not point into this field's own data, which is shifted before they are
// copied.
void BMessage::Field::Replace(int32 index, const uint8* bytes, uint32 size)
{
	uint32 start = Start(index);
	uint32 oldSize = ItemSize(index);
	// With equal sizes no offset moves, so the bytes are overwritten in place. Fields of fixed
	// size take this path, as ReplaceData refuses other sizes for them.
	if (size == oldSize) {
		memcpy(data.data() + start, bytes, size);
		return;
	}
	data.erase(data.begin() + start, data.begin() + start + oldSize);
	data.insert(data.begin() + start, bytes, bytes + size);
	// The replaced item's own end moves too, so the loop starts at index. Subtracting before
	// adding keeps the unsigned value from wrapping, since no end from here on is smaller than
	// oldSize.
	for (int32 i = index; i < Count(); i++)
		ends[i] = ends[i] - oldSize + size;
}

// Takes out one item and closes the gap. With ends 3, 5, 9, removing item 1 drops 2 bytes: erasing
// its entry leaves 3, 9 and the loop turns that into 3, 7. The index must exist. Removing a
// field's only item would leave an empty field, which RemoveData avoids.
void BMessage::Field::Remove(int32 index)
{
	uint32 start = Start(index);
	uint32 size = ItemSize(index);
	data.erase(data.begin() + start, data.begin() + start + size);
	ends.erase(ends.begin() + index);
	// The item that followed now sits at index, so the correction begins there; if the last item
	// was removed, nothing is left to correct.
	for (int32 i = index; i < Count(); i++)
		ends[i] -= size;
}

// The test that AddData and ReplaceData put every item through before storing it. Types of known
// size must match that size exactly; strings, refs and nested messages have their content checked.
bool BMessage::Fields::ItemIsSound(type_code type, const uint8* data, size_t size)
{
	// No type may have an empty item. This also makes data[size - 1] below a valid access.
	if (size == 0)
		return false;
	// An itemSize of 0 means that the type has no set size and is left to the switch.
	if (FixedType info = fixed_type(type); info.itemSize > 0)
		return size == info.itemSize;
	switch (type) {
		case B_STRING_TYPE:
		case B_MIME_STRING_TYPE: return data[size - 1] == 0;
		case B_REF_TYPE: return ref_item_is_sound(data, size);
		case B_MESSAGE_TYPE: return NestedIsSound(data, size);
		// Types not named here, such as an application's own, are taken at any length above zero,
		// with their content unexamined.
		default: return true;
	}
}

BMessage::BMessage()
	: what(0)
{}

BMessage::BMessage(uint32 w)
	: what(w)
{}

// The fields are copied deeply, so the two messages can be changed apart. The delivery details are
// copied as well: the copy has the same return address and its own source_waiting flag, and
// replying through one message does not clear the flag of the other.
BMessage::BMessage(const BMessage& other)
	: what(other.what),
	  fFields(other.fFields ? std::make_unique<Fields>(*other.fFields) : nullptr),
	  fDelivery(other.fDelivery)
{}

BMessage& BMessage::operator=(const BMessage& other)
{
	// Spares a message assigned to itself a pointless copy of its whole store.
	if (this != &other) {
		what = other.what;
		// The old store is freed here, and pointers found in it earlier, such as strings, go with
		// it. A null store stands for a message without fields.
		fFields = other.fFields ? std::make_unique<Fields>(*other.fFields) : nullptr;
		fDelivery = other.fDelivery;
	}
	return *this;
}

// Defaulted here, where Fields is a complete type, because unique_ptr must see the full type to
// delete it.
BMessage::~BMessage() = default;

// Fields

status_t BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	// The index counts only fields of the requested type. With fields a (int32), b (string) and c
	// (int32), asking for int32 at index 1 gives c.
	int32 matching = 0;
	for (const Field& field : Fields::Of(*this)) {
		if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
			continue;
		// Counts each match even when it is not the one wanted, so that after the loop the total
		// tells a missing type from an index out of range.
		if (matching++ != index)
			continue;
		// Points into the field's own name. The cast only suits the signature: callers must not
		// write through it, nor keep it across changes to the message's fields.
		if (nameFound)
			*nameFound = const_cast<char*>(field.name.c_str());
		if (typeFound)
			*typeFound = field.type;
		if (countFound)
			*countFound = field.Count();
		return B_OK;
	}
	// A message without fields ends here with B_BAD_TYPE, also when B_ANY_TYPE was asked for. A
	// negative index gives B_BAD_INDEX as long as some field matches.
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
	return int32(std::count_if(fields.begin(), fields.end(),
		[type](const Field& field) { return field.type == type; }));
}

bool BMessage::IsEmpty() const
{
	return Fields::Of(*this).empty();
}

// Drops the fields only. The what code and the delivery details stay, so an emptied message can
// still be replied to.
status_t BMessage::MakeEmpty()
{
	fFields.reset();
	return B_OK;
}

// Drag and drop

bool BMessage::WasDropped() const
{
	return fDelivery.dropped;
}

// Returns what is stored without asking whether the message was dropped at all; WasDropped tells
// that.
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

// Sends reply to the return address kept in this message's delivery details. The address stays
// after a reply, so the method itself does not stop a second one.
status_t BMessage::SendReply(BMessage* reply, BHandler* replyTo)
{
	if (reply == nullptr)
		return B_BAD_VALUE;
	// A default-constructed messenger stands for having no return address.
	if (fDelivery.reply_to == BMessenger())
		return B_BAD_REPLY;
	// Set on the caller's own message, where it remains even if sending fails.
	reply->fDelivery.is_reply = true;
	status_t status = fDelivery.reply_to.SendMessage(reply, replyTo);
	// Cleared only on success: after a failed send IsSourceWaiting still says true, and the caller
	// can try again.
	if (status == B_OK)
		fDelivery.source_waiting = false;
	return status;
}

// Adding

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
	bool isFixedSize, int32 count)
{
	// All tests come before the first change, so a failed call leaves the message as it was,
	// without an empty new field.
	if (!valid_name(name) || type == B_ANY_TYPE || data == nullptr || numBytes <= 0)
		return B_BAD_VALUE;
	const uint8* bytes = static_cast<const uint8*>(data);
	Field* field = Fields::Find(*this, name);
	// A name stands for one field of one type; further items must agree with it. For an existing
	// field the isFixedSize and count arguments are ignored.
	if (field != nullptr) {
		if (field->type != type)
			return B_BAD_TYPE;
		// Comparing with item 0 needs a field to have at least one item, which RemoveData
		// preserves by removing the field along with its last item.
		if (field->fixedSize && numBytes != ssize_t(field->ItemSize(0)))
			return B_BAD_VALUE;
	}
	if (!Fields::ItemIsSound(type, bytes, size_t(numBytes)))
		return B_BAD_VALUE;
	size_t existing = field ? field->data.size() : 0;
	// Written as a subtraction so that a huge numBytes cannot overflow a sum. This bounds the data
	// of one field, not that of the whole message.
	if (size_t(numBytes) > kMaxFlattenedSize - existing)
		return B_NO_MEMORY;
	if (field == nullptr) {
		// Adding to the vector may move the other fields, so Field pointers obtained earlier must
		// not be used after this.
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
	return add_item<RectItem>(this, name, rect);
}

status_t BMessage::AddPoint(const char* name, BPoint point)
{
	return add_item<PointItem>(this, name, point);
}

status_t BMessage::AddString(const char* name, const char* string)
{
	return add_item<StringItem>(this, name, string);
}

status_t BMessage::AddInt8(const char* name, int8 value)
{
	return add_item<Int8Item>(this, name, value);
}

status_t BMessage::AddInt16(const char* name, int16 value)
{
	return add_item<Int16Item>(this, name, value);
}

status_t BMessage::AddInt32(const char* name, int32 value)
{
	return add_item<Int32Item>(this, name, value);
}

status_t BMessage::AddInt64(const char* name, int64 value)
{
	return add_item<Int64Item>(this, name, value);
}

status_t BMessage::AddBool(const char* name, bool value)
{
	return add_item<BoolItem>(this, name, value);
}

status_t BMessage::AddFloat(const char* name, float value)
{
	return add_item<FloatItem>(this, name, value);
}

status_t BMessage::AddDouble(const char* name, double value)
{
	return add_item<DoubleItem>(this, name, value);
}

status_t BMessage::AddPointer(const char* name, const void* pointer)
{
	// Only the address is stored. What it points to is neither copied nor owned, and the sender
	// must keep it alive for as long as a receiver may use it.
	return add_item<PointerItem>(this, name, pointer);
}

status_t BMessage::AddMessenger(const char* name, BMessenger messenger)
{
	return add_item<MessengerItem>(this, name, messenger);
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
	return add_item<RefItem>(this, name, ref);
}

status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
	// The nested message is flattened before this one changes, so a message can even be added to
	// itself; the item then holds its state from before the call.
	return add_item<MessageItem>(this, name, message);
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
	// Removing the last item removes the field, which keeps every stored field non-empty and frees
	// the name for another type.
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
	// Find points into this same vector, so the difference of the pointers is the field's index.
	// Later fields move down by one: code that removes fields while stepping through GetInfo must
	// ask for the same index again.
	fields.erase(fields.begin() + (field - fields.data()));
	return B_OK;
}

// Finding

status_t BMessage::FindData(const char* name, type_code type, const void** data,
	ssize_t* numBytes) const
{
	// The overloads without an index, here and in the typed accessors, mean item 0.
	return FindData(name, type, 0, data, numBytes);
}

// Gives access to the stored bytes without copying them. Once data itself is known to be valid,
// every failure leaves *data null, while *numBytes is set on success only.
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
	// Types must match exactly unless the caller passes B_ANY_TYPE; no conversion takes place.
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
	return find_item<RectItem>(this, name, index, rect);
}

status_t BMessage::FindPoint(const char* name, BPoint* point) const
{
	return FindPoint(name, 0, point);
}

status_t BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	return find_item<PointItem>(this, name, index, point);
}

status_t BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}

status_t BMessage::FindString(const char* name, int32 index, const char** string) const
{
	// The string belongs to the message and must not be freed by the caller. Adding to, replacing
	// in or removing from this field can move or free it.
	return find_item<StringItem>(this, name, index, string);
}

status_t BMessage::FindInt8(const char* name, int8* value) const
{
	return FindInt8(name, 0, value);
}

status_t BMessage::FindInt8(const char* name, int32 index, int8* value) const
{
	return find_item<Int8Item>(this, name, index, value);
}

status_t BMessage::FindInt16(const char* name, int16* value) const
{
	return FindInt16(name, 0, value);
}

status_t BMessage::FindInt16(const char* name, int32 index, int16* value) const
{
	return find_item<Int16Item>(this, name, index, value);
}

status_t BMessage::FindInt32(const char* name, int32* value) const
{
	return FindInt32(name, 0, value);
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
	// Numbers are not converted between widths: for a field filled by AddInt64 this fails with
	// B_BAD_TYPE and sets the value to 0.
	return find_item<Int32Item>(this, name, index, value);
}

status_t BMessage::FindInt64(const char* name, int64* value) const
{
	return FindInt64(name, 0, value);
}

status_t BMessage::FindInt64(const char* name, int32 index, int64* value) const
{
	return find_item<Int64Item>(this, name, index, value);
}

status_t BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}

status_t BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	return find_item<BoolItem>(this, name, index, value);
}

status_t BMessage::FindFloat(const char* name, float* value) const
{
	return FindFloat(name, 0, value);
}

status_t BMessage::FindFloat(const char* name, int32 index, float* value) const
{
	return find_item<FloatItem>(this, name, index, value);
}

status_t BMessage::FindDouble(const char* name, double* value) const
{
	return FindDouble(name, 0, value);
}

status_t BMessage::FindDouble(const char* name, int32 index, double* value) const
{
	return find_item<DoubleItem>(this, name, index, value);
}

status_t BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindPointer(name, 0, pointer);
}

status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	return find_item<PointerItem>(this, name, index, pointer);
}

status_t BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
	return FindMessenger(name, 0, messenger);
}

status_t BMessage::FindMessenger(const char* name, int32 index, BMessenger* messenger) const
{
	return find_item<MessengerItem>(this, name, index, messenger);
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	return find_item<RefItem>(this, name, index, ref);
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	return find_item<MessageItem>(this, name, index, message);
}

// Replacing

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

// Replaces an existing item and never creates a field or an item: a missing name or index is an
// error. As in AddData, nothing changes until all tests have passed.
status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
	ssize_t numBytes)
{
	if (name == nullptr || data == nullptr || numBytes <= 0)
		return B_BAD_VALUE;
	const uint8* bytes = static_cast<const uint8*>(data);
	Field* field = Fields::Find(*this, name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	// Unlike in FindData, B_ANY_TYPE is no wildcard here, since the new bytes have to be checked
	// against a definite type.
	if (field->type != type)
		return B_BAD_TYPE;
	if (!field->HasIndex(index))
		return B_BAD_INDEX;
	if ((field->fixedSize && numBytes != ssize_t(field->ItemSize(index)))
		|| !Fields::ItemIsSound(type, bytes, size_t(numBytes)))
		return B_BAD_VALUE;
	// The old item's bytes do not count, because they go. In a field of 100 bytes, replacing an
	// item of 40 leaves 60, and the new item may take up the rest of the limit.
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
	return replace_item<RectItem>(this, name, index, rect);
}

status_t BMessage::ReplacePoint(const char* name, BPoint point)
{
	return ReplacePoint(name, 0, point);
}

status_t BMessage::ReplacePoint(const char* name, int32 index, BPoint point)
{
	return replace_item<PointItem>(this, name, index, point);
}

status_t BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}

status_t BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	// The new string may have another length. For "ab" and "c" the ends are 3 and 5; putting
	// "abcd" in place of the first makes them 5 and 7.
	return replace_item<StringItem>(this, name, index, string);
}

status_t BMessage::ReplaceInt8(const char* name, int8 value)
{
	return ReplaceInt8(name, 0, value);
}

status_t BMessage::ReplaceInt8(const char* name, int32 index, int8 value)
{
	return replace_item<Int8Item>(this, name, index, value);
}

status_t BMessage::ReplaceInt16(const char* name, int16 value)
{
	return ReplaceInt16(name, 0, value);
}

status_t BMessage::ReplaceInt16(const char* name, int32 index, int16 value)
{
	return replace_item<Int16Item>(this, name, index, value);
}

status_t BMessage::ReplaceInt32(const char* name, int32 value)
{
	return ReplaceInt32(name, 0, value);
}

status_t BMessage::ReplaceInt32(const char* name, int32 index, int32 value)
{
	return replace_item<Int32Item>(this, name, index, value);
}

status_t BMessage::ReplaceInt64(const char* name, int64 value)
{
	return ReplaceInt64(name, 0, value);
}

status_t BMessage::ReplaceInt64(const char* name, int32 index, int64 value)
{
	return replace_item<Int64Item>(this, name, index, value);
}

status_t BMessage::ReplaceBool(const char* name, bool value)
{
	return ReplaceBool(name, 0, value);
}

status_t BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	return replace_item<BoolItem>(this, name, index, value);
}

status_t BMessage::ReplaceFloat(const char* name, float value)
{
	return ReplaceFloat(name, 0, value);
}

status_t BMessage::ReplaceFloat(const char* name, int32 index, float value)
{
	return replace_item<FloatItem>(this, name, index, value);
}

status_t BMessage::ReplaceDouble(const char* name, double value)
{
	return ReplaceDouble(name, 0, value);
}

status_t BMessage::ReplaceDouble(const char* name, int32 index, double value)
{
	return replace_item<DoubleItem>(this, name, index, value);
}

status_t BMessage::ReplacePointer(const char* name, const void* pointer)
{
	return ReplacePointer(name, 0, pointer);
}

status_t BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	return replace_item<PointerItem>(this, name, index, pointer);
}

status_t BMessage::ReplaceMessenger(const char* name, BMessenger messenger)
{
	return ReplaceMessenger(name, 0, messenger);
}

status_t BMessage::ReplaceMessenger(const char* name, int32 index, BMessenger messenger)
{
	return replace_item<MessengerItem>(this, name, index, messenger);
}

status_t BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	return ReplaceRef(name, 0, ref);
}

status_t BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	return replace_item<RefItem>(this, name, index, ref);
}

status_t BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}

status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	// The nested message is exchanged as a whole; its old fields are not merged with the new ones.
	return replace_item<MessageItem>(this, name, index, message);
}

// Asking

bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
	const void* data;
	// Only looks the item up, without decoding it, so any failure, a null name included, reads as
	// false. The typed variants below add nothing but their type code.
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
	// As exact as FindInt32: a field of another integer width does not count.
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
	// Answers without unflattening the nested message, which makes it much cheaper than trying
	// FindMessage.
	return HasData(name, B_MESSAGE_TYPE, index);
}
