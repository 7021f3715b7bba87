/*
 * Checks the flattened byte form of BMessage: what it writes, what it reads back from buffers and
 * streams, and what it refuses. Expected bytes come from hex text or from Writer, which lays out
 * headers and fields by hand in either byte order, so the format is tested apart from the code
 * under test. Both go through shared helpers that read from a buffer or a stream, and the results
 * are compared by lookups, by bytes written again or by printed text. Malformed input runs through
 * parameterized suites whose cases build their bytes only when the test asks for them. The last
 * tests run the msgdump and rsrcdump tools as processes and check exit status and output.
 */
#include <DataIO.h>
#include <Entry.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Environment.h"

namespace {

using Bytes = std::vector<uint8>;

// Hex bytes separated by spaces; a token in double quotes stands for its text.
Bytes hex(std::string_view text)
{
	Bytes bytes;
	size_t i = 0;
	while (i < text.size()) {
		if (isspace(static_cast<unsigned char>(text[i]))) {
			i++;
		} else if (text[i] == '"') {
			// The closing quote must be there: without it find() gives npos and the insert below
			// runs past the text. There are no escapes inside quotes, so a backslash followed by n
			// stays two characters.
			size_t end = text.find('"', i + 1);
			bytes.insert(bytes.end(), text.begin() + i + 1, text.begin() + end);
			i = end + 1;
		} else {
			// A token is exactly two hex digits, so "FF" becomes 255 and the scan moves on by two;
			// spaces between tokens are optional.
			bytes.push_back(uint8(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
			i += 2;
		}
	}
	return bytes;
}

Bytes flattened(const BMessage& message)
{
	// The buffer is sized by FlattenedSize(), so these two lines also check that Flatten() agrees
	// with the announced size. The expectation does not stop the test: on failure the caller still
	// gets a vector of that size and its own comparison fails as well.
	Bytes bytes(size_t(message.FlattenedSize()));
	EXPECT_EQ(message.Flatten(reinterpret_cast<char*>(bytes.data()), ssize_t(bytes.size())), B_OK);
	return bytes;
}

// From a buffer of exactly the input's length, so that reading past it is caught.
// The header's checksum left out, to compare with a message written by hand, whose is 0.
Bytes without_checksum(Bytes bytes)
{
	// The checksum is bytes 4 to 7, after the four magic bytes and before the size at 8. The input
	// must hold at least 8 bytes.
	std::fill(bytes.begin() + 4, bytes.begin() + 8, 0);
	return bytes;
}

// Copies the input to a heap block of its own, because a vector may own more memory than its size
// and would then hide a read just past the end.
status_t unflatten(BMessage* message, const Bytes& bytes)
{
	std::unique_ptr<char[]> exact(new char[bytes.size()]);
	// An empty vector's data() may be null, which memcpy does not allow even for zero bytes. The
	// block from new char[0] is still a non-null pointer.
	if (!bytes.empty())
		memcpy(exact.get(), bytes.data(), bytes.size());
	return message->Unflatten(exact.get(), ssize_t(bytes.size()));
}

status_t unflatten_stream(BMessage* message, const Bytes& bytes)
{
	std::unique_ptr<char[]> exact(new char[bytes.size()]);
	if (!bytes.empty())
		memcpy(exact.get(), bytes.data(), bytes.size());
	// The cast picks the read-only BMemoryIO constructor; a plain char* would choose the one for
	// writable memory.
	BMemoryIO stream(static_cast<const void*>(exact.get()), bytes.size());
	return message->Unflatten(&stream);
}

std::string printed(const BMessage& message)
{
	// PrintToStream() writes to stdout, so the text is taken through googletest's capture. Only
	// one capture can be open at a time, so a call must finish before the next one starts.
	testing::internal::CaptureStdout();
	message.PrintToStream();
	return testing::internal::GetCapturedStdout();
}

// Writes flattened messages by hand, in either byte order.
class Writer {
public:
	// The byte order is set once and applies to the magic, to each number and to the size that
	// Unfinished() fills in. Raw bytes are never swapped.
	explicit Writer(bool bigEndian = false)
		: fBig(bigEndian)
	{}

	Writer& u8(uint8 v)
	{
		// The numbers and paddings end here, one byte at a time; returning the writer lets a
		// message be written as one chain of calls.
		fBytes.push_back(v);
		return *this;
	}
	Writer& u16(uint16 v) { return number(v, 2); }
	Writer& u32(uint32 v) { return number(v, 4); }
	Writer& u64(uint64 v) { return number(v, 8); }
	// Passing the bit pattern on as an integer gives floats the same byte order handling as
	// integers, with no rounding: 1.5f goes out as 0x3FC00000.
	Writer& f32(float v) { return u32(std::bit_cast<uint32>(v)); }
	Writer& f64(double v) { return u64(std::bit_cast<uint64>(v)); }
	Writer& raw(std::string_view text)
	{
		// A plain literal turns into a string_view that ends at its first NUL. Bytes that hold a
		// zero must come with an explicit length or through hex().
		fBytes.insert(fBytes.end(), text.begin(), text.end());
		return *this;
	}
	Writer& raw(const Bytes& bytes)
	{
		fBytes.insert(fBytes.end(), bytes.begin(), bytes.end());
		return *this;
	}

	// The checksum is left 0: readers do not look at it.
	Writer& header(uint32 what, uint8 flags = 0x01)
	{
		// The magic shows the byte order: a little-endian message starts with "1BOF", a big-endian
		// one with the same letters reversed.
		raw(fBig ? "FOB1" : "1BOF");
		// After the magic come checksum, size, what and flags, 17 bytes in all. The size is only a
		// placeholder until Unfinished() overwrites it at offset 8.
		return u32(0).u32(0).u32(what).u8(flags);
	}

	// A field's head; a mini field (0x02) takes count and size as one byte each.
	Writer& field(uint8 flags, type_code type, uint32 count, uint32 dataSize, std::string_view name)
	{
		// The arguments are written as given, with no check against each other or against the data
		// that follows; that is how the malformed cases are built. The type goes through u32(), so
		// the letters of a type code appear reversed in little-endian bytes.
		u8(flags).u32(type);
		// Flag 0x08 marks a single item, and such a field has no count at all: the count argument
		// is then ignored.
		if (!(flags & 0x08))
			(flags & 0x02) ? u8(uint8(count)) : u32(count);
		(flags & 0x02) ? u8(uint8(dataSize)) : u32(dataSize);
		// The name's length is one byte and the name has no terminating NUL, so a name may have at
		// most 255 bytes.
		return u8(uint8(name.size())).raw(name);
	}

	// A variable-size field with its items, each unit padded to 8 bytes.
	Writer& variable(type_code type, std::string_view name, const std::vector<Bytes>& items)
	{
		uint32 dataSize = 0;
		// Each unit is a 4-byte length and the item, rounded up to 8. "hi" with its NUL takes 4 +
		// 3 = 7, so 8; "hello!" takes 4 + 7 = 11, so 16; together the data size is 24.
		for (const Bytes& item : items)
			dataSize += uint32((4 + item.size() + 7) / 8 * 8);
		// A single item sets 0x08 and drops the count. Neither choice has 0x04, the flag for items
		// of one fixed size, nor 0x02, so the head is a full one.
		field(items.size() == 1 ? 0x09 : 0x01, type, uint32(items.size()), dataSize, name);
		for (const Bytes& item : items) {
			u32(uint32(item.size())).raw(item);
			// Counts up from the remainder to 8: 7 adds one zero byte, 11 leaves 3 and adds five,
			// and a remainder of 0 adds none.
			for (size_t pad = (4 + item.size()) % 8; pad != 0 && pad < 8; pad++)
				u8(0);
		}
		return *this;
	}

	// The bytes so far with the size field set to their length: no end byte added.
	Bytes Unfinished() const
	{
		// Works on a copy, so the writer itself keeps its size of 0 and may go on. header() must
		// have been called first, or there are no bytes at offset 8 to overwrite.
		Bytes bytes = fBytes;
		// A second writer in the same byte order turns the size into four bytes that fit this
		// message.
		Writer size(fBig);
		size.u32(uint32(bytes.size()));
		std::copy(size.fBytes.begin(), size.fBytes.end(), bytes.begin() + 8);
		return bytes;
	}

	Bytes Finish()
	{
		// The end byte goes into the writer itself, so a second Finish() would add another one. It
		// is counted in the size, since Unfinished() runs after it.
		u8(0);
		return Unfinished();
	}

private:
	Writer& number(uint64 v, int size)
	{
		// Takes the lowest byte first, or the highest first for big-endian. For u32(1) that gives
		// 01 00 00 00 or 00 00 00 01.
		for (int i = 0; i < size; i++)
			u8(uint8(v >> (fBig ? (size - 1 - i) * 8 : i * 8)));
		return *this;
	}

	bool fBig;
	Bytes fBytes;
};

Bytes text_item(const char* text)
{
	// The NUL belongs to a string item and counts in its length: "hi" makes 3 bytes and "" makes
	// 1.
	return Bytes(text, text + strlen(text) + 1);
}

void add_color(BMessage* message, const char* name, rgb_color color)
{
	// ASSERT_EQ returns from the function it stands in, so this helper must return void, and a
	// failure here is recorded but does not stop the calling test.
	ASSERT_EQ(message->AddData(name, B_RGB_COLOR_TYPE, &color, sizeof(color)), B_OK);
}

BMessage settings_message()
{
	// The fields are written in the order they are added, so this order must match kSettingsFile
	// or the byte comparison fails.
	BMessage message(0);
	message.AddRect("win_frame", BRect(10, 20, 300, 200));
	add_color(&message, "ActiveTabColor", {255, 203, 0, 255});
	add_color(&message, "ActiveTitleColor", {0, 0, 0, 255});
	add_color(&message, "ActiveBorderColor", {216, 216, 216, 255});
	add_color(&message, "InactiveTitleColor", {128, 128, 128, 255});
	add_color(&message, "InactiveBorderColor", {235, 235, 235, 255});
	add_color(&message, "FrameColor", {152, 152, 152, 255});
	return message;
}

// The bytes are spelled out here, not produced by Flatten(), so that a change in the writing code
// cannot change the expectation with it. The third group, E7 00 00 00, is the total size of 231,
// and unlike in Writer's messages the checksum is filled in. In win_frame, size 10 hex stands for
// the 16 bytes of four floats, the first being 10.0 as 00 00 20 41.
const Bytes kSettingsFile = hex(R"(
	31 42 4F 46  01 00 00 E7  E7 00 00 00  00 00 00 00  01
	0D 54 43 45 52 10 00 00 00 09 "win_frame" 00 00 20 41 00 00 A0 41 00 00 96 43 00 00 48 43
	0D 43 42 47 52 04 00 00 00 0E "ActiveTabColor" FF CB 00 FF
	0D 43 42 47 52 04 00 00 00 10 "ActiveTitleColor" 00 00 00 FF
	0D 43 42 47 52 04 00 00 00 11 "ActiveBorderColor" D8 D8 D8 FF
	0D 43 42 47 52 04 00 00 00 12 "InactiveTitleColor" 80 80 80 FF
	0D 43 42 47 52 04 00 00 00 13 "InactiveBorderColor" EB EB EB FF
	0D 43 42 47 52 04 00 00 00 0A "FrameColor" 98 98 98 FF
	00)");

TEST(Flatten, WorkedExampleIsByteExact)
{
	BMessage message(0);
	add_color(&message, "ActiveTabColor", {255, 203, 0, 255});
	// The header takes 17 bytes, the field's head 1 + 4 + 4 + 1 + 14 = 24, the colour 4 and the
	// end byte 1: 46, or 2E hex, as the size field below says.
	EXPECT_EQ(message.FlattenedSize(), 46);
	EXPECT_EQ(flattened(message), hex(R"(
		31 42 4F 46  01 00 00 2E  2E 00 00 00  00 00 00 00  01
		0D 43 42 47 52 04 00 00 00 0E "ActiveTabColor" FF CB 00 FF
		00)"));
}

TEST(Flatten, SettingsFileIsByteExact)
{
	EXPECT_EQ(kSettingsFile.size(), 231u);
	EXPECT_EQ(flattened(settings_message()), kSettingsFile);

	BMessage read;
	ASSERT_EQ(unflatten(&read, kSettingsFile), B_OK);
	BRect frame;
	ASSERT_EQ(read.FindRect("win_frame", &frame), B_OK);
	EXPECT_EQ(frame, BRect(10, 20, 300, 200));
	const void* data;
	ssize_t size;
	ASSERT_EQ(read.FindData("InactiveBorderColor", B_RGB_COLOR_TYPE, &data, &size), B_OK);
	// This must stop the test, because the cast in the next check would read past an item shorter
	// than an rgb_color.
	ASSERT_EQ(size, 4);
	EXPECT_EQ(*static_cast<const rgb_color*>(data), (rgb_color{235, 235, 235, 255}));
}

TEST(Flatten, SeveralItemsAreCountedAndVariableOnesPadded)
{
	BMessage message('lst!');
	message.AddString("s", "hi");
	message.AddString("s", "hello!");
	message.AddInt32("n", 1);
	message.AddInt32("n", -1);
	// Flags 01 start a variable-size field and 05 a fixed-size one; both have a count of 2, as
	// 0x08 is not set. The total is 17 + 39 + 23 + 1 = 80, or 50 hex. The six zeros after "hello!"
	// are its NUL and five of padding.
	EXPECT_EQ(flattened(message), hex(R"(
		31 42 4F 46  6D 73 74 71  50 00 00 00  21 74 73 6C  01
		01 52 54 53 43 02 00 00 00 18 00 00 00 01 "s"
			03 00 00 00 "hi" 00 00
			07 00 00 00 "hello!" 00 00 00 00 00 00
		05 47 4E 4F 4C 02 00 00 00 08 00 00 00 01 "n" 01 00 00 00 FF FF FF FF
		00)"));
}

// One field of every type this platform stores, several with more than one item.
BMessage every_type_message()
{
	// Builds two levels of nesting, one message inside another, so that a nested message which
	// itself holds a message is covered too.
	BMessage deepest('dpst');
	deepest.AddString("where", "bottom");
	BMessage nested('nest');
	nested.AddInt16("depth", 1);
	nested.AddMessage("deeper", &deepest);

	BMessage message('ALL!');
	message.AddRect("rect", BRect(1.5f, -2, 300, 4e9f));
	message.AddPoint("point", BPoint(-0.5f, 7));
	message.AddString("string", "text");
	// An empty string between two others checks that an item of just a NUL keeps its place.
	message.AddString("string", "");
	message.AddString("string", "a longer string of text");
	message.AddInt8("int8", -128);
	message.AddInt16("int16", 12345);
	message.AddInt32("int32", -7);
	message.AddInt32("int32", 0x7fffffff);
	message.AddInt64("int64", INT64_MIN);
	message.AddBool("bool", true);
	message.AddBool("bool", false);
	message.AddFloat("float", 3.25f);
	message.AddDouble("double", -1e-300);
	int local = 0;
	// Only the address is stored and nothing follows it after this function returns. It may differ
	// from call to call, so tests compare against one message they keep and do not build a second
	// one.
	message.AddPointer("pointer", &local);
	message.AddMessenger("messenger", BMessenger::FromTokens(11, 12, true));
	entry_ref ref(5, 6, "settings");
	message.AddRef("ref", &ref);
	message.AddMessage("message", &nested);
	message.AddMessage("message", &deepest);
	rgb_color color = {1, 2, 3, 4};
	message.AddData("color", B_RGB_COLOR_TYPE, &color, sizeof(color));
	// The 11 bytes are the ten letters and the NUL. The last argument, false, says that further
	// items may differ in size.
	message.AddData("mime", B_MIME_STRING_TYPE, "text/plain", 11, false);
	message.AddData("raw", B_RAW_TYPE, "\x00\x01\x02", 3, false);
	message.AddData("raw", B_RAW_TYPE, "0123456789", 10, false);
	// With true both items must have the same size, here 2 bytes. This gives a fixed-size field
	// whose type has no lookup of its own, to check that the flag itself is carried along.
	message.AddData("fixed raw", 'FXRW', "ab", 2, true);
	message.AddData("fixed raw", 'FXRW', "cd", 2, true);
	return message;
}

TEST(Flatten, EveryTypeReadsBackTheSame)
{
	BMessage original = every_type_message();
	Bytes bytes = flattened(original);

	BMessage fromBuffer, fromStream;
	ASSERT_EQ(unflatten(&fromBuffer, bytes), B_OK);
	ASSERT_EQ(unflatten_stream(&fromStream, bytes), B_OK);
	// Each reading path must give the same bytes and the same printed text. The lookups after that
	// check the values by type, which two equal but wrong outputs would not show.
	for (const BMessage* read : {&fromBuffer, &fromStream}) {
		EXPECT_EQ(read->what, uint32('ALL!'));
		EXPECT_EQ(flattened(*read), bytes);
		EXPECT_EQ(printed(*read), printed(original));

		entry_ref ref;
		ASSERT_EQ(read->FindRef("ref", &ref), B_OK);
		EXPECT_EQ(ref, entry_ref(5, 6, "settings"));
		BMessenger messenger;
		ASSERT_EQ(read->FindMessenger("messenger", &messenger), B_OK);
		EXPECT_EQ(messenger, BMessenger::FromTokens(11, 12, true));
		BMessage nested, deepest;
		ASSERT_EQ(read->FindMessage("message", &nested), B_OK);
		ASSERT_EQ(nested.FindMessage("deeper", &deepest), B_OK);
		const char* where;
		ASSERT_EQ(deepest.FindString("where", &where), B_OK);
		EXPECT_STREQ(where, "bottom");
		bool fixedSize;
		type_code type;
		// Whether a field is of fixed size is not visible from its items, so it is asked for
		// directly: 'FXRW' must stay fixed and the raw field variable.
		ASSERT_EQ(read->GetInfo("fixed raw", &type, &fixedSize), B_OK);
		EXPECT_TRUE(fixedSize);
		ASSERT_EQ(read->GetInfo("raw", &type, &fixedSize), B_OK);
		EXPECT_FALSE(fixedSize);
	}
}

TEST(Flatten, StreamsCarryTheSameBytes)
{
	BMessage original = every_type_message();
	BMallocIO stream;
	ssize_t size = 0;
	ASSERT_EQ(original.Flatten(&stream, &size), B_OK);
	EXPECT_EQ(size, original.FlattenedSize());
	// This has to hold before the next lines, which read size bytes from the stream's buffer.
	ASSERT_EQ(stream.BufferLength(), size_t(size));
	const uint8* start = static_cast<const uint8*>(stream.Buffer());
	EXPECT_EQ(Bytes(start, start + size), flattened(original));
}

TEST(Unflatten, FieldsMayComeInAnyOrderAmongOthers)
{
	Writer w;
	w.header(0);
	w.field(0x0D, B_RGB_COLOR_TYPE, 1, 4, "FrameColor").raw("\x98\x98\x98\xff");
	w.field(0x0D, B_INT32_TYPE, 1, 4, "unrelated").u32(99);
	w.field(0x0D, B_RECT_TYPE, 1, 16, "win_frame").f32(1).f32(2).f32(3).f32(4);
	// The colour holds a zero byte, so it comes from hex(); as a plain literal it would end after
	// FF CB. FrameColor above has no zero and can be a literal.
	w.field(0x0D, B_RGB_COLOR_TYPE, 1, 4, "ActiveTabColor").raw(hex("FF CB 00 FF"));

	BMessage message;
	ASSERT_EQ(unflatten(&message, w.Finish()), B_OK);
	BRect frame;
	ASSERT_EQ(message.FindRect("win_frame", &frame), B_OK);
	EXPECT_EQ(frame, BRect(1, 2, 3, 4));
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("ActiveTabColor", B_RGB_COLOR_TYPE, &data, &size), B_OK);
	EXPECT_EQ(*static_cast<const rgb_color*>(data), (rgb_color{255, 203, 0, 255}));
	int32 unrelated;
	ASSERT_EQ(message.FindInt32("unrelated", &unrelated), B_OK);
	EXPECT_EQ(unrelated, 99);
}

// Mini fields read as the full ones; written back, they are full again.
TEST(Unflatten, MiniFieldsAreRead)
{
	Writer w;
	w.header('mini');
	// 0x0F joins 0x02 for mini, 0x04 for fixed size and 0x08 for a single item to 0x01. The next
	// field, 0x07, has three items and so a count byte, and 0x03 is a mini field of variable size.
	w.field(0x0F, B_RGB_COLOR_TYPE, 1, 4, "c").raw("\x01\x02\x03\x04");
	w.field(0x07, B_INT32_TYPE, 3, 12, "n").u32(1).u32(2).u32(3);
	// The data size of 16 is two units of 8: a length of 3, "hi", its NUL and one byte of padding,
	// then a length of 4 with "abc" and its NUL, which needs none.
	w.field(0x03, B_STRING_TYPE, 2, 16, "s").u32(3).raw(std::string_view("hi\0\0", 4));
	w.u32(4).raw(std::string_view("abc\0", 4));

	BMessage expected('mini');
	add_color(&expected, "c", {1, 2, 3, 4});
	for (int32 n : {1, 2, 3})
		expected.AddInt32("n", n);
	expected.AddString("s", "hi");
	expected.AddString("s", "abc");

	BMessage read;
	ASSERT_EQ(unflatten(&read, w.Finish()), B_OK);
	// Comparing written bytes shows both that the values arrived and that the mini form is not
	// kept.
	EXPECT_EQ(flattened(read), flattened(expected));
}

// A big-endian writer's message: every integer swapped, bytes and texts as they are.
TEST(Unflatten, ByteSwappedInputIsSwappedBack)
{
	Writer inner(true);
	inner.header('innr');
	inner.field(0x0D, B_INT32_TYPE, 1, 4, "seven").u32(7);

	Writer w(true);
	w.header('bswp');
	// 0xfffffffe is -2 as an int32. Swapped wrongly, either item would give a quite different
	// number, as would the 0x1234 and 0x0102030405060708 below.
	w.field(0x05, B_INT32_TYPE, 2, 8, "int32").u32(1).u32(0xfffffffe);
	w.field(0x0D, B_INT16_TYPE, 1, 2, "int16").u16(0x1234);
	w.field(0x0D, B_INT64_TYPE, 1, 8, "int64").u64(0x0102030405060708);
	w.field(0x0D, B_FLOAT_TYPE, 1, 4, "float").f32(1.5f);
	w.field(0x0D, B_DOUBLE_TYPE, 1, 8, "double").f64(-0.1);
	w.field(0x0D, B_RECT_TYPE, 1, 16, "rect").f32(1).f32(2).f32(3).f32(4);
	w.field(0x0D, B_POINT_TYPE, 1, 8, "point").f32(5).f32(-6);
	w.field(0x0D, B_BOOL_TYPE, 1, 1, "bool").u8(1);
	w.field(0x0D, B_RGB_COLOR_TYPE, 1, 4, "color").raw("\x01\x02\x03\x04");
	w.variable(B_STRING_TYPE, "string", {text_item("hi"), text_item("")});
	// The inner message has its own big-endian header. It must arrive as the bytes it is, with
	// only its length in front swapped, and be swapped by its own magic when read.
	w.variable(B_MESSAGE_TYPE, "message", {inner.Finish()});

	BMessage expectedInner('innr');
	expectedInner.AddInt32("seven", 7);
	BMessage expected('bswp');
	expected.AddInt32("int32", 1);
	expected.AddInt32("int32", -2);
	expected.AddInt16("int16", 0x1234);
	expected.AddInt64("int64", 0x0102030405060708);
	expected.AddFloat("float", 1.5f);
	expected.AddDouble("double", -0.1);
	expected.AddRect("rect", BRect(1, 2, 3, 4));
	expected.AddPoint("point", BPoint(5, -6));
	expected.AddBool("bool", true);
	add_color(&expected, "color", {1, 2, 3, 4});
	expected.AddString("string", "hi");
	expected.AddString("string", "");
	expected.AddMessage("message", &expectedInner);

	Bytes bytes = w.Finish();
	BMessage fromBuffer, fromStream;
	ASSERT_EQ(unflatten(&fromBuffer, bytes), B_OK);
	ASSERT_EQ(unflatten_stream(&fromStream, bytes), B_OK);
	// The printed text is compared because it shows the values, whatever byte order the nested
	// message is held in.
	EXPECT_EQ(printed(fromBuffer), printed(expected));
	EXPECT_EQ(printed(fromStream), printed(expected));
	BMessage read;
	// One more round through Flatten() checks that what was swapped on reading is also written so
	// that it reads correctly.
	ASSERT_EQ(unflatten(&read, flattened(fromBuffer)), B_OK);
	EXPECT_EQ(printed(read), printed(expected));
}

TEST(Unflatten, TargetAndReplyInformationIsSkipped)
{
	Writer w;
	// The further header flags announce data between the header and the first field. Here that is
	// 4 bytes of target and 16 of reply information; a reader that did not step over them would
	// take the 42 for the flags of a field.
	w.header('rply', 0x0F);
	w.u32(42);  // target token
	w.u32(1).u32(2).u32(3).raw(hex("01 00 00 01"));  // reply port, token, team, four flags
	w.field(0x0D, B_INT32_TYPE, 1, 4, "n").u32(5);

	BMessage message;
	ASSERT_EQ(unflatten(&message, w.Finish()), B_OK);
	EXPECT_EQ(message.what, uint32('rply'));
	// The reply part was only skipped, so the message must not count as a reply although its
	// header said so.
	EXPECT_FALSE(message.IsReply());
	int32 n;
	ASSERT_EQ(message.FindInt32("n", &n), B_OK);
	EXPECT_EQ(n, 5);
}

TEST(Unflatten, EmptyMessageReads)
{
	BMessage message('xxxx');
	message.AddInt32("old", 1);
	// Sets delivery state by hand, to check that reading replaces this too and not just the fields
	// and what.
	message.Delivery().dropped = true;
	ASSERT_EQ(unflatten(&message, flattened(BMessage('empt'))), B_OK);
	EXPECT_EQ(message.what, uint32('empt'));
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_FALSE(message.WasDropped());
}

// The stream is left right after the message; a buffer's bytes after it are not looked at.
TEST(Unflatten, StopsAtTheMessagesEnd)
{
	Bytes first = kSettingsFile;
	Bytes second = flattened(every_type_message());
	BMallocIO stream;
	stream.Write(first.data(), first.size());
	stream.Write(second.data(), second.size());
	stream.Write("old tail", 8);
	// Writing leaves the position at the end, so the stream has to be rewound before the first
	// read.
	stream.Seek(0, SEEK_SET);

	BMessage message;
	ASSERT_EQ(message.Unflatten(&stream), B_OK);
	EXPECT_EQ(stream.Position(), off_t(first.size()));
	EXPECT_EQ(flattened(message), first);
	ASSERT_EQ(message.Unflatten(&stream), B_OK);
	EXPECT_EQ(message.what, uint32('ALL!'));
	EXPECT_EQ(stream.Position(), off_t(first.size() + second.size()));
	// What is left is the 8 bytes of "old tail", too short for a header. This read must fail and
	// not return the message before it.
	EXPECT_NE(message.Unflatten(&stream), B_OK);

	Bytes withTail = first;
	withTail.insert(withTail.end(), {'o', 'l', 'd', ' ', 't', 'a', 'i', 'l'});
	ASSERT_EQ(unflatten(&message, withTail), B_OK);
	EXPECT_EQ(flattened(message), first);
}

// A stream that hands out or takes at most a few bytes per call, or fails.
class TrickleIO : public BDataIO {
public:
	// The step must be above 0, since a read of no bytes looks like the end of the input. Any
	// failure other than B_OK is returned by each read and write, before any byte is moved.
	TrickleIO(Bytes input, size_t step, status_t failure = B_OK)
		: fInput(std::move(input)),
		  fStep(step),
		  fFailure(failure)
	{}

	ssize_t Read(void* buffer, size_t size) override
	{
		if (fFailure != B_OK)
			return fFailure;
		// Takes the least of what is asked for, the step and what remains. fRead never passes the
		// input's size, so the subtraction cannot wrap; at the end it gives 0, which is returned
		// as the end of the stream.
		size_t done = std::min({size, fStep, fInput.size() - fRead});
		if (done == 0)
			return 0;
		memcpy(buffer, fInput.data() + fRead, done);
		fRead += done;
		return ssize_t(done);
	}

	ssize_t Write(const void* buffer, size_t size) override
	{
		if (fFailure != B_OK)
			return fFailure;
		// Keeps at most one step and reports just that many, so a caller that does not go on with
		// the rest loses bytes.
		size_t done = std::min(size, fStep);
		const uint8* bytes = static_cast<const uint8*>(buffer);
		fOutput.insert(fOutput.end(), bytes, bytes + done);
		return ssize_t(done);
	}

	const Bytes& Output() const { return fOutput; }

private:
	Bytes fInput;
	Bytes fOutput;
	size_t fRead = 0;
	size_t fStep;
	status_t fFailure;
};

TEST(Unflatten, ShortReadsAndWritesAreCarriedOn)
{
	// With 3 bytes per call even the 17-byte header takes several writes, and with 1 per call
	// below every number is split between reads.
	TrickleIO out({}, 3);
	ASSERT_EQ(settings_message().Flatten(&out), B_OK);
	EXPECT_EQ(out.Output(), kSettingsFile);

	TrickleIO in(kSettingsFile, 1);
	BMessage message;
	ASSERT_EQ(message.Unflatten(&in), B_OK);
	EXPECT_EQ(flattened(message), kSettingsFile);
}

TEST(Unflatten, StreamErrorsAreReported)
{
	TrickleIO broken({}, 100, B_IO_ERROR);
	EXPECT_EQ(settings_message().Flatten(&broken), B_IO_ERROR);

	TrickleIO brokenIn(kSettingsFile, 100, B_PERMISSION_DENIED);
	BMessage message('keep');
	message.AddInt32("n", 1);
	// The stream's own error must come through as it is, not turned into B_BAD_DATA, and the
	// message must still end up empty.
	EXPECT_EQ(message.Unflatten(&brokenIn), B_PERMISSION_DENIED);
	EXPECT_TRUE(message.IsEmpty());

	// Ten bytes are far fewer than the 231 needed, so Flatten() must refuse the buffer.
	char small[10];
	EXPECT_EQ(settings_message().Flatten(small, sizeof(small)), B_BAD_VALUE);
}

// Every failed read leaves the message empty, whatever it held before.
void expect_rejected(const Bytes& bytes)
{
	for (bool stream : {false, true}) {
		SCOPED_TRACE(stream ? "stream" : "buffer");
		// The message starts with a field and a what, so that finding it empty afterwards is the
		// work of the failed read.
		BMessage message('full');
		message.AddString("before", "something");
		status_t status = stream ? unflatten_stream(&message, bytes) : unflatten(&message, bytes);
		// Either status is accepted, as the reason for the refusal differs between cases; other
		// errors, such as running out of memory, are not.
		EXPECT_TRUE(status == B_BAD_DATA || status == B_BAD_VALUE) << status;
		EXPECT_TRUE(message.IsEmpty());
		EXPECT_EQ(message.what, 0u);
	}
}

TEST(Unflatten, EveryTruncationIsRejected)
{
	for (const Bytes& whole : {kSettingsFile, flattened(every_type_message())}) {
		// Tries each prefix from no bytes up to one short of the whole, so a cut falls inside each
		// part of the format once: magic, size, heads, names, paddings and end byte.
		for (size_t length = 0; length < whole.size(); length++) {
			SCOPED_TRACE(length);
			expect_rejected(Bytes(whole.begin(), whole.begin() + length));
		}
	}
}

// The message is well formed and its true size is 33: a header of 17, a head of 11, 4 bytes of
// data and the end byte. With 33 passed in it is valid; other values make the size field disagree
// with the bytes.
Bytes small_message_with(uint32 flattenedSize)
{
	Writer w;
	w.header('good');
	w.field(0x0D, B_INT32_TYPE, 1, 4, "n").u32(5);
	Bytes bytes = w.Finish();
	// Overwrites the size that Finish() filled in. memcpy uses the machine's byte order, so this
	// matches Writer's little-endian default only on a little-endian machine.
	memcpy(bytes.data() + 8, &flattenedSize, 4);
	return bytes;
}

Bytes nested_levels(int levels)
{
	// Starts with an empty message and wraps it from the inside out. With 0 levels the result is
	// that 18-byte message alone; with 2 it sits in a field "m" of a message in a field "m".
	Bytes message = Writer().header('deep').Finish();
	for (int i = 0; i < levels; i++) {
		Writer w;
		w.header('deep');
		w.variable(B_MESSAGE_TYPE, "m", {message});
		message = w.Finish();
	}
	return message;
}

struct HostileCase {
	// The label becomes part of the test's name, so it must be unique in its suite and made of
	// letters and digits only.
	const char* label;
	std::function<Bytes()> bytes;
};

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, IsRejectedAndLeavesTheMessageEmpty)
{
	expect_rejected(GetParam().bytes());
}

// A message header and one field head, ready for the field's data.
Writer with_field(uint8 flags, type_code type, uint32 count, uint32 dataSize, std::string_view name)
{
	// Returns the writer by value, so a case can chain the data on and choose between Finish() and
	// Unfinished(), depending on whether the end byte should be added.
	Writer w;
	w.header('bad!');
	w.field(flags, type, count, dataSize, name);
	return w;
}

// Each case breaks a rule of the format on both reading paths. Among the sizes for the 33-byte
// message, 17 leaves no room for an end byte, 20 ends inside the field's head and 34 asks for one
// byte too many. VariablePaddingMissing gives a data size of 5 for a 1-byte item, where the unit
// must be padded to 8.
INSTANTIATE_TEST_SUITE_P(Cases, HostileInput,
	testing::Values(HostileCase{"Empty", [] { return Bytes(); }},
		HostileCase{"BadMagic",
			[] {
				Bytes bytes = kSettingsFile;
				bytes[0] = 'X';
				return bytes;
			}},
		HostileCase{"NotAMessage",
			[] { return hex(R"("This is a plain text file, not a message.")"); }},
		HostileCase{"SizeBelowMinimum", [] { return small_message_with(17); }},
		HostileCase{"SizeBeyondInput", [] { return small_message_with(34); }},
		HostileCase{"SizeShortOfTheFields", [] { return small_message_with(20); }},
		HostileCase{"SizeHuge", [] { return small_message_with(0x7fffffff); }},
		HostileCase{"SizeLyingWithinBound", [] { return small_message_with(200u << 20); }},
		HostileCase{"HeaderFlagUnknown", [] { return Writer().header('bad!', 0x11).Finish(); }},
		HostileCase{"HeaderFlagValidMissing",
			[] { return Writer().header('bad!', 0x00).Finish(); }},
		HostileCase{"ReplyInformationCutShort",
			[] { return Writer().header('bad!', 0x05).u32(1).u32(2).Finish(); }},
		HostileCase{"FieldFlagUnknown",
			[] { return with_field(0x2D, B_INT32_TYPE, 1, 4, "n").u32(1).Finish(); }},
		HostileCase{"CountHuge",
			[] { return with_field(0x05, B_INT32_TYPE, 0x7fffffff, 4, "n").u32(1).Finish(); }},
		HostileCase{"CountHugeVariable",
			[] { return with_field(0x01, B_RAW_TYPE, 0xffffffff, 8, "n").u32(1).u32(0).Finish(); }},
		HostileCase{"CountZero",
			[] { return with_field(0x05, B_INT32_TYPE, 0, 4, "n").u32(1).Finish(); }},
		HostileCase{"DataSizeHuge",
			[] { return with_field(0x0D, B_INT32_TYPE, 1, 0xfffffff0, "n").u32(1).Finish(); }},
		HostileCase{"DataSizePastTheEnd",
			[] { return with_field(0x0D, B_RAW_TYPE, 1, 5, "n").u32(1).Finish(); }},
		HostileCase{"NameLengthZero",
			[] { return with_field(0x0D, B_INT32_TYPE, 1, 4, "").u32(1).Finish(); }},
		HostileCase{"NameWithNul",
			[] {
				// The length of 3 is needed: made from the literal alone, the name would end at
				// the NUL and be a valid "a".
				return with_field(0x0D, B_INT32_TYPE, 1, 4, std::string_view("a\0b", 3))
					.u32(1)
					.Finish();
			}},
		HostileCase{"FixedEmptyItemsCountedMany",
			[] { return with_field(0x05, B_RAW_TYPE, 0x7fffffff, 0, "n").Finish(); }},
		HostileCase{"FixedSizeNotAMultipleOfTheCount",
			[] { return with_field(0x05, B_RAW_TYPE, 2, 5, "n").raw("abcde").Finish(); }},
		HostileCase{"VariableItemPastItsBlock",
			[] { return with_field(0x09, B_RAW_TYPE, 1, 8, "v").u32(100).u32(0).Finish(); }},
		HostileCase{"VariableBlockWithBytesLeft",
			[] {
				// The item's unit is its length of 1, the byte x and three bytes of padding, 8 in
				// all. The data size says 16, so the u64 leaves 8 bytes that belong to no item.
				return with_field(0x09, B_RAW_TYPE, 1, 16, "v").u32(1).raw("xyzw").u64(0).Finish();
			}},
		HostileCase{"VariablePaddingMissing",
			[] { return with_field(0x09, B_RAW_TYPE, 1, 5, "v").u32(1).raw("x").Finish(); }},
		HostileCase{"EndByteMissing",
			[] { return with_field(0x0D, B_INT32_TYPE, 1, 4, "n").u32(1).Unfinished(); }},
		HostileCase{"EndByteNotZero",
			[] { return with_field(0x0D, B_INT32_TYPE, 1, 4, "n").u32(1).u8(0x10).Unfinished(); }},
		HostileCase{"BytesAfterTheEndByte",
			[] {
				// The second zero is inside the size the header gives, which makes it wrong. Bytes
				// beyond that size are simply not looked at, as StopsAtTheMessagesEnd shows.
				return with_field(0x0D, B_INT32_TYPE, 1, 4, "n").u32(1).u8(0).u8(0).Unfinished();
			}}),
	[](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.label); });

// A nested message is kept as its bytes and read only when asked for: a broken one costs
// the message nothing else, is refused by FindMessage, and is written back as it came.
struct NestedBytesCase {
	const char* label;
	std::function<Bytes()> nested;
};

class MalformedNested : public testing::TestWithParam<NestedBytesCase> {};

TEST_P(MalformedNested, IsKeptAsItsBytesAndRefusedWhenAskedFor)
{
	Writer w;
	// A good field stands on each side of the broken one. Finding "after" shows that the reader
	// stepped over the nested bytes by their length without looking into them.
	w.header('outr');
	w.field(0x0D, B_RGB_COLOR_TYPE, 1, 4, "ActiveTabColor").raw(std::string("\xff\xcb\x00\xff", 4));
	w.variable(B_MESSAGE_TYPE, "extra", {GetParam().nested()});
	w.field(0x0D, B_INT32_TYPE, 1, 4, "after").u32(7);
	const Bytes bytes = w.Finish();
	for (bool stream : {false, true}) {
		SCOPED_TRACE(stream ? "stream" : "buffer");
		BMessage message;
		ASSERT_EQ(stream ? unflatten_stream(&message, bytes) : unflatten(&message, bytes), B_OK);
		EXPECT_EQ(message.what, uint32('outr'));
		const void* color;
		ssize_t size;
		EXPECT_EQ(message.FindData("ActiveTabColor", B_RGB_COLOR_TYPE, &color, &size), B_OK);
		int32 after = 0;
		EXPECT_EQ(message.FindInt32("after", &after), B_OK);
		EXPECT_EQ(after, 7);

		// Filled beforehand, so that the checks below show FindMessage() empties its target when
		// it fails.
		BMessage nested('full');
		nested.AddInt32("before", 1);
		EXPECT_EQ(message.FindMessage("extra", &nested), B_BAD_DATA);
		EXPECT_TRUE(nested.IsEmpty());
		EXPECT_EQ(nested.what, 0u);
		EXPECT_EQ(without_checksum(flattened(message)), bytes)
			<< "a field never read is written back unchanged";
		EXPECT_NE(printed(message).find("entry extra, type='MSGG', c=1"), std::string::npos);
		EXPECT_NE(printed(message).find("(malformed message) "), std::string::npos);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedNested,
	testing::Values(NestedBytesCase{"NotAMessage", [] { return hex(R"("garbage!")"); }},
		NestedBytesCase{"Truncated",
			[] {
				// The size of 33 is right until the last byte is taken away, so the nested message
				// claims one byte more than it has.
				Bytes inner = small_message_with(33);
				inner.pop_back();
				return inner;
			}},
		NestedBytesCase{"FieldFlagUnknown",
			[] { return with_field(0x2D, B_INT32_TYPE, 1, 4, "n").u32(1).Finish(); }}),
	[](const testing::TestParamInfo<NestedBytesCase>& info) {
		return std::string(info.param.label);
	});

TEST(Unflatten, AMalformedMessageFurtherDownIsRefusedOnlyAtItsOwnLevel)
{
	Writer middle;
	// The middle message is itself well formed, with 8 bytes of text where its nested message
	// should be. So the outer lookup succeeds and the error shows up one level further down.
	middle.header('midl').variable(B_MESSAGE_TYPE, "m", {hex(R"("garbage!")")});
	Writer outer;
	outer.header('outr').variable(B_MESSAGE_TYPE, "extra", {middle.Finish()});
	BMessage message;
	ASSERT_EQ(unflatten(&message, outer.Finish()), B_OK);
	BMessage found;
	ASSERT_EQ(message.FindMessage("extra", &found), B_OK);
	EXPECT_EQ(found.what, uint32('midl'));
	BMessage deeper;
	EXPECT_EQ(found.FindMessage("m", &deeper), B_BAD_DATA);
}

// However deep the nesting, reading costs one level: each FindMessage reads the next, and
// printing stops showing levels far below anything this system makes.
TEST(Unflatten, DeepNestingReadsLevelByLevelAndPrintsBounded)
{
	constexpr int kLevels = 500;
	BMessage message;
	ASSERT_EQ(unflatten(&message, nested_levels(kLevels)), B_OK);
	const std::string text = printed(message);
	EXPECT_NE(text.find("(too deep to show) "), std::string::npos);
	// Were each level printed with all it contains, the text would grow very quickly with depth; 1
	// MiB bounds it for these 500 levels.
	EXPECT_LT(text.size(), size_t(1) << 20);
	for (int level = 0; level < kLevels; level++) {
		BMessage inner;
		ASSERT_EQ(message.FindMessage("m", &inner), B_OK) << level;
		// Moves down by replacing the outer message with the one just read. After 500 steps what
		// remains is the empty message nested_levels() started from.
		message = inner;
	}
	EXPECT_TRUE(message.IsEmpty());
}

// Other Be systems write items of sizes this platform never makes. Reading keeps them as
// they are (they write back byte for byte and print as bytes); the typed lookups refuse
// them and leave their out value zero, and FindData hands them out whole.
TEST(Unflatten, ItemsOfAnySizeReadAndTheTypedLookupsJudgeThem)
{
	struct Case {
		// Text for the trace of a failure. The fields function writes into a message whose header
		// is already there, and check then looks at the message once it has been read; each case
		// has to name a field "v", which the loop below looks for.
		const char* what;
		std::function<void(Writer&)> fields;
		std::function<void(const BMessage&)> check;
	};
	auto data_size = [](const BMessage& m, type_code type) {
		const void* data = nullptr;
		// Starts at -1 so that a lookup that sets nothing cannot pass for a size, not even for 0.
		// The pointer must not be null even for an empty item.
		ssize_t size = -1;
		EXPECT_EQ(m.FindData("v", type, &data, &size), B_OK);
		EXPECT_NE(data, nullptr);
		return size;
	};
	const Case cases[] = {
		{"a BOOL of 4 bytes", [](Writer& w) { w.field(0x0D, B_BOOL_TYPE, 1, 4, "v").u32(1); },
			[](const BMessage& m) {
				// The values set before each lookup differ from zero, so that the checks after it
				// see what the lookup itself wrote.
				bool value = true;
				EXPECT_EQ(m.FindBool("v", &value), B_BAD_DATA);
				EXPECT_FALSE(value);
			}},
		{"a LONG of 8 bytes", [](Writer& w) { w.field(0x0D, B_INT32_TYPE, 1, 8, "v").u64(7); },
			[&](const BMessage& m) {
				int32 value = 5;
				EXPECT_EQ(m.FindInt32("v", &value), B_BAD_DATA);
				EXPECT_EQ(value, 0);
				EXPECT_EQ(data_size(m, B_INT32_TYPE), 8);
			}},
		{"a RECT of 32 bytes",
			[](Writer& w) { w.field(0x0D, B_RECT_TYPE, 1, 32, "v").u64(1).u64(2).u64(3).u64(4); },
			[](const BMessage& m) {
				BRect value(1, 2, 3, 4);
				EXPECT_EQ(m.FindRect("v", &value), B_BAD_DATA);
				EXPECT_EQ(value, BRect());
			}},
		{"a colour of 8 bytes, two items of 3",
			[](Writer& w) {
				// The first field is one item of 8 bytes, the second two items of 6 / 2 = 3 bytes,
				// so index 1 of "w" must be "def".
				w.field(0x0D, B_RGB_COLOR_TYPE, 1, 8, "v").raw("\x01\x02\x03\x04\x05\x06\x07\x08");
				w.field(0x05, B_RGB_COLOR_TYPE, 2, 6, "w").raw("abcdef");
			},
			[&](const BMessage& m) {
				EXPECT_EQ(data_size(m, B_RGB_COLOR_TYPE), 8);
				const void* data;
				ssize_t size;
				ASSERT_EQ(m.FindData("w", B_RGB_COLOR_TYPE, 1, &data, &size), B_OK);
				EXPECT_EQ(std::string(static_cast<const char*>(data), size), "def");
			}},
		{"a string without its NUL, and an empty one",
			[](Writer& w) {
				w.variable(B_STRING_TYPE, "v", {hex(R"("abc")"), Bytes()});
			},
			[](const BMessage& m) {
				const char* text = "before";
				EXPECT_EQ(m.FindString("v", 0, &text), B_BAD_DATA);
				EXPECT_EQ(text, nullptr);
				// Set again, since the lookup before has left null here and the second check would
				// otherwise prove nothing.
				text = "before";
				EXPECT_EQ(m.FindString("v", 1, &text), B_BAD_DATA);
				EXPECT_EQ(text, nullptr);
			}},
		{"an empty raw item, variable and fixed",
			[](Writer& w) {
				// As a variable item this is a length of 0 and 4 bytes of padding; as a fixed one
				// it has no data at all. A fixed field of size 0 is accepted here with a single
				// item, while FixedEmptyItemsCountedMany is refused for its huge count.
				w.variable(B_RAW_TYPE, "v", {Bytes()});
				w.field(0x0D, B_RAW_TYPE, 1, 0, "w");
			},
			[&](const BMessage& m) {
				EXPECT_EQ(data_size(m, B_RAW_TYPE), 0);
				const void* data = nullptr;
				ssize_t size = -1;
				EXPECT_EQ(m.FindData("w", B_RAW_TYPE, &data, &size), B_OK);
				EXPECT_EQ(size, 0);
			}},
		{"refs too short and without a NUL",
			[](Writer& w) {
				// The first item is 8 bytes long, too short for a ref; the second is 17 and ends
				// in an x where the name's NUL should be.
				Bytes unnamed(16, 1);
				unnamed.push_back('x');
				w.variable(B_REF_TYPE, "v", {Bytes(8, 1), unnamed});
			},
			[](const BMessage& m) {
				entry_ref ref(1, 2, "before");
				EXPECT_EQ(m.FindRef("v", 0, &ref), B_BAD_DATA);
				EXPECT_EQ(m.FindRef("v", 1, &ref), B_BAD_DATA);
				EXPECT_EQ(ref, entry_ref());
			}},
		{"a messenger of 4 bytes",
			[](Writer& w) { w.field(0x0D, B_MESSENGER_TYPE, 1, 4, "v").u32(3); },
			[](const BMessage& m) {
				BMessenger messenger = BMessenger::FromTokens(3, 4, false);
				EXPECT_EQ(m.FindMessenger("v", &messenger), B_BAD_DATA);
				EXPECT_EQ(messenger, BMessenger());
			}},
		{"a name used twice",
			[](Writer& w) {
				w.field(0x0D, B_INT32_TYPE, 1, 4, "v").u32(1);
				w.variable(B_STRING_TYPE, "v", {text_item("second")});
			},
			[](const BMessage& m) {
				// Both fields are kept, although they share a name. The lookup by type must find
				// the int32 and not the string.
				int32 value;
				EXPECT_EQ(m.FindInt32("v", &value), B_OK);
				EXPECT_EQ(value, 1);
				EXPECT_EQ(m.CountNames(B_ANY_TYPE), 2);
			}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Writer w;
		w.header('odd!');
		c.fields(w);
		Bytes bytes = w.Finish();
		for (bool stream : {false, true}) {
			BMessage message;
			ASSERT_EQ(stream ? unflatten_stream(&message, bytes) : unflatten(&message, bytes),
				B_OK);
			// Comes before the case's own checks, so those also show that writing and printing
			// left the message as it was.
			EXPECT_EQ(without_checksum(flattened(message)), bytes);
			EXPECT_NE(printed(message).find("entry v,"), std::string::npos);
			c.check(message);
		}
	}
}

Bytes message_of_size(uint32 total)
{
	// Header 17, a single fixed field's head with a one-letter name 11, the end byte 1.
	Writer w;
	w.header('big!');
	// The 29 bytes are the parts listed above, so 1 MiB takes 1048547 bytes of data. The total
	// must be at least 29, as the subtraction is unsigned and would wrap.
	w.field(0x0D, B_RAW_TYPE, 1, total - 29, "r").raw(Bytes(total - 29, 0xAB));
	return w.Finish();
}

// A stream is a file of this system, a few hundred bytes: it holds at most 1 MiB, and a
// header claiming more is refused before anything is read for it.
TEST(Unflatten, AStreamHoldsAMessageOfAtMostOneMebibyte)
{
	constexpr uint32 kLimit = 1u << 20;
	BMessage message;
	EXPECT_EQ(unflatten_stream(&message, message_of_size(kLimit)), B_OK);
	EXPECT_EQ(message.FlattenedSize(), ssize_t(kLimit));

	// The first message really is one byte over the limit; the second holds 33 bytes and only
	// claims 200 MiB. Both must be refused by the size field alone.
	for (const Bytes& bytes : {message_of_size(kLimit + 1), small_message_with(200u << 20)}) {
		// Made here, not through unflatten_stream(), because the position is needed after the
		// read.
		BMemoryIO stream(bytes.data(), bytes.size());
		message.AddInt32("before", 1);
		EXPECT_EQ(message.Unflatten(&stream), B_BAD_DATA);
		EXPECT_TRUE(message.IsEmpty());
		// Twelve bytes are the magic, the checksum and the size, the least a reader must see to
		// judge the claim.
		EXPECT_EQ(stream.Position(), 12) << "read past the header";
	}
	// A buffer is already in memory: the bound is the size field's own.
	EXPECT_EQ(unflatten(&message, message_of_size(kLimit + 1)), B_OK);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC defines these macros, while Clang answers through __has_feature. That one is called in an
// inner #if, since a preprocessor without it could not parse the call.
#define TM_SANITIZED 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TM_SANITIZED 1
#endif
#endif

#ifndef TM_SANITIZED
// Under a memory limit, reads a message too big to copy; exits 0 when that gave
// B_NO_MEMORY and left the message empty.
[[noreturn]] void unflatten_beyond_the_memory_limit()
{
	constexpr uint32 kSize = 64u << 20;
	// Has to exist before the address space is measured, so that its own 64 MiB are part of the
	// figure and not taken from the room added to it.
	Bytes bytes = message_of_size(kSize);
	long pages = 0;
	FILE* statm = fopen("/proc/self/statm", "r");
	// The first number in statm is the process's whole address space in pages, the same thing
	// RLIMIT_AS limits. Codes 2 and 3 tell a failed setup from a wrong result, which is 1.
	if (statm == nullptr || fscanf(statm, "%ld", &pages) != 1)
		_exit(2);
	fclose(statm);
	// Room for what the reader needs besides the copy, not for the copy.
	rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + kSize / 4;
	struct rlimit limit = {room, room};
	if (setrlimit(RLIMIT_AS, &limit) != 0)
		_exit(3);
	BMessage message('full');
	message.AddInt32("before", 1);
	// Reads from the vector directly: unflatten() makes a copy of its own, which would exceed the
	// limit before the reader was even called.
	status_t status = message.Unflatten(reinterpret_cast<const char*>(bytes.data()),
		ssize_t(bytes.size()));
	// Leaves at once, without the exit handlers, which belong to the test program this process was
	// split from.
	_exit(status == B_NO_MEMORY && message.IsEmpty() && message.what == 0 ? 0 : 1);
}
#endif

// Running out of memory while reading is a status, never an exception.
TEST(UnflattenDeathTest, RunningOutOfMemoryIsAStatus)
{
#ifdef TM_SANITIZED
	GTEST_SKIP() << "the sanitizers reserve more address space than any limit allows";
#else
	// The body runs in a child process, so the lowered limit ends with it and the other tests are
	// not touched.
	EXPECT_EXIT(unflatten_beyond_the_memory_limit(), testing::ExitedWithCode(0), "");
#endif
}

// Inputs the fuzzer once found troublesome; each reads or is refused, and what reads
// writes back to bytes that read the same.
TEST(Unflatten, FuzzRegressionsStaySound)
{
	const char* source = getenv("TM_SOURCE_DIR");
	if (source == nullptr)
		GTEST_SKIP() << "TM_SOURCE_DIR is not set";
	std::filesystem::path folder = std::filesystem::path(source) / "tests/fuzz/regressions";
	// A missing folder must fail the test; an empty loop would pass without having checked
	// anything.
	ASSERT_TRUE(std::filesystem::is_directory(folder));
	for (const auto& entry : std::filesystem::directory_iterator(folder)) {
		if (!entry.is_regular_file() || entry.path().filename().string().starts_with("README"))
			continue;
		SCOPED_TRACE(entry.path().string());
		std::ifstream file(entry.path(), std::ios::binary);
		// The extra parentheses keep this from being parsed as the declaration of a function.
		Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		BMessage message;
		if (unflatten(&message, bytes) != B_OK) {
			EXPECT_TRUE(message.IsEmpty());
			continue;
		}
		BMessage again;
		// The second reading is compared with the first, not with the file, because writing need
		// not give back the input's bytes: mini fields, for one, come out as full ones.
		ASSERT_EQ(unflatten(&again, flattened(message)), B_OK);
		EXPECT_EQ(flattened(again), flattened(message));
	}
}

// The message dump tool, run as a process on files in a folder of its own.
class MessageDump : public testing::Test {
protected:
	void SetUp() override
	{
		const char* binary = getenv("TM_BINARY_DIR");
		// Skipping in SetUp() also skips the test's body, so none of the tests run without the
		// built tools.
		if (binary == nullptr)
			GTEST_SKIP() << "TM_BINARY_DIR is not set";
		fTool = std::filesystem::path(binary) / "tools/msgdump/msgdump";
		fResourceTool = std::filesystem::path(binary) / "tools/rsrcdump/rsrcdump";
		for (const std::filesystem::path& tool : {fTool, fResourceTool})
			ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is not built";
	}

	std::string Write(const char* name, const Bytes& bytes)
	{
		std::filesystem::path path = fFolder / name;
		// The stream is a temporary and closes at the end of the statement, so the file is
		// complete before a tool opens it. Writing to a name already used replaces the earlier
		// contents.
		std::ofstream(path, std::ios::binary)
			.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
		return path.string();
	}

	static std::string Slurp(const std::filesystem::path& path)
	{
		// A file that cannot be opened gives an empty string, not an error.
		std::ifstream file(path, std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(file)),
			std::istreambuf_iterator<char>());
	}

	struct Result {
		// The exit code of the command, or -1 if it did not end by exiting.
		int status;
		std::string out;
		std::string err;
	};

	Result Run(const std::vector<std::string>& arguments) { return Run(fTool, arguments); }

	// Given ten seconds: a tool that waits on its input fails rather than holds the test.
	Result Run(const std::filesystem::path& tool, const std::vector<std::string>& arguments)
	{
		std::string command = "timeout 10 '";
		// Paths and arguments are put in single quotes for the shell, which handles spaces, but
		// none of them may contain a single quote.
		command += tool.string() + "'";
		for (const std::string& argument : arguments)
			command += " '" + argument + "'";
		std::filesystem::path out = fFolder / "stdout", err = fFolder / "stderr";
		// Output and errors go to separate files so they can be checked apart. Input comes from
		// /dev/null, so the tool never waits on the terminal.
		command += " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
		// Waits for the command to end, so both files are complete when Slurp() reads them. On a
		// timeout the status is 124, which none of the tests expects.
		int status = system(command.c_str());
		return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
	}

	std::filesystem::path fTool;
	std::filesystem::path fResourceTool;
	// Must be declared before fFolder, whose initializer calls Path() on it; members are set up in
	// the order of their declaration.
	tmtest::TempFolder fTemporary{"msgdump-test"};
	std::filesystem::path fFolder = fTemporary.Path();
};

TEST_F(MessageDump, PrintsAFlattenedMessage)
{
	BMessage message = every_type_message();
	Bytes bytes = flattened(message);
	bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});  // after the message: not looked at
	Result result = Run({Write("all.msg", bytes)});
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.out, printed(message));
	EXPECT_EQ(result.err, "");

	result = Run({Write("settings", kSettingsFile)});
	EXPECT_EQ(result.status, 0);
	// Only the first line is compared: it shows the what of 0, which is what these settings carry.
	EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "BMessage: what = 0x0 (or 0)");
}

