// A colour change end to end on X: the built TintmarkGUI on an Xvfb of the benchmark's own,
// with valid settings and the real md5sum and Tintmark, its editor and the Inactive Border
// swatch's picker open. A click on the picker's red ramp, pressed and released through XTest
// as a user's pointer is, until the X screen shows the editor's tab (inactive behind the
// picker, so in the Inactive Border colour) in the new colour. Beside it, in the same
// iterations, the same two commands started bare; their own refresh is shown before the
// next click, and the program's own work is over (the swatch shows the colour) before they
// start. The screen is looked at again each time the X server reports a change to the
// program's window (XDamage), never in between.
// The program's headers first: Xlib's macros (None, Bool) would break them.
#include "Pairs.h"
#include "ProgramRun.h"
#include "RealPrograms.h"
#include "ScreenWatch.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace tmbench;
using tmbench::Clock;
using tmbench::ms_since;

const BRect kFrame(20, 40, 280, 300);
constexpr uint32 kActiveTab = 0x2060a0;
constexpr uint32 kInactiveTab = 0x40c080;
// What the bare commands set: a red that the clicks below never give.
constexpr uint32 kBareTab = 0x01c080;

rgb_color rgb(uint32 color)
{
	return {uint8(color >> 16), uint8(color >> 8), uint8(color), 255};
}

TMGUIPrefs settings(uint32 inactiveTab = kInactiveTab)
{
	TMGUIPrefs prefs;
	prefs.SetToDefaults();
	prefs.active_tab_color = rgb(kActiveTab);
	prefs.inactive_border_color = rgb(inactiveTab);
	prefs.win_frame = kFrame;
	return prefs;
}

// Manual time: the program's change, click to tab, paired with the two commands alone in the
// same iteration.
void BM_ColourChangeOnX(benchmark::State& state)
{
	Xvfb xvfb;
	std::unique_ptr<ScreenWatch> watch = watch_screen(xvfb, state);
	if (watch == nullptr)
		return;
	ScreenWatch& screen = *watch;
	SettingsHome home(settings());
	QuietErrors quiet;
	run_programs_in(home, xvfb);
	Process program({binary_dir() + "/app/TintmarkGUI"});

	// The editor in front: its tab just above the frame, the Inactive Border swatch in it.
	const BRect tabArea(kFrame.left, kFrame.top - 25, kFrame.right, kFrame.top - 6);
	BRect tab, swatch;
	if (!program.Started() || !screen.WaitForWindow() || !screen.WaitUntil([&] {
			return screen.Find(kActiveTab, tabArea, &tab)
				&& screen.Find(kInactiveTab, kFrame, &swatch);
		})) {
		state.SkipWithError("the editor never showed");
		return;
	}
	// Right of the title, clear of its letters.
	const BPoint tabPoint(tab.right - 3, std::round((tab.top + tab.bottom) / 2));
	const BPoint swatchPoint(std::round((swatch.left + swatch.right) / 2),
		std::round((swatch.top + swatch.bottom) / 2));
	auto tabShows = [&](uint32 color) {
		return screen.WaitUntil([&] { return screen.Pixel(tabPoint) == color; });
	};
	// The picker opens at the swatch's right-top corner, 4 pixels outside its colour; its
	// ramp area starts 2 pixels inside, 127 pixels wide, red in its top rows.
	screen.MoveTo(swatchPoint);
	screen.Click();
	if (!tabShows(kInactiveTab)) {
		state.SkipWithError("no picker came up");
		return;
	}
	const BPoint ramp(swatch.right + 4 + 2, swatch.top - 4 + 2 + 4);
	const BPoint clicks[2] = {ramp + BPoint(20, 0), ramp + BPoint(100, 0)};

	// Each click's colour, as the first change to it shows it.
	uint32 colors[2];
	uint32 shown = kInactiveTab;
	for (int32 i = 0; i < 2; i++) {
		screen.MoveTo(clicks[i]);
		screen.Click();
		if (!screen.WaitUntil([&] { return screen.Pixel(tabPoint) != shown; })) {
			state.SkipWithError("a click on the ramp changed nothing");
			return;
		}
		colors[i] = shown = screen.Pixel(tabPoint);
		if ((shown & 0xffff) != (kInactiveTab & 0xffff) || shown == kBareTab
			|| !screen.WaitUntil([&] { return screen.Pixel(swatchPoint) == shown; })) {
			state.SkipWithError("a click missed the red ramp");
			return;
		}
	}

	const TMGUIPrefs bare = settings(kBareTab);
	Pairs pairs;
	int64 i = 0;
	for (auto _ : state) {
		const int32 which = int32(i++ % 2);
		screen.MoveTo(clicks[which]);
		Clock::time_point start = Clock::now();
		screen.Click();
		if (!tabShows(colors[which])) {
			state.SkipWithError("the tab never showed the colour");
			return;
		}
		double ms = ms_since(start);
		// The swatch is drawn once the program is done with the change.
		if (!screen.WaitUntil([&] { return screen.Pixel(swatchPoint) == colors[which]; })) {
			state.SkipWithError("the swatch never showed the colour");
			return;
		}

		start = Clock::now();
		bare_commands(bare);
		pairs.Add(state, ms, ms_since(start));
		if (!tabShows(kBareTab)) {
			state.SkipWithError("the bare commands' refresh never showed");
			return;
		}
	}
	pairs.Report(state, "program", "bare");
}
BENCHMARK(BM_ColourChangeOnX)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
