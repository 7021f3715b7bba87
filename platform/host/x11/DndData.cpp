/*
 * Turns a dragged Be message into bytes for other X programs, and their drops back into Be
 * messages. On the way out, dnd_offered_types lists what a message can give and dnd_offered_data
 * makes the bytes for one of those types; on the way in, dnd_best_drop_type picks a type and
 * dnd_drop_message builds the message. Both ways share the names in kTextTypes and the colour
 * field that find_color reads and add_color writes. Nothing is kept between calls.
 */
#include "DndData.h"

#include <AppDefs.h>
#include <GraphicsDefs.h>
#include <TypeConstants.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace BPrivate::x11 {

namespace {

constexpr const char* kColorField = "RGBColor";
constexpr const char* kTextField = "text/plain";
// Text types taken, the most precise first; the first three are offered too.
constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
	"STRING"};
constexpr size_t kOfferedTextTypes = 3;

bool find_color(const BMessage& message, rgb_color* color)
{
	const void* data = nullptr;
	ssize_t size = 0;
	// A field shorter than an rgb_color counts as no colour, so the copy below never reads past
	// its end.
	if (message.FindData(kColorField, B_RGB_COLOR_TYPE, &data, &size) != B_OK
		|| size < (ssize_t)sizeof(rgb_color)) {
		return false;
	}
	memcpy(color, data, sizeof(rgb_color));
	return true;
}

bool is_text_type(const std::string& type)
{
	return std::find(std::begin(kTextTypes), std::end(kTextTypes), type) != std::end(kTextTypes);
}

std::string color_text(rgb_color color)
{
	static const char digits[] = "0123456789abcdef";
	std::string text = "#";
	for (uint8 channel : {color.red, color.green, color.blue}) {
		text.push_back(digits[channel >> 4]);
		text.push_back(digits[channel & 15]);
	}
	return text;
}

int hex_digit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	// Setting this bit turns A to F into a to f, so both cases pass.
	c = (char)(c | 0x20);
	return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "#rrggbb" or "#rgb", with the blanks and line breaks a copied line may carry around it.
bool parse_color_text(std::string text, rgb_color* color)
{
	const char* blanks = " \t\r\n";
	// For text that is all blanks the search gives npos, and npos + 1 is 0, so everything is
	// erased; min then keeps the next erase within the empty string.
	text.erase(text.find_last_not_of(blanks) + 1);
	text.erase(0, std::min(text.size(), text.find_first_not_of(blanks)));
	if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 4))
		return false;
	int values[6];
	for (size_t i = 1; i < text.size(); i++) {
		if ((values[i - 1] = hex_digit(text[i])) < 0)
			return false;
	}
	uint8 channels[3];
	for (int i = 0; i < 3; i++) {
		// Two digits make a channel in the long form; in the short one a digit is doubled: a is
		// 10, and 10 * 17 = 170 = 0xaa.
		channels[i] = text.size() == 7 ? (uint8)(values[2 * i] * 16 + values[2 * i + 1])
									   : (uint8)(values[i] * 17);
	}
	*color = {channels[0], channels[1], channels[2], 255};
	return true;
}

void add_color(BMessage* message, rgb_color color)
{
	message->AddData(kColorField, B_RGB_COLOR_TYPE, &color, sizeof(color));
}

}  // namespace

std::vector<std::string> dnd_offered_types(const BMessage& message)
{
	std::vector<std::string> types;
	rgb_color color;
	if (find_color(message, &color)) {
		types.push_back(kColorType);
		types.insert(types.end(), kTextTypes, kTextTypes + kOfferedTextTypes);
	}
	types.push_back(kBeMessageType);
	return types;
}

bool dnd_offered_data(const BMessage& message, const std::string& type, DndData* data)
{
	rgb_color color;
	bool hasColor = find_color(message, &color);
	if (type == kBeMessageType) {
		data->bytes.resize(message.FlattenedSize());
		data->format = 8;
		return message.Flatten(data->bytes.data(), (ssize_t)data->bytes.size()) == B_OK;
	}
	if (!hasColor)
		return false;
	if (type == kColorType) {
		// The factor 257 spreads 0 to 255 over the full 16 bits: 255 becomes 65535, 128 becomes
		// 32896.
		uint16 channels[4] = {uint16(color.red * 257), uint16(color.green * 257),
			uint16(color.blue * 257), uint16(color.alpha * 257)};
		data->bytes.assign(reinterpret_cast<const char*>(channels), sizeof(channels));
		data->format = 16;
		return true;
	}
	// STRING is taken in drops but not offered, so it is refused here.
	if (std::find(kTextTypes, kTextTypes + kOfferedTextTypes, type)
		== kTextTypes + kOfferedTextTypes) {
		return false;
	}
	data->bytes = color_text(color);
	data->format = 8;
	return true;
}

int dnd_best_drop_type(const std::vector<std::string>& types)
{
	// Another Be program's message first, whole; then a colour; then text, the most precise
	// text type first.
	std::vector<std::string> wanted = {kBeMessageType, kColorType};
	wanted.insert(wanted.end(), std::begin(kTextTypes), std::end(kTextTypes));
	// The order of wanted decides, not that of types: for STRING, text/plain the answer is 1.
	for (const std::string& type : wanted) {
		auto found = std::find(types.begin(), types.end(), type);
		if (found != types.end())
			return (int)(found - types.begin());
	}
	return -1;
}

bool dnd_drop_message(const std::string& type, const std::string& bytes, BMessage* message)
{
	if (type == kBeMessageType)
		return message->Unflatten(bytes.data(), (ssize_t)bytes.size()) == B_OK;
	if (type == kColorType) {
		// Red, green and blue at least; alpha where the sender gives it.
		uint16 channels[4] = {0, 0, 0, 0xffff};
		if (bytes.size() < 3 * sizeof(uint16))
			return false;
		// Six bytes leave alpha at 0xffff, opaque; bytes past the eighth are ignored.
		memcpy(channels, bytes.data(), std::min(bytes.size(), sizeof(channels)));
		// Rounds to the nearest byte and undoes the factor of 257: 32896 gives (8388480 + 32767) /
		// 65535 = 128.
		auto byte = [](uint16 channel) { return (uint8)((channel * 255u + 32767u) / 65535u); };
		*message = BMessage(B_MIME_DATA);
		add_color(message,
			{byte(channels[0]), byte(channels[1]), byte(channels[2]), byte(channels[3])});
		return true;
	}
	if (!is_text_type(type))
		return false;
	// Text up to its end, or to a terminating NUL some senders add.
	std::string text(bytes.data(), strnlen(bytes.data(), bytes.size()));
	*message = BMessage(B_MIME_DATA);
	message->AddData(kTextField, B_MIME_TYPE, text.data(), (ssize_t)text.size());
	rgb_color color;
	if (parse_color_text(text, &color))
		add_color(message, color);
	return true;
}

}  // namespace BPrivate::x11
