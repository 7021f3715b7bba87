// PrintToStream: a message as text, nested messages indented.
#include "MessageFields.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

using BPrivate::item_value;
using BPrivate::kRefHeadSize;
using BPrivate::MessengerTokens;

namespace {

// Also the unit of depth: PrintItem divides the indent by this to learn how deep it is, so an
// indent has to grow in steps of exactly this size.
constexpr int kNestedIndent = 8;
// Deeper messages than any this system makes are shown as their bytes, so that printing one
// read from a file stays within the stack.
constexpr int kMaxShownDepth = 64;

void appendf(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string* out, const char* format, ...)
{
	// One call adds at most 255 bytes. vsnprintf returns the length the whole text would have had,
	// so the append is capped at what the buffer really holds.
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
	// to_chars writes no terminating null, so the end comes from result.ptr. The letters looked
	// for next keep exponents, "nan" and "inf" as they are: 1 becomes "1.0", while 1e+20 and inf
	// stay unchanged.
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
		// High byte first, so 0x424f4f4c reads 'BOOL' whatever the machine's byte order.
		const char quoted[] = {'\'', char(code >> 24), char(code >> 16), char(code >> 8),
			char(code), '\'', '\0'};
		return quoted;
	}
	std::string text;
	appendf(&text, "0x%08x", code);
	return text;
}

// The length leaves out any terminating null. Bytes outside printable ASCII are escaped one by
// one, so a two-byte UTF-8 character shows as \xc3\xa9.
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

}  // namespace

// Expects the caller to have just written "data[i]: " and ends the line itself. Calls Print for a
// nested message, which calls back here for each item.
void BMessage::Fields::PrintItem(const Field& field, int32 index, int indent, std::string* out)
{
	const uint8* item = field.Item(index);
	uint32 size = field.ItemSize(index);
	// An item not of its type's usual form (from a file written elsewhere) shows as bytes.
	type_code shownAs = ItemIsSound(field.type, item, size) ? field.type : type_code(B_RAW_TYPE);
	if (field.type == B_MESSAGE_TYPE && shownAs == B_RAW_TYPE)
		*out += "(malformed message) ";
	// The cases read the item without checking its size; they rely on the ItemIsSound test above
	// having turned anything unsuitable into B_RAW_TYPE.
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
		// The last byte is the string's terminating null and is not shown.
		case B_MIME_STRING_TYPE: append_quoted(out, item, size - 1); break;
		case B_BOOL_TYPE: *out += item[0] ? "true" : "false"; break;
		case B_INT8_TYPE:
		case B_CHAR_TYPE: appendf(out, "%d (0x%02x)", item_value<int8>(item), item[0]); break;
		case B_UINT8_TYPE: appendf(out, "%u (0x%02x)", item[0], item[0]); break;
		case B_INT16_TYPE:
			// The hex half is read as unsigned: a negative int16 would be widened with its sign,
			// and -1 would print as 0xffffffff instead of 0xffff.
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
			MessengerTokens m = item_value<MessengerTokens>(item);
			appendf(out, "BMessenger(looper:%d, handler:%d, preferred:%s)", m.looper, m.handler,
				m.preferred ? "true" : "false");
			break;
		}
		case B_REF_TYPE:
			// The head holds two 64-bit numbers, the device at 0 and the directory at 8; the name
			// and its null follow, if there is one.
			appendf(out,
				"entry_ref(device:%lld, directory:%lld, name:", (long long)item_value<int64>(item),
				(long long)item_value<int64>(item + 8));
			if (size > kRefHeadSize)
				append_quoted(out, item + kRefHeadSize, size - kRefHeadSize - 1);
			else
				*out += "NULL";
			*out += ")";
			break;
		case B_MESSAGE_TYPE: {
			BMessage nested;
			if (indent / kNestedIndent >= kMaxShownDepth)
				*out += "(too deep to show) ";
			else if (nested.Unflatten(reinterpret_cast<const char*>(item), size) == B_OK) {
				// Only done once unflattening has succeeded, since the hex fallback still needs
				// that space.
				out->pop_back();  // the space after "data[i]:"
				*out += "\n";
				Print(nested, indent + kNestedIndent, out);
				// The nested message has ended its own lines; a break here would add an empty one.
				return;
			}
			// Reached when the nesting is too deep (an indent of 64 * 8 = 512) or unflattening
			// failed: the bytes are shown instead.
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

void BMessage::Fields::Print(const BMessage& message, int indent, std::string* out)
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
		// Item 0 already stands on the entry's line, so a field must hold at least one item; the
		// rest get lines of their own.
		for (int32 i = 1; i < field.Count(); i++) {
			appendf(out, "%s        size=%u, data[%d]: ", pad.c_str(), field.ItemSize(i), i);
			PrintItem(field, i, indent, out);
		}
	}
}

void BMessage::PrintToStream() const
{
	std::string text;
	Fields::Print(*this, 0, &text);
	// Written by length in one call, after the whole text has been gathered.
	fwrite(text.data(), 1, text.size(), stdout);
	fflush(stdout);
}
