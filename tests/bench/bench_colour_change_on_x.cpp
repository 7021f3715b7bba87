// A colour change end to end on X: the built TintmarkGUI on an Xvfb of the benchmark's own,
// with valid settings and the real md5sum and Tintmark, its editor and the Inactive Border
// swatch's picker open. A click on the picker's red ramp, pressed and released through XTest
// as a user's pointer is, until the X screen shows the editor's tab (inactive behind the
// picker, so in the Inactive Border colour) in the new colour. Beside it, in the same
// iterations, the same two commands started bare; their own refresh is shown before the
// next click, and the program's own work is over (the swatch shows the colour) before they
// start. The screen is looked at again each time the X server reports a change to the
// editor's window (XDamage), never in between.
// On the Be screen (BE_SCREEN=1), one X window; and with each Be window an X window of its
// own, alone or with the nine windows of another Be program behind it, whose tabs the refresh
// repaints too.
// The program's headers first: Xlib's macros (None, Bool) would break them.
#include "Pairs.h"
#include "ProgramRun.h"
#include "RealPrograms.h"
#include "Timing.h"

#include "EditorOnX.h"
#include "ScreenWatch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace tmbench;
using tmbench::Clock;
using tmbench::ms_since;

// What the bare commands set: a red that the clicks below never give.
constexpr uint32 kBareTab = 0x01c080;

// Manual time: the program's change, click to tab, paired with the two commands alone in the
// same iteration.
void colour_change_on_x(benchmark::State& state, Show show, int64 moreWindows)
{
	Xvfb xvfb;
	std::unique_ptr<ScreenWatch> watch = watch_screen(xvfb, state);
	if (watch == nullptr)
		return;
	ScreenWatch& screen = *watch;
	SettingsHome home(editor_settings());
	QuietErrors quiet;
	run_programs_in(home, xvfb, show);
	// Shown before the program starts, so that its windows come up in front of them.
	std::optional<Process> others;
	if (moreWindows > 0) {
		others.emplace(std::vector<std::string>{binary_dir() + "/tests/bench/more_windows",
			std::to_string(moreWindows)});
		const std::string last = "Window " + std::to_string(moreWindows);
		if (!others->Started() || !screen.WaitForWindow(last.c_str())) {
			state.SkipWithError("the other program's windows never showed");
			return;
		}
	}
	Process program({binary_dir() + "/app/TintmarkGUI"});
	OpenPicker picker;
	if (!program.Started() || !open_picker(screen, show, state, &picker))
		return;
	auto tabShows = [&](uint32 color) {
		return screen.WaitUntil([&] { return screen.Pixel(picker.tab) == color; });
	};
	const BPoint clicks[2] = {picker.ramp + BPoint(20, 0), picker.ramp + BPoint(100, 0)};

	// Each click's colour, as the first change to it shows it.
	uint32 colors[2];
	uint32 shown = kInactiveTab;
	for (int32 i = 0; i < 2; i++) {
		screen.MoveTo(clicks[i]);
		screen.Click();
		if (!screen.WaitUntil([&] { return screen.Pixel(picker.tab) != shown; })) {
			state.SkipWithError("a click on the ramp changed nothing");
			return;
		}
		colors[i] = shown = screen.Pixel(picker.tab);
		if ((shown & 0xffff) != (kInactiveTab & 0xffff) || shown == kBareTab
			|| !screen.WaitUntil([&] { return screen.Pixel(picker.swatch) == shown; })) {
			state.SkipWithError("a click missed the red ramp");
			return;
		}
	}

	const TMGUIPrefs bare = editor_settings(kBareTab);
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
		if (!screen.WaitUntil([&] { return screen.Pixel(picker.swatch) == colors[which]; })) {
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

void BM_ColourChangeOnX(benchmark::State& state)
{
	colour_change_on_x(state, Show::kBeScreen, 0);
}
BENCHMARK(BM_ColourChangeOnX)->UseManualTime()->Unit(benchmark::kMillisecond);

// The argument: how many windows the other program shows.
void BM_ColourChangeOnXDesktop(benchmark::State& state)
{
	colour_change_on_x(state, Show::kWindows, state.range(0));
}
BENCHMARK(BM_ColourChangeOnXDesktop)
	->Arg(0)
	->Arg(9)
	->UseManualTime()
	->Unit(benchmark::kMillisecond);

}  // namespace
