// Tintmark: sets the decoration colours of this platform's screens.
//
//   Tintmark -sum WORD -activetab RRGGBB -activetitle RRGGBB -activeborder RRGGBB
//            -inactivetitle RRGGBB -inactiveborder RRGGBB -frame RRGGBB [-refresh]
//
// Writes the six colours to the decorator colours file in the screens' folder (never
// among the user's Be settings) and, with -refresh, asks every running screen of this
// home to redraw its decorations. On BeOS the sum named the window server build to
// patch; here there is nothing to patch, so it is checked as a word and not used.
//
// Exit status: 0 done; 1 the file could not be written or the screens not reached
// (one line on standard error says why); 2 bad command line (one usage line, and
// nothing is written or sent).
#include <DecoratorColors.h>
#include <RefreshChannel.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

using BPrivate::DecoratorColors;
using BPrivate::request_refresh_all;
using BPrivate::save_decorator_colors;

namespace {

using BPrivate::kDecoratorColorTable;

const int kColorCount = int(std::size(kDecoratorColorTable));

void print_usage()
{
	std::string usage = "usage: Tintmark -sum WORD";
	for (const BPrivate::DecoratorColorEntry& entry : kDecoratorColorTable)
		usage += std::string(" ") + entry.option + " RRGGBB";
	usage += " [-refresh]\n";
	fputs(usage.c_str(), stderr);
}

// Not isxdigit/isalnum: those follow the locale, and the command line is ASCII.
int hex_value(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

bool parse_color(const char* text, rgb_color* color)
{
	if (strlen(text) != 6)
		return false;
	uint8 bytes[3];
	for (int i = 0; i < 3; i++) {
		int high = hex_value(text[2 * i]);
		int low = hex_value(text[2 * i + 1]);
		if (high < 0 || low < 0)
			return false;
		bytes[i] = uint8(high * 16 + low);
	}
	*color = make_color(bytes[0], bytes[1], bytes[2], 255);
	return true;
}

bool is_word(const char* text)
{
	if (*text == '\0')
		return false;
	for (; *text != '\0'; text++) {
		char c = *text;
		if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
			return false;
	}
	return true;
}

struct Request {
	DecoratorColors colors = DecoratorColors::Defaults();
	bool refresh = false;
};

bool parse_arguments(int argc, char** argv, Request* request)
{
	bool haveSum = false;
	bool haveColor[kColorCount] = {};
	for (int i = 1; i < argc; i++) {
		const char* option = argv[i];
		if (strcmp(option, "-refresh") == 0) {
			if (request->refresh)
				return false;
			request->refresh = true;
			continue;
		}
		if (i + 1 >= argc)
			return false;
		const char* value = argv[++i];
		if (strcmp(option, "-sum") == 0) {
			if (haveSum || !is_word(value))
				return false;
			haveSum = true;
			continue;
		}
		int index = 0;
		while (index < kColorCount && strcmp(option, kDecoratorColorTable[index].option) != 0)
			index++;
		if (index == kColorCount || haveColor[index]
			|| !parse_color(value, &(request->colors.*kDecoratorColorTable[index].color)))
			return false;
		haveColor[index] = true;
	}
	if (!haveSum)
		return false;
	for (bool have : haveColor) {
		if (!have)
			return false;
	}
	return true;
}

}  // namespace

int main(int argc, char** argv)
{
	Request request;
	if (!parse_arguments(argc, argv, &request)) {
		print_usage();
		return 2;
	}
	std::string why;
	if (save_decorator_colors(request.colors, &why) != B_OK) {
		fprintf(stderr, "Tintmark: can't write the decorator colours: %s\n", why.c_str());
		return 1;
	}
	if (request.refresh && request_refresh_all(&why) != B_OK) {
		fprintf(stderr, "Tintmark: can't reach the running screens: %s\n", why.c_str());
		return 1;
	}
	return 0;
}
