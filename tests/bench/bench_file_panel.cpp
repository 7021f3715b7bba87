// Opening a file panel on a folder of 5000 files beside opening one on a folder of one
// entry, in the same iterations: from the panel made (or shown again) until the server has
// composited it with its listing and every looper is idle.
#include <FilePanel.h>
#include <ListView.h>
#include <Window.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "HeadlessScreen.h"
#include "Timing.h"

namespace {

using namespace tmtest;
using tmbench::Clock;
using tmbench::ms_since;

constexpr int32 kLargeFolder = 5000;

// A folder of count empty files under the screen's home.
std::string make_folder(const HeadlessScreen& screen, const char* name, int32 count)
{
	std::string folder = screen.Home() + "/" + name;
	std::filesystem::create_directories(folder);
	for (int32 i = 0; i < count; i++)
		std::ofstream(folder + "/colours " + std::to_string(i));
	return folder;
}

int32 listed(BFilePanel& panel)
{
	return locked(panel.Window(), [&] {
		return static_cast<BListView*>(panel.Window()->FindView("files"))->CountItems();
	});
}

std::unique_ptr<BFilePanel> make_panel(const std::string& folder)
{
	entry_ref ref;
	get_ref_for_path(folder.c_str(), &ref);
	return std::make_unique<BFilePanel>(B_OPEN_PANEL, nullptr, &ref);
}

// Shows the panel and waits until it is on the screen, listed and drawn.
bool shown(BFilePanel& panel)
{
	panel.Show();
	return headless::wait_until_idle() && panel.IsShowing();
}

// The large folder's times are the benchmark's manual time; the one-entry folder's, taken in
// the same iterations, are its peer.
struct Timings {
	double largeMs = 0, smallMs = 0;

	void Add(benchmark::State& state, bool large, double ms)
	{
		if (large) {
			state.SetIterationTime(ms / 1000);
			largeMs += ms;
		} else {
			smallMs += ms;
		}
	}
	void Report(benchmark::State& state) const
	{
		state.counters["one_entry_ms"] = smallMs / double(state.iterations());
		state.counters["ratio"] = largeMs / smallMs;
	}
};

// Manual time: the large folder's first open (a new panel); one_entry_ms is the same for a
// folder of one file, and ratio the first over the second.
void BM_OpenPanelFirstTime(benchmark::State& state)
{
	HeadlessScreen screen;
	std::string large = make_folder(screen, "large", kLargeFolder);
	std::string small = make_folder(screen, "small", 1);
	Timings timings;
	for (auto _ : state) {
		for (const std::string* folder : {&large, &small}) {
			Clock::time_point start = Clock::now();
			std::unique_ptr<BFilePanel> panel = make_panel(*folder);
			bool ok = shown(*panel);
			double ms = ms_since(start);
			if (!ok || listed(*panel) != (folder == &large ? kLargeFolder : 1)) {
				state.SkipWithError("the panel did not show its folder");
				return;
			}
			// Gone before the next panel is timed, so that neither pays for the other's end.
			panel.reset();
			if (!headless::wait_until_idle()) {
				state.SkipWithError("the panel did not go");
				return;
			}
			timings.Add(state, folder == &large, ms);
		}
	}
	timings.Report(state);
}
BENCHMARK(BM_OpenPanelFirstTime)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same for a panel that is hidden and shown again, which reads its folder again.
void BM_OpenPanelAgain(benchmark::State& state)
{
	HeadlessScreen screen;
	std::unique_ptr<BFilePanel> large = make_panel(make_folder(screen, "large", kLargeFolder));
	std::unique_ptr<BFilePanel> small = make_panel(make_folder(screen, "small", 1));
	Timings timings;
	for (auto _ : state) {
		for (BFilePanel* panel : {large.get(), small.get()}) {
			Clock::time_point start = Clock::now();
			bool ok = shown(*panel);
			double ms = ms_since(start);
			panel->Hide();
			if (!ok || !headless::wait_until_idle()) {
				state.SkipWithError("the panel did not show");
				return;
			}
			timings.Add(state, panel == large.get(), ms);
		}
	}
	timings.Report(state);
}
BENCHMARK(BM_OpenPanelAgain)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
