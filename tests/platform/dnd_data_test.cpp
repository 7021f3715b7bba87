// What a Be drag offers other X programs and what their drops become: a colour both ways as
// four 16-bit channels and as #rrggbb text, any message whole, and text that is no colour
// kept as text.
#include <AppDefs.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <TypeConstants.h>
#include <x11/DndData.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace BPrivate::x11;

namespace {

BMessage color_message(rgb_color color)
{
	BMessage message(0);
	message.AddData("RGBColor", B_RGB_COLOR_TYPE, &color, sizeof(color));
	return message;
}

// Gives nothing when the field is absent or does not have the size of a colour, so the copy below
// stays within the data. Copying also asks nothing of the data's alignment.
std::optional<rgb_color> color_of(const BMessage& message)
{
	const void* data;
	ssize_t size;
	if (message.FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) != B_OK
		|| size != sizeof(rgb_color)) {
		return std::nullopt;
	}
	rgb_color color;
	memcpy(&color, data, sizeof(color));
	return color;
}

std::string channels(std::vector<uint16> values)
{
	// Two bytes per channel in the machine's own byte order, the form in which 16-bit data is
	// compared and dropped here.
	return std::string(reinterpret_cast<const char*>(values.data()), values.size() * 2);
}

}  // namespace

TEST(DndData, AColourIsOfferedAsChannelsTextAndTheMessage)
{
	BMessage message = color_message({0x0a, 0x80, 0xff, 0x40});
	std::vector<std::string> types = dnd_offered_types(message);
	ASSERT_FALSE(types.empty());
	// Just the two ends of the list are fixed: the colour type comes first, the whole message
	// last.
	EXPECT_EQ(types.front(), kColorType);
	EXPECT_EQ(types.back(), kBeMessageType);

	DndData data;
	ASSERT_TRUE(dnd_offered_data(message, kColorType, &data));
	EXPECT_EQ(data.format, 16);
	// Each byte b is widened to b * 257, which repeats it: 0x0a becomes 0x0a0a and 0xff the full
	// 0xffff. Alpha goes along as the fourth channel.
	EXPECT_EQ(data.bytes, channels({0x0a0a, 0x8080, 0xffff, 0x4040}));
	for (const char* text : {"text/plain", "UTF8_STRING", "text/plain;charset=utf-8"}) {
		ASSERT_TRUE(dnd_offered_data(message, text, &data)) << text;
		// The text has no place for alpha, so 0x40 is dropped here, while the whole message below
		// brings it back.
		EXPECT_EQ(data.bytes, "#0a80ff") << text;
		EXPECT_EQ(data.format, 8);
	}
	EXPECT_FALSE(dnd_offered_data(message, "image/png", &data));

	// The message whole, which another Be program takes back as it was.
	ASSERT_TRUE(dnd_offered_data(message, kBeMessageType, &data));
	BMessage back;
	ASSERT_TRUE(dnd_drop_message(kBeMessageType, data.bytes, &back));
	EXPECT_EQ(back.what, 0u);
	ASSERT_TRUE(color_of(back));
	EXPECT_EQ(*color_of(back), (rgb_color{0x0a, 0x80, 0xff, 0x40}));
}

TEST(DndData, AMessageWithoutAColourIsOfferedOnlyWhole)
{
	BMessage message('abcd');
	message.AddString("name", "value");
	EXPECT_EQ(dnd_offered_types(message), std::vector<std::string>{kBeMessageType});
	DndData data;
	EXPECT_FALSE(dnd_offered_data(message, kColorType, &data));
	EXPECT_FALSE(dnd_offered_data(message, "text/plain", &data));
	// An "RGBColor" too short for a colour is none.
	BMessage shortColor(0);
	shortColor.AddData("RGBColor", B_RGB_COLOR_TYPE, "ab", 2);
	EXPECT_EQ(dnd_offered_types(shortColor), std::vector<std::string>{kBeMessageType});
}

