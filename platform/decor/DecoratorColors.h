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

	// ffcb00, 000000, d8d8d8, 808080, ebebeb, 989898, all opaque.
	static DecoratorColors Defaults();

	bool operator==(const DecoratorColors&) const = default;
};

// Always fills *colors: with the file's colours when it is whole, else with the defaults,
// and then returns why the file was not used (a screen goes on either way).
status_t load_decorator_colors(DecoratorColors* colors);

// Replaces the file as a whole: a new file in the same folder renamed over the old one,
// so no reader ever sees a partial file. Makes the screens' folder when it is missing.
// On failure *why, when given, says what went wrong in one line.
status_t save_decorator_colors(const DecoratorColors& colors, std::string* why = NULL);

}  // namespace BPrivate
