// A settled program wakes no thread: with its window and a picker open, once
// everything is idle, no thread of the process but the test's own is switched in
// during ten seconds.
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "ProgramTest.h"

namespace {

using namespace tmtest;

// Context switches, voluntary and involuntary, of every thread but the caller's.
std::map<std::string, long> switches_of_other_threads()
{
	std::map<std::string, long> switches;
	const std::string self = std::to_string(syscall(SYS_gettid));
	for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
		std::string tid = task.path().filename();
		if (tid == self)
			continue;
		std::ifstream status(task.path() / "status");
		std::string name;
		long total = 0;
		for (std::string line; std::getline(status, line);) {
			if (line.rfind("Name:", 0) == 0)
				name = line.substr(5);
			else if (line.find("ctxt_switches:") != std::string::npos)
				total += std::stol(line.substr(line.find(':') + 1));
		}
		switches[tid + name] = total;
	}
	return switches;
}

// True when every thread but the caller's is asleep in the kernel. A looper or the
// server counts as idle just before it goes back to sleep, so this is the last step
// of settling.
bool other_threads_asleep()
{
	const std::string self = std::to_string(syscall(SYS_gettid));
	for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
		if (task.path().filename() == self)
			continue;
		std::ifstream status(task.path() / "status");
		for (std::string line; std::getline(status, line);) {
			if (line.rfind("State:", 0) == 0 && line.find("S (sleeping)") == std::string::npos)
				return false;
		}
	}
	return true;
}

class IdleTest : public ProgramTest {};

TEST_F(IdleTest, ASettledProgramWithAPickerOpenWakesNoThreadForTenSeconds)
{
	// Threads that are there before the program starts are not the program's, such as
	// ThreadSanitizer's own, which wakes on a timer and starts with the first thread made.
	std::thread([] {}).join();
	std::map<std::string, long> foreign = switches_of_other_threads();
	TMGUIPrefs stored = default_prefs();
	stored.win_frame = BRect(40, 60, 300, 320);
	ASSERT_NO_FATAL_FAILURE(StartWith(stored));
	BRect swatch = run->Locked([](TMGUIApp* app) {
		BView* view = app->window->color_popups[0];
		return view->ConvertToScreen(view->Bounds());
	});
	headless::click(center(swatch));
	ASSERT_TRUE(headless::wait_for([] {
		headless::window_info info;
		return headless::find_window("Active Tab", &info) && !info.hidden && info.active;
	}));
	ASSERT_TRUE(headless::wait_until_idle());
	ASSERT_TRUE(eventually(other_threads_asleep));

	std::map<std::string, long> before = switches_of_other_threads();
	for (const auto& [thread, count] : foreign)
		before.erase(thread);
	// The ten seconds are the measured interval, not a wait for anything to happen:
	// the condition never holds, so the wait always runs out.
	std::mutex lock;
	std::condition_variable never;
	std::unique_lock<std::mutex> hold(lock);
	never.wait_for(hold, std::chrono::seconds(10), [] { return false; });
	std::map<std::string, long> after = switches_of_other_threads();
	for (const auto& [thread, count] : foreign)
		after.erase(thread);

	EXPECT_GE(before.size(), 4u) << "the program's threads are not all there";
	for (const auto& [thread, count] : after) {
		auto it = before.find(thread);
		if (it == before.end())
			ADD_FAILURE() << "thread " << thread << " started while the program was idle";
		else
			EXPECT_EQ(count, it->second) << "thread " << thread << " woke";
	}
	EXPECT_EQ(after.size(), before.size()) << "a thread ended while the program was idle";
}

}  // namespace
