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
#include "Pairs.h"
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
	return locked(panel.Window(),
		[&] { return static_cast<BListView*>(panel.Window()->FindView("files"))->CountItems(); });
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

// One iteration's pair, the large folder's open and the one-entry folder's, the two taking turns
// at going first; open(large) gives one open's milliseconds, or -1 when the panel failed.
template <typename Open>
bool add_pair(benchmark::State& state, tmbench::Pairs& pairs, bool largeFirst, Open open)
{
	double large, small;
	if (largeFirst) {
		large = open(true);
		small = large < 0 ? -1 : open(false);
	} else {
		small = open(false);
		large = small < 0 ? -1 : open(true);
	}
	if (large < 0 || small < 0)
		return false;
	pairs.Add(state, large, small);
	return true;
}

// Manual time: the large folder's first open (a new panel), paired with the same for a folder
// of one file.
void BM_OpenPanelFirstTime(benchmark::State& state)
{
	HeadlessScreen screen;
	std::string large = make_folder(screen, "large", kLargeFolder);
	std::string small = make_folder(screen, "small", 1);
	auto open = [&](bool isLarge) {
		Clock::time_point start = Clock::now();
		std::unique_ptr<BFilePanel> panel = make_panel(isLarge ? large : small);
		bool ok = shown(*panel);
		double ms = ms_since(start);
		ok = ok && listed(*panel) == (isLarge ? kLargeFolder : 1);
		// Gone before the next panel is timed, so that neither pays for the other's end.
		panel.reset();
		return ok && headless::wait_until_idle() ? ms : -1;
	};
	tmbench::Pairs pairs;
	bool largeFirst = true;
	for (auto _ : state) {
		if (!add_pair(state, pairs, largeFirst, open)) {
			state.SkipWithError("the panel did not show its folder");
			return;
		}
		largeFirst = !largeFirst;
	}
	pairs.Report(state, "large", "one_entry");
}
BENCHMARK(BM_OpenPanelFirstTime)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same for a panel that is hidden and shown again, which reads its folder again.
void BM_OpenPanelAgain(benchmark::State& state)
{
	HeadlessScreen screen;
	std::unique_ptr<BFilePanel> large = make_panel(make_folder(screen, "large", kLargeFolder));
	std::unique_ptr<BFilePanel> small = make_panel(make_folder(screen, "small", 1));
	auto open = [&](bool isLarge) {
		BFilePanel* panel = isLarge ? large.get() : small.get();
		Clock::time_point start = Clock::now();
		bool ok = shown(*panel);
		double ms = ms_since(start);
		panel->Hide();
		return ok && headless::wait_until_idle() ? ms : -1;
	};
	tmbench::Pairs pairs;
	bool largeFirst = true;
	for (auto _ : state) {
		if (!add_pair(state, pairs, largeFirst, open)) {
			state.SkipWithError("the panel did not show");
			return;
		}
		largeFirst = !largeFirst;
	}
	pairs.Report(state, "large", "one_entry");
}
BENCHMARK(BM_OpenPanelAgain)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