TEST_F(MessageDump, ShowsAMalformedNestedMessageAsSuchAndGoesOn)
{
	Writer w;
	w.header('outr');
	w.variable(B_MESSAGE_TYPE, "extra", {hex(R"("garbage!")")});
	w.field(0x0D, B_INT32_TYPE, 1, 4, "after").u32(7);
	Result result = Run({Write("nested", w.Finish())});
	EXPECT_EQ(result.status, 0);
	// The eight hex bytes are the text "garbage!". The tool prints them on the field's line and
	// goes on to the next field with status 0.
	EXPECT_NE(result.out.find("entry extra, type='MSGG', c=1, size=8, data[0]: (malformed message) "
							  "67 61 72 62 61 67 65 21\n"),
		std::string::npos)
		<< result.out;
	EXPECT_NE(result.out.find("entry after, type='LONG'"), std::string::npos) << result.out;
	EXPECT_EQ(result.err, "");
}

TEST_F(MessageDump, RefusesWhatIsNotAMessage)
{
	// Covers a text, an empty file and a message that claims 34 bytes but holds 33. The raw string
	// keeps the backslash and the n as two characters, which does not matter for the refusal.
	for (const Bytes& bytes : {hex(R"("plain text\n")"), Bytes(), small_message_with(34)}) {
		std::string path = Write("garbage", bytes);
		Result result = Run({path});
		EXPECT_EQ(result.status, 1);
		EXPECT_EQ(result.out, "");
		EXPECT_EQ(result.err, "msgdump: " + path + ": not a flattened message\n");
	}
}

