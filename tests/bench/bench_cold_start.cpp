// Cold start to the first frame on X: the built TintmarkGUI started anew each time, with
// valid settings and the real md5sum and Tintmark, from its start until the X screen shows
// its editor (the tab and the Active Tab swatch in the stored colour), beside a trivial Xlib
// program that maps a window and fills it with that colour, in the same iterations on the
// same Xvfb. The screen is looked at every quarter millisecond.
// The program's headers first: Xlib's macros (None, Bool) would break them.
#include "ProgramRun.h"
#include "RealPrograms.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tmbench;
using Clock = std::chrono::steady_clock;

constexpr uint32 kTabColor = 0x2060a0;
const BRect kFrame(20, 40, 280, 300);

// Whether the colour shows both just above the editor's frame (its tab) and inside it.
bool shows_window(Display* display, uint32 color)
{
	XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0,
		(unsigned)kFrame.right + 10, (unsigned)kFrame.bottom + 10, AllPlanes, ZPixmap);
	if (image == nullptr)
		return false;
	auto found = [&](int32 top, int32 bottom) {
		for (int32 y = top; y <= bottom; y++) {
			for (int32 x = (int32)kFrame.left; x <= (int32)kFrame.right; x++) {
				if ((XGetPixel(image, x, y) & 0xffffff) == color)
					return true;
			}
		}
		return false;
	};
	bool shows = found((int32)kFrame.top - 25, (int32)kFrame.top - 6)
		&& found((int32)kFrame.top, (int32)kFrame.bottom);
	XDestroyImage(image);
	return shows;
}

// Waits, looking every quarter millisecond, until the screen does or does not show the
// window; false after ten seconds.
bool wait_until(const Xvfb& screen, bool shown)
{
	Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
	while (shows_window(screen.Connection(), kTabColor) != shown) {
		if (Clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::microseconds(250));
	}
	return true;
}

// Milliseconds from the start of the program to its window on the screen; -1 on failure.
double first_frame_ms(const Xvfb& screen, const std::vector<std::string>& program)
{
	Clock::time_point start = Clock::now();
	Process run(program);
	if (!run.Started())
		return -1;
	bool shown = wait_until(screen, true);
	double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
	run.End();
	return shown && wait_until(screen, false) ? ms : -1;
}

// Manual time: the program's cold start; xlib_ms is the trivial program's in the same
// iterations, and ratio the first over the second.
void BM_ColdStartToFirstFrameOnX(benchmark::State& state)
{
	Xvfb screen;
	if (screen.Connection() == nullptr) {
		state.SkipWithError("no Xvfb");
		return;
	}
	char pattern[] = "/tmp/tm-cold-XXXXXX";
	std::string home = mkdtemp(pattern);
	std::filesystem::create_directories(home + "/config/settings");
	std::filesystem::create_directories(home + "/config/bin");
	TMGUIPrefs prefs;
	prefs.SetToDefaults();
	prefs.active_tab_color = {0x20, 0x60, 0xa0, 255};
	prefs.win_frame = kFrame;
	tmtest::write_message(home + "/config/settings/TintmarkGUI_Settings",
		tmtest::prefs_message(prefs, true));
	setenv("HOME", home.c_str(), 1);
	setenv("DISPLAY", screen.Name().c_str(), 1);
	setenv("PATH", (binary_dir() + "/tools/tintmark:/usr/bin:/bin").c_str(), 1);
	unsetenv("BE_HOST");

	const std::vector<std::string> program = {binary_dir() + "/app/TintmarkGUI"};
	char color[16];
	snprintf(color, sizeof(color), "%06x", kTabColor);
	const std::vector<std::string> trivial = {binary_dir() + "/tests/bench/trivial_x_window",
		color};
	double programMs = 0, trivialMs = 0;
	for (auto _ : state) {
		double ms = first_frame_ms(screen, program);
		double peer = first_frame_ms(screen, trivial);
		if (ms < 0 || peer < 0) {
			state.SkipWithError("a window never showed");
			break;
		}
		state.SetIterationTime(ms / 1000);
		programMs += ms;
		trivialMs += peer;
	}
	std::filesystem::remove_all(home);
	state.counters["xlib_ms"] = trivialMs / double(state.iterations());
	state.counters["ratio"] = programMs / trivialMs;
}
BENCHMARK(BM_ColdStartToFirstFrameOnX)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