TEST(DndData, DropsBecomeColoursWhereTheyHoldOne)
{
	struct Case {
		const char* type;
		std::string bytes;
		// Whether the drop is accepted at all. Text that is no colour is still accepted, with
		// color left empty.
		bool taken;
		std::optional<rgb_color> color;
	};
	// A channel is divided by 257 and rounded: 0xfe50 is 65104, which gives 253.3 and so 0xfd,
	// where taking the high byte would give 0xfe. Three channels mean full alpha, two are refused.
	// In text, space, line ends and a final zero around the colour are ignored, and "#36c" doubles
	// each digit to 3366cc.
	const Case cases[] = {
		{kColorType, channels({0x3333, 0x6666, 0xcccc, 0x8000}), true,
			rgb_color{0x33, 0x66, 0xcc, 0x80}},
		// Rounded to the nearest byte, not cut.
		{kColorType, channels({0x00ff, 0xfe50, 0x0080, 0xffff}), true,
			rgb_color{0x01, 0xfd, 0x00, 0xff}},
		{kColorType, channels({0xffff, 0, 0}), true, rgb_color{0xff, 0, 0, 0xff}},
		{kColorType, channels({0xffff, 0}), false, std::nullopt},
		{"text/plain", "#3366cc", true, rgb_color{0x33, 0x66, 0xcc, 0xff}},
		{"UTF8_STRING", " #ABCDEF\r\n", true, rgb_color{0xab, 0xcd, 0xef, 0xff}},
		{"text/plain;charset=utf-8", "#36c", true, rgb_color{0x33, 0x66, 0xcc, 0xff}},
		{"STRING", std::string("#102030\0", 8), true, rgb_color{0x10, 0x20, 0x30, 0xff}},
		{"text/plain", "#12345", true, std::nullopt},
		{"text/plain", "#gg0000", true, std::nullopt},
		{"text/plain", "3366cc", true, std::nullopt},
		{"text/plain", "", true, std::nullopt},
		{"image/png", "#3366cc", false, std::nullopt},
		{kBeMessageType, "not a flattened message", false, std::nullopt},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.type) + " \"" + c.bytes + "\"");
		BMessage message;
		ASSERT_EQ(dnd_drop_message(c.type, c.bytes, &message), c.taken);
		if (!c.taken)
			continue;
		EXPECT_EQ(color_of(message).has_value(), c.color.has_value());
		// Both are tested, so that a mismatch reported above does not lead to reading an empty
		// optional.
		if (c.color && color_of(message)) {
			EXPECT_EQ(*color_of(message), *c.color);
		}
	}
}

TEST(DndData, DroppedTextIsKeptAsText)
{
	BMessage message;
	// A colour inside a longer text does not count: the text is kept byte for byte, with the two
	// bytes of its accented letter, and no "RGBColor" is added.
	ASSERT_TRUE(dnd_drop_message("UTF8_STRING", "caf\xc3\xa9 #fff", &message));
	const void* text;
	ssize_t size;
	ASSERT_EQ(message.FindData("text/plain", B_MIME_TYPE, &text, &size), B_OK);
	EXPECT_EQ(std::string(static_cast<const char*>(text), size), "caf\xc3\xa9 #fff");
	EXPECT_FALSE(color_of(message));
}

TEST(DndData, TheBestDropTypeIsTheMostFaithful)
{
	struct Case {
		std::vector<std::string> offered;
		// An index into offered, or -1 when nothing in it can be used.
		int best;
	};
	// The place in the list does not matter: the whole message wins over the colour, the colour
	// over text, and text with a stated charset over STRING.
	const Case cases[] = {
		{{"text/plain", kColorType}, 1},
		{{kColorType, "text/plain", kBeMessageType}, 2},
		{{"STRING", "text/plain;charset=utf-8", "TARGETS"}, 1},
		{{"image/png", "TARGETS"}, -1},
		{{}, -1},
	};
	for (const Case& c : cases)
		EXPECT_EQ(dnd_best_drop_type(c.offered), c.best) << ::testing::PrintToString(c.offered);
}