TEST_F(MessageDump, ReportsAMissingFileAndBadUsage)
{
	std::string missing = (fFolder / "missing").string();
	Result result = Run({missing});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.out, "");
	EXPECT_EQ(result.err, "msgdump: " + missing + ": No such file or directory\n");

	// A FIFO is refused at once, not waited on for a writer.
	std::string fifo = (fFolder / "fifo").string();
	// The FIFO has no writer, so simply opening it for reading would block until the timeout and
	// give another status.
	ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
	result = Run({fifo});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.err, "msgdump: " + fifo + ": Not a regular file\n");

	result = Run({});
	// Wrong usage has a status of its own, 2, while a file that cannot be read or is no message
	// gives 1.
	EXPECT_EQ(result.status, 2);
	EXPECT_EQ(result.err, "usage: msgdump FILE\n");
}

// Both tools that read a file named on their command line refuse, at once and in one line,
// what is no regular file: read the plain way, a device would be read without end, a FIFO
// waited on and a folder thrown on.
TEST_F(MessageDump, BothDumpToolsRefuseWhatIsNoRegularFileAtOnce)
{
	const std::string fifo = (fFolder / "fifo").string();
	ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
	const std::string folder = fFolder.string();
	const struct {
		std::string path;
		const char* why;
	} inputs[] = {
		{"/dev/zero", "Not a regular file"},
		{fifo, "Not a regular file"},
		{folder, "Is a directory"},
		{(fFolder / "missing").string(), "No such file or directory"},
	};
	// Each tool must begin its message with its own name, so the expected text is built from the
	// file name of its path.
	for (const std::filesystem::path& tool : {fTool, fResourceTool}) {
		for (const auto& input : inputs) {
			SCOPED_TRACE(tool.filename().string() + " " + input.path);
			Result result = Run(tool, {input.path});
			EXPECT_EQ(result.status, 1);
			EXPECT_EQ(result.out, "");
			EXPECT_EQ(result.err,
				tool.filename().string() + ": " + input.path + ": " + input.why + "\n");
		}
	}
}

}  // namespace
