#pragma once
// The built TintmarkGUI's editor on an Xvfb, in front, with the picker of its Inactive Border
// swatch open, as the benchmarks that work in it set it up. Include it after the program's
// headers: it brings in Xlib's.
#include "RealPrograms.h"
#include "ScreenWatch.h"

#include <benchmark/benchmark.h>

namespace tmbench {

inline const BRect kEditorFrame(20, 40, 280, 300);
inline constexpr uint32 kActiveTab = 0x2060a0;
inline constexpr uint32 kInactiveTab = 0x40c080;

// Valid settings with these colours and the editor at kEditorFrame.
TMGUIPrefs editor_settings(uint32 inactiveTab = kInactiveTab);

struct OpenPicker {
	BPoint tab;  // in the editor's tab, right of its title
	BPoint swatch;  // the middle of the Inactive Border swatch
	BPoint ramp;  // the left end of the picker's red ramp
};

// Waits for the started program's editor to show (on the Be screen, or as the X window of its
// own that it is), clicks its Inactive Border swatch and waits until the picker is in front;
// false, with the benchmark skipped and why, when any of that never comes.
bool open_picker(ScreenWatch& screen, Show show, benchmark::State& state, OpenPicker* picker);

}  // namespace tmbench
