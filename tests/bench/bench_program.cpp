// The whole program in-process on the headless screen, with the real Tintmark and
// md5sum: a colour change end to end beside the bare cost of its two shell commands,
// start-up to the editor's first frame, full-screen compositing, the share of a colour
// change spent redrawing, and the peak resident size of a session.
#include <DecoratorColors.h>
#include <RefreshChannel.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <View.h>
#include <Window.h>

#include "ColorWindow.h"
#include "MColorPopup.h"
#include "Pairs.h"
#include "ProgramRun.h"
#include "RealPrograms.h"
#include "Timing.h"

using BPrivate::DecoratorColors;
using BPrivate::load_decorator_colors;
using BPrivate::request_refresh_all;
using BPrivate::save_decorator_colors;

namespace {

using namespace tmtest;
using tmbench::binary_dir;
using tmbench::Clock;
using tmbench::ms_since;
using tmbench::QuietErrors;

// Colours unlike the defaults, and a frame that the picker and the panel leave uncovered
// where the swatches are.
TMGUIPrefs settings()
{
	TMGUIPrefs prefs;
	prefs.SetToDefaults();
	prefs.active_tab_color = {0x20, 0x60, 0xa0, 255};
	prefs.win_frame = BRect(20, 40, 280, 300);
	return prefs;
}

// A colour for change number i, never the one before it.
rgb_color nth_color(int64 i)
{
	return {uint8(i * 37), uint8(0x80 + i % 2), uint8(255 - i * 11), 255};
}

BPoint tab_point(const headless::window_info& info)
{
	return BPoint(info.close_box.right + 4, center(info.tab).y);
}

bool shows(BPoint where, rgb_color color)
{
	return same_rgb(headless::pixel(int32(where.x), int32(where.y)), color);
}

// A home with valid settings and the real tools on the command search path.
class Home {
public:
	Home()
	{
		write_message(fHome.SettingsPath(), prefs_message(settings(), true));
		// Replaces the stand-ins' path; TestHome puts the old one back.
		setenv("PATH", (binary_dir() + "/tools/tintmark:/usr/bin:/bin").c_str(), 1);
	}

private:
	QuietErrors fQuiet;
	TestHome fHome;
};

// A running program, settled, in a home of its own; optionally with the Active Tab
// swatch's picker and the Load Colors panel open.
class Session {
public:
	explicit Session(bool pickerAndPanel = false)
	{
		fRun = std::make_unique<ProgramRun>();
		fOk = fRun->Started() && headless::wait_until_idle();
		if (!fOk || !pickerAndPanel)
			return;
		headless::click(center(SwatchOnScreen()));
		fOk = headless::wait_for([] { return showing("Active Tab"); });
		BMessage load('load');
		fOk = fOk && Window()->PostMessage(&load) == B_OK
			&& headless::wait_for([] { return showing("Open"); }) && headless::wait_until_idle();
		// The swatch must stay in view for its redraw to be seen.
		fOk = fOk && shows(center(SwatchOnScreen()), settings().active_tab_color);
	}

	bool Ok() const { return fOk; }
	TMGUIWindow* Window() { return fRun->App()->window; }

	MColorPopup* Swatch()
	{
		return fRun->Locked([](TMGUIApp* app) { return app->window->color_popups[0]; });
	}

	BRect SwatchOnScreen()
	{
		return fRun->Locked([](TMGUIApp* app) {
			BView* swatch = app->window->color_popups[0];
			return swatch->ConvertToScreen(swatch->Bounds());
		});
	}

	// A colour picked in the Active Tab picker, as its colour control reports it.
	bool Pick(rgb_color color)
	{
		BMessage report(kSetColorMessage);
		report.AddInt32("be:value",
			int32((uint32)color.red << 24 | (uint32)color.green << 16 | (uint32)color.blue << 8));
		return BMessenger(Swatch()).SendMessage(&report) == B_OK;
	}

