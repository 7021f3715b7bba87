// Cold start to the first frame on X: the built TintmarkGUI started anew each time, with
// valid settings and the real md5sum and Tintmark, from its start until the X screen shows
// its editor (the tab and the Active Tab swatch in the stored colour), beside a trivial Xlib
// program that maps a window and fills it with that colour, in the same iterations on the
// same Xvfb. The screen is looked at again each time the X server reports a change to the
// started program's window (XDamage), never in between: a benchmark that kept reading the
// screen back would slow the X server down for the program it measures. On the Be screen
// (BE_SCREEN=1), one X window; and with each Be window an X window of its own, where the
// program's first frame is its editor's window.
// The program's headers first: Xlib's macros (None, Bool) would break them.
#include "Pairs.h"
#include "ProgramRun.h"
#include "RealPrograms.h"
#include "ScreenWatch.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tmbench;
using tmbench::Clock;
using tmbench::ms_since;

constexpr uint32 kTabColor = 0x2060a0;
const BRect kFrame(20, 40, 280, 300);

// Milliseconds from the start of the program until the screen shows the colour both just
// above the editor's frame (its tab) and inside it, in its first window mapped or in the one
// with this title, and until that window was mapped; -1 on failure.
double first_frame_ms(ScreenWatch& screen, const std::vector<std::string>& program,
	const char* title, double* mappedMs)
{
	const BRect tab(kFrame.left, kFrame.top - 25, kFrame.right, kFrame.top - 6);
	Clock::time_point start = Clock::now();
	Process run(program);
	if (!run.Started() || !screen.WaitForWindow(title))
		return -1;
	*mappedMs = ms_since(start);
	bool shown = screen.WaitUntil(
		[&] { return screen.Find(kTabColor, tab) && screen.Find(kTabColor, kFrame); });
	double ms = ms_since(start);
	run.End();
	return shown && screen.WaitForWindowGone() ? ms : -1;
}

// Manual time: the program's cold start, paired with the trivial program's in the same
// iteration, the two taking turns at going first.
void cold_start_on_x(benchmark::State& state, Show show)
{
	Xvfb xvfb;
	std::unique_ptr<ScreenWatch> watch = watch_screen(xvfb, state);
	if (watch == nullptr)
		return;
	ScreenWatch& screen = *watch;
	TMGUIPrefs prefs;
	prefs.SetToDefaults();
	prefs.active_tab_color = {0x20, 0x60, 0xa0, 255};
	prefs.win_frame = kFrame;
	SettingsHome home(prefs);
	run_programs_in(home, xvfb, show);
	const char* title = show == Show::kWindows ? tmtest::kWindowTitle : nullptr;

	const std::vector<std::string> program = {binary_dir() + "/app/TintmarkGUI"};
	char color[16];
	snprintf(color, sizeof(color), "%06x", kTabColor);
	const std::vector<std::string> trivial = {binary_dir() + "/tests/bench/trivial_x_window",
		color};
	Pairs pairs;
	// Where the program's time goes, as the X server tells it: until its window is mapped,
	// and from then until the frame is on the screen.
	Spread mapped, drawn;
	bool programFirst = true;
	for (auto _ : state) {
		double ms, peer, mappedMs, peerMappedMs;
		if (programFirst) {
			ms = first_frame_ms(screen, program, title, &mappedMs);
			peer = first_frame_ms(screen, trivial, nullptr, &peerMappedMs);
		} else {
			peer = first_frame_ms(screen, trivial, nullptr, &peerMappedMs);
			ms = first_frame_ms(screen, program, title, &mappedMs);
		}
		programFirst = !programFirst;
		if (ms < 0 || peer < 0) {
			state.SkipWithError("a window never showed");
			break;
		}
		pairs.Add(state, ms, peer);
		mapped.Add(mappedMs);
		drawn.Add(ms - mappedMs);
	}
	pairs.Report(state, "program", "xlib");
	state.counters["program_mapped_ms"] = mapped.Median();
	state.counters["program_drawn_ms"] = drawn.Median();
}

void BM_ColdStartToFirstFrameOnX(benchmark::State& state)
{
	cold_start_on_x(state, Show::kBeScreen);
}
BENCHMARK(BM_ColdStartToFirstFrameOnX)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ColdStartToFirstFrameOnXDesktop(benchmark::State& state)
{
	cold_start_on_x(state, Show::kWindows);
}
BENCHMARK(BM_ColdStartToFirstFrameOnXDesktop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
