// Idle on X: the built TintmarkGUI on an Xvfb of the benchmark's own, with valid settings, its
// editor and the Inactive Border swatch's picker open, once it has settled; over each second
// measured, how many times its threads were switched in (the voluntary and the involuntary
// context switches of /proc/<pid>/task/*/status), beside a trivial Xlib program mapped and
// drawn on the same Xvfb, over the same second. A settled program wakes no thread,
// as tests/program/idle_test checks in-process on the headless screen; here the real binary on
// the Be screen (BE_SCREEN=1) and with each Be window an X window of its own. A measurement:
// the threads that woke are named in the label, nothing is held against a limit.
// The program's headers first: Xlib's macros (None, Bool) would break them.
#include "Pairs.h"
#include "RealPrograms.h"

#include "EditorOnX.h"
#include "ScreenWatch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

using namespace tmbench;

struct ThreadSwitches {
	std::string name;
	long count = 0;
};

// Each thread's switches, by thread id; empty once the process is gone.
std::map<std::string, ThreadSwitches> switches_of(pid_t pid)
{
	std::map<std::string, ThreadSwitches> threads;
	std::error_code gone;
	const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
	for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
		std::ifstream status(task.path() / "status");
		ThreadSwitches& thread = threads[task.path().filename()];
		for (std::string line; std::getline(status, line);) {
			if (line.rfind("Name:", 0) == 0)
				thread.name = line.substr(line.find_first_not_of(" \t", 5));
			else if (line.find("ctxt_switches:") != std::string::npos)
				thread.count += std::stol(line.substr(line.find(':') + 1));
		}
	}
	return threads;
}

bool all_asleep(pid_t pid)
{
	std::error_code gone;
	const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
	bool any = false;
	for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
		std::ifstream status(task.path() / "status");
		for (std::string line; std::getline(status, line);) {
			if (line.rfind("State:", 0) == 0 && line.find("S (sleeping)") == std::string::npos)
				return false;
		}
		any = true;
	}
	return any;
}

// Switches from the first reading to the second, a thread started between them counted from
// its start; each thread's added to its name's in *woke.
long switches_between(const std::map<std::string, ThreadSwitches>& before,
	const std::map<std::string, ThreadSwitches>& after, std::map<std::string, long>* woke)
{
	long total = 0;
	for (const auto& [tid, thread] : after) {
		auto was = before.find(tid);
		long count = thread.count - (was != before.end() ? was->second.count : 0);
		if (count > 0 && woke != nullptr)
			(*woke)[thread.name] += count;
		total += count;
	}
	return total;
}

// Manual time: the seconds measured, one an iteration.
void idle_on_x(benchmark::State& state, Show show)
{
	Xvfb xvfb;
	std::unique_ptr<ScreenWatch> watch = watch_screen(xvfb, state);
	if (watch == nullptr)
		return;
	ScreenWatch& screen = *watch;
	SettingsHome home(editor_settings());
	QuietErrors quiet;
	run_programs_in(home, xvfb, show);

	// Clear of the Be screen, the editor and the picker, so that neither covers the other.
	constexpr uint32 kPeerColor = 0x8040c0;
	const BPoint peerPoint(1100, 900);
	char color[16];
	snprintf(color, sizeof(color), "%06x", kPeerColor);
	Process peer({binary_dir() + "/tests/bench/trivial_x_window", color, "1040", "800"});
	if (!peer.Started() || !screen.WaitForWindow()
		|| !screen.WaitUntil([&] { return screen.Pixel(peerPoint) == kPeerColor; })) {
		state.SkipWithError("the trivial program's window never showed");
		return;
	}
	Process program({binary_dir() + "/app/TintmarkGUI"});
	OpenPicker picker;
	if (!program.Started() || !open_picker(screen, show, state, &picker))
		return;
	// Settled once every thread sleeps and none has run across a round trip of the
	// benchmark's own to the X server: the events of what the program last asked of it (a
	// window mapped, the keyboard given to it) may come a moment after its threads first all
	// sleep. Looked at again every 2 ms, as the kernel says nothing when that comes.
	Display* display = xvfb.Connection();
	auto settled = [&] {
		std::map<std::string, ThreadSwitches> before = switches_of(program.Pid());
		if (!all_asleep(program.Pid()))
			return false;
		XSync(display, False);
		return all_asleep(program.Pid())
			&& switches_between(before, switches_of(program.Pid()), nullptr) == 0;
	};
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (!settled()) {
		if (std::chrono::steady_clock::now() > deadline) {
			state.SkipWithError("the program never settled");
			return;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}

	Spread programWakes, peerWakes;
	std::map<std::string, long> woke;
	size_t threads = 0;
	for (auto _ : state) {
		std::map<std::string, ThreadSwitches> before = switches_of(program.Pid());
		std::map<std::string, ThreadSwitches> peerBefore = switches_of(peer.Pid());
		// The second measured, not a wait for anything to happen.
		std::this_thread::sleep_for(std::chrono::seconds(1));
		std::map<std::string, ThreadSwitches> after = switches_of(program.Pid());
		std::map<std::string, ThreadSwitches> peerAfter = switches_of(peer.Pid());
		if (after.empty() || peerAfter.empty()) {
			state.SkipWithError("a program ended while idle");
			return;
		}
		threads = after.size();
		programWakes.Add(double(switches_between(before, after, &woke)));
		peerWakes.Add(double(switches_between(peerBefore, peerAfter, nullptr)));
		state.SetIterationTime(1);
	}
	state.counters["program_wakes_per_s"] = programWakes.Median();
	state.counters["program_wakes_min"] = programWakes.Min();
	state.counters["program_wakes_max"] = programWakes.Max();
	state.counters["xlib_wakes_per_s"] = peerWakes.Median();
	state.counters["xlib_wakes_max"] = peerWakes.Max();
	state.counters["threads"] = double(threads);
	std::string label;
	for (const auto& [name, count] : woke)
		label += (label.empty() ? "" : " ") + name + ":" + std::to_string(count);
	state.SetLabel(label.empty() ? "no thread woke" : "woke: " + label);
}

void BM_IdleWakeUpsOnX(benchmark::State& state)
{
	idle_on_x(state, Show::kBeScreen);
}
BENCHMARK(BM_IdleWakeUpsOnX)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleWakeUpsOnXDesktop(benchmark::State& state)
{
	idle_on_x(state, Show::kWindows);
}
BENCHMARK(BM_IdleWakeUpsOnXDesktop)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