	static headless::window_info ActiveWindow()
	{
		for (const headless::window_info& info : headless::windows()) {
			if (info.active)
				return info;
		}
		return {};
	}

private:
	std::unique_ptr<ProgramRun> fRun;
	bool fOk = false;
};

// Plain titled windows of another program part, right of the editor, cascading over each
// other; quit when the object goes.
class MoreWindows {
public:
	explicit MoreWindows(int64 count)
	{
		for (int64 i = 0; i < count; i++) {
			float x = 320 + (i % 10) * 50 + (i / 10) * 8, y = 40 + (i % 10) * 40 + (i / 10) * 12;
			BWindow* window = new BWindow(BRect(x, y, x + 240, y + 160),
				("Window " + std::to_string(i + 1)).c_str(), B_TITLED_WINDOW, 0);
			BView* view = new BView(window->Bounds(), "content", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
			view->SetViewColor(make_color(250, 250, 250));
			window->AddChild(view);
			window->Show();
			fWindows.push_back(window);
		}
	}
	~MoreWindows()
	{
		for (BWindow* window : fWindows) {
			if (window->Lock())
				window->Quit();
		}
	}
	MoreWindows(const MoreWindows&) = delete;
	MoreWindows& operator=(const MoreWindows&) = delete;

private:
	std::vector<BWindow*> fWindows;
};

// Picks a colour and waits until the active window's tab shows it.
bool change_and_wait(Session& session, rgb_color color)
{
	BPoint tab = tab_point(Session::ActiveWindow());
	return session.Pick(color) && headless::wait_for([&] { return shows(tab, color); });
}

// The two commands of a change to this Active Tab colour alone.
void bare_commands(rgb_color color)
{
	TMGUIPrefs prefs = settings();
	prefs.active_tab_color = color;
	tmbench::bare_commands(prefs);
}

void BM_SessionPeakMemory(benchmark::State& state)
{
	Home home;
	Session session(true);
	if (!session.Ok()) {
		state.SkipWithError("the session did not come up");
		return;
	}
	for (auto _ : state)
		benchmark::DoNotOptimize(headless::wait_until_idle());
	long peakKb = 0;
	std::ifstream status("/proc/self/status");
	for (std::string line; std::getline(status, line);) {
		if (line.rfind("VmHWM:", 0) == 0)
			peakKb = std::stol(line.substr(6));
	}
	state.counters["peak_rss_MB"] = double(peakKb) / 1024.0;
}
// First, so that the process's peak is this session's and no other's.
BENCHMARK(BM_SessionPeakMemory)->Iterations(1);

// Manual time: the program's round trip, with the given number of other windows on the
// screen behind the editor, paired with the same work started alone in the same iteration.
void BM_ColourChangeRoundTrip(benchmark::State& state)
{
	Home home;
	Session session;
	MoreWindows others(state.range(0));
	// The editor in front and active again, as when the user works in it.
	if (!session.Ok()
		|| !locked(session.Window(),
			[&] {
				session.Window()->Activate(true);
				return true;
			})
		|| !headless::wait_for([] { return Session::ActiveWindow().title == kWindowTitle; })
		|| !headless::wait_until_idle()) {
		state.SkipWithError("the session did not come up");
		return;
	}
	tmbench::Pairs pairs;
	int64 i = 0;
	for (auto _ : state) {
		rgb_color color = nth_color(++i);
		Clock::time_point start = Clock::now();
		if (!change_and_wait(session, color)) {
			state.SkipWithError("the tab never showed the colour");
			return;
		}
		double program = ms_since(start);
		start = Clock::now();
		bare_commands(color);
		pairs.Add(state, program, ms_since(start));
		// The bare Tintmark's own refresh is composited before the next change.
		headless::wait_until_idle();
	}
	pairs.Report(state, "program", "bare");
}
BENCHMARK(BM_ColourChangeRoundTrip)
	->Arg(0)
	->Arg(10)
	->Arg(50)
	->UseManualTime()
	->Unit(benchmark::kMillisecond);

void BM_StartupToFirstFrame(benchmark::State& state)
{
	Home home;
	BPoint swatch;
	{
		Session probe;
		if (!probe.Ok()) {
			state.SkipWithError("the session did not come up");
			return;
		}
		swatch = center(probe.SwatchOnScreen());
	}
	const rgb_color color = settings().active_tab_color;
	for (auto _ : state) {
		auto run = std::make_unique<ProgramRun>();
		bool framed = run->Started() && headless::wait_for([&] {
			headless::window_info info;
			return headless::find_window(kWindowTitle, &info) && !info.hidden
				&& shows(tab_point(info), color) && shows(swatch, color);
		});
		state.PauseTiming();
		if (!framed)
			state.SkipWithError("the editor never showed its first frame");
		run.reset();
		state.ResumeTiming();
		if (!framed)
			return;
	}
}
BENCHMARK(BM_StartupToFirstFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FullScreenComposite(benchmark::State& state)
{
	Home home;
	Session session(true);
	if (!session.Ok()) {
		state.SkipWithError("the session did not come up");
		return;
	}
	for (auto _ : state) {
		uint64 seen = headless::composite_count();
		headless::invalidate_screen();
		if (!headless::wait_for([&] { return headless::composite_count() > seen; })) {
			state.SkipWithError("no composite came");
			return;
		}
	}
	state.counters["fps"] = benchmark::Counter(double(state.iterations()),
		benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenComposite)->UseRealTime()->Unit(benchmark::kMillisecond);

// With the editor, a picker and a panel open: a whole colour change, then its two
// redraws alone, the swatch's and the decorations' (the server's reading of the
// decorator file and recompositing every window, from the refresh request on).
// redraw_share is the median of their sum over the whole change, one share an iteration.
void BM_ColourChangeRedrawShare(benchmark::State& state)
{
	Home home;
	Session session(true);
	if (!session.Ok()) {
		state.SkipWithError("the session did not come up");
		return;
	}
	const BPoint swatch = center(session.SwatchOnScreen());
	tmbench::Spread changeMs, swatchMs, decorationMs, share;
	int64 i = 0;
	for (auto _ : state) {
		rgb_color color = nth_color(++i);
		Clock::time_point start = Clock::now();
		if (!change_and_wait(session, color)) {
			state.SkipWithError("the tab never showed the colour");
			return;
		}
		double change = ms_since(start);

		rgb_color redrawn = nth_color(++i);
		start = Clock::now();
		MColorPopup* popup = session.Swatch();
		bool drawn = locked(session.Window(), [&] {
			popup->SetColor(redrawn);
			return true;
		}) && headless::wait_for([&] { return shows(swatch, redrawn); });
		double swatchRedraw = ms_since(start);

		DecoratorColors colors;
		load_decorator_colors(&colors);
		colors.active_tab = redrawn;
		save_decorator_colors(colors);
		BPoint tab = tab_point(Session::ActiveWindow());
		start = Clock::now();
		drawn = drawn && request_refresh_all() == B_OK
			&& headless::wait_for([&] { return shows(tab, redrawn); });
		double decorationRedraw = ms_since(start);
		if (!drawn) {
			state.SkipWithError("a redraw never showed");
			return;
		}
		changeMs.Add(change);
		swatchMs.Add(swatchRedraw);
		decorationMs.Add(decorationRedraw);
		share.Add((swatchRedraw + decorationRedraw) / change);
	}
	state.counters["change_ms"] = changeMs.Median();
	state.counters["swatch_redraw_ms"] = swatchMs.Median();
	state.counters["decoration_redraw_ms"] = decorationMs.Median();
	state.counters["redraw_share"] = share.Median();
	state.counters["redraw_share_min"] = share.Min();
	state.counters["redraw_share_max"] = share.Max();
}
BENCHMARK(BM_ColourChangeRedrawShare)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
