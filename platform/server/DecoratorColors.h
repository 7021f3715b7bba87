#pragma once
// The six colours the decorator paints with, kept in the decorator settings file
// "Tintmark_Decorator" in the user settings directory. Tintmark writes it; every
// screen reads it when it starts and on each refresh request.
#include <GraphicsDefs.h>
#include <SupportDefs.h>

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

// Always fills *colors: with the file's colours when it holds all six, else with the
// defaults, and then returns why the file was not used (a screen goes on either way).
status_t load_decorator_colors(DecoratorColors* colors);

// Replaces the file as a whole: a new file in the same directory, flushed to disk and
// renamed over the old one, so no reader ever sees a partial file. Creates the user
// settings directory when it is missing.
status_t save_decorator_colors(const DecoratorColors& colors);
