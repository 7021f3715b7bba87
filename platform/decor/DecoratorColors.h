#pragma once
// The six colours the decorator paints with, kept in the decorator colours file
// "Tintmark_Decorator" in the screens' folder (ScreensFolder.h), never among the user's
// Be settings. Tintmark writes it; every screen reads it when it starts and on each
// refresh request.
#include <GraphicsDefs.h>
#include <SupportDefs.h>

#include <string>

namespace BPrivate {

struct DecoratorColors {
	rgb_color active_tab;
	rgb_color active_title;
	rgb_color active_border;
	rgb_color inactive_title;
	rgb_color inactive_border;
	rgb_color frame;

	// The table's defaults, below.
	static DecoratorColors Defaults();

	bool operator==(const DecoratorColors&) const = default;
};

// The decorations a colour is painted on: the active window's, the other windows', or both.
enum : uint32 {
	kActiveDecorations = 1 << 0,
	kInactiveDecorations = 1 << 1,
};

// One of the six colours, everywhere it is named: its field in the colours file, the
// Tintmark option that sets it, its default and the decorations a change of it repaints.
struct DecoratorColorEntry {
	rgb_color DecoratorColors::*color;
	const char* fileKey;
	const char* option;
	rgb_color standard;
	uint32 repaints;
};

// In the order of the file, of Tintmark's command line and of the program's colour slots.
inline constexpr DecoratorColorEntry kDecoratorColorTable[] = {
	{&DecoratorColors::active_tab, "ActiveTabColor", "-activetab", {0xff, 0xcb, 0x00, 255},
		kActiveDecorations},
	{&DecoratorColors::active_title, "ActiveTitleColor", "-activetitle", {0x00, 0x00, 0x00, 255},
		kActiveDecorations},
	{&DecoratorColors::active_border, "ActiveBorderColor", "-activeborder", {0xd8, 0xd8, 0xd8, 255},
		kActiveDecorations},
	{&DecoratorColors::inactive_title, "InactiveTitleColor", "-inactivetitle",
		{0x80, 0x80, 0x80, 255}, kInactiveDecorations},
	// The inactive windows' tabs as well as their borders.
	{&DecoratorColors::inactive_border, "InactiveBorderColor", "-inactiveborder",
		{0xeb, 0xeb, 0xeb, 255}, kInactiveDecorations},
	// The outline around every window and tab.
	{&DecoratorColors::frame, "FrameColor", "-frame", {0x98, 0x98, 0x98, 255},
		kActiveDecorations | kInactiveDecorations},
};

// The decorations (kActiveDecorations, kInactiveDecorations) that a change from one set of
// colours to the other repaints.
inline uint32 decorations_to_repaint(const DecoratorColors& from, const DecoratorColors& to)
{
	uint32 repaint = 0;
	for (const DecoratorColorEntry& entry : kDecoratorColorTable) {
		if (from.*entry.color != to.*entry.color)
			repaint |= entry.repaints;
	}
	return repaint;
}

// Always fills *colors: with the file's colours when it is whole, else with the defaults,
// and then returns why the file was not used (a screen goes on either way).
status_t load_decorator_colors(DecoratorColors* colors);

// Replaces the file as a whole: a new file in the same folder renamed over the old one,
// so no reader ever sees a partial file. Makes the screens' folder when it is missing.
// On failure *why, when given, says what went wrong in one line.
status_t save_decorator_colors(const DecoratorColors& colors, std::string* why = NULL);

}  // namespace BPrivate
