// A long session: thousands of colour changes dragged in a picker, each one running
// the tools, then Revert, more changes, Apply, more changes and closing. Every change
// runs the tool exactly once, the files end with the applied colours, and resident
// memory stays flat while the changes go on. And a flood of picker reports, sent faster
// than the tool runs: the editor's queue stays bounded, so the sender is held back, and
// every report is still applied.
#include <MButton.h>

#include <Looper.h>
#include <Messenger.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "ProgramTest.h"

namespace {

using namespace tmtest;

#if defined(__SANITIZE_THREAD__)
#define TM_THREAD_SANITIZER 1
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TM_ADDRESS_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TM_THREAD_SANITIZER 1
#endif
#if __has_feature(address_sanitizer)
#define TM_ADDRESS_SANITIZER 1
#endif
#endif

// Under ThreadSanitizer each change costs many times more. Under either sanitizer
// freed memory is held back, so resident size says nothing (LeakSanitizer looks for
// leaks there instead).
#ifdef TM_THREAD_SANITIZER
constexpr int kChanges = 100;
#else
constexpr int kChanges = 2000;
#endif
#if defined(TM_THREAD_SANITIZER) || defined(TM_ADDRESS_SANITIZER)
constexpr bool kCheckMemory = false;
#else
constexpr bool kCheckMemory = true;
#endif

long resident_kb()
{
	std::ifstream status("/proc/self/status");
	for (std::string line; std::getline(status, line);) {
		if (line.rfind("VmRSS:", 0) == 0)
			return std::stol(line.substr(6));
	}
	return -1;
}

// The red ramp of the picker's colour control: one level per pixel across, from 0 at
// the left end to 255 at the right end.
// The picker's tab is where a click brings it in front of the editor, which it overlaps.
struct RedRamp {
	float left, right, y;
	BPoint tab;

	explicit RedRamp(const headless::window_info& picker)
		: left(picker.frame.left + 2),
		  right(picker.frame.left + 129),
		  y(picker.frame.top + 6),
		  tab(center(picker.tab))
	{}
};

class SoakTest : public ProgramTest {
protected:
	void SetUp() override
	{
		stored = default_prefs();
		stored.win_frame = BRect(40, 60, 300, 320);
		StartWith(stored);
	}

	// Brings the picker to the front, presses on the ramp at x and moves the pointer one pixel at a time, turning at
	// either end, until count changes are made; every step changes the red level.
	// Returns where it stopped. after(i) runs once change i has been applied.
	template <typename F>
	float Sweep(float x, float direction, int count, F after)
	{
		Click(ramp->tab);
		headless::move_pointer(BPoint(x, ramp->y));
		EXPECT_TRUE(headless::wait_until_idle());
		headless::press();
		EXPECT_TRUE(headless::wait_until_idle());
		for (int i = 1; i <= count; i++) {
			if (x + direction < ramp->left || x + direction > ramp->right)
				direction = -direction;
			x += direction;
			headless::move_pointer(BPoint(x, ramp->y));
			EXPECT_TRUE(headless::wait_until_idle());
			after(i);
		}
		headless::release();
		EXPECT_TRUE(headless::wait_until_idle());
		return x;
	}

	float Sweep(float x, float direction, int count)
	{
		return Sweep(x, direction, count, [](int) {});
	}

	TMGUIPrefs stored;
	std::unique_ptr<RedRamp> ramp;
};

TEST_F(SoakTest, ThousandsOfDraggedChangesThenRevertApplyAndCloseLeaveTheAppliedColours)
{
	TMGUIWindow* window = run->App()->window;
	BRect swatch = OnScreen(
		run->Locked([&](TMGUIApp*) { return (BView*)window->color_popups[0]; }));
	Click(center(swatch));
	headless::window_info picker;
	ASSERT_TRUE(headless::wait_for(
		[&] { return headless::find_window("Active Tab", &picker) && !picker.hidden; }));
	ramp = std::make_unique<RedRamp>(picker);
	ASSERT_EQ(stored.active_tab_color.red, 255) << "the sweeps start at the right end";

	// Starts where the stored red already is, so the press itself changes nothing.
	long residentEarly = 0, residentLate = 0;
	Sweep(ramp->right, -1, kChanges, [&](int i) {
		if (i == kChanges / 4)
			residentEarly = resident_kb();
		if (i == kChanges)
			residentLate = resident_kb();
	});
	ASSERT_EQ(Tools().ToolRuns(), 1u + kChanges) << "one tool run per change";
	EXPECT_NE(Tools().LastToolLine(), tool_line(stored));
	RecordProperty("resident_kb_early", std::to_string(residentEarly));
	RecordProperty("resident_kb_late", std::to_string(residentLate));
	if (kCheckMemory) {
		EXPECT_LT(residentLate - residentEarly, 1024)
			<< "resident memory grew from " << residentEarly << " kB at change " << kChanges / 4
			<< " to " << residentLate << " kB at change " << kChanges;
	}

	// Revert returns to the stored colours, which the open picker follows.
	Click(center(OnScreen(window->revert_button)));
	EXPECT_EQ(Tools().LastToolLine(), tool_line(stored));
	EXPECT_TRUE(same_prefs(run->Current(), stored));

	// All the way left: red 0, which is applied.
	const int across = int(ramp->right - ramp->left);
	float x = Sweep(ramp->right, -1, across);
	EXPECT_EQ(x, ramp->left);
	TMGUIPrefs applied = stored;
	applied.active_tab_color.red = 0;
	EXPECT_EQ(Tools().LastToolLine(), tool_line(applied));
	Click(center(OnScreen(window->apply_button)));
	EXPECT_TRUE(same_prefs(run->Applied(), applied));

	// Half way back: changed, not applied.
	Sweep(ramp->left, 1, across / 2);
	TMGUIPrefs current = run->Current();
	EXPECT_FALSE(same_prefs(current, applied));
	EXPECT_EQ(Tools().LastToolLine(), tool_line(current));

	Click(center(window_named(kWindowTitle).close_box));
	run->Quit();
	run.reset();

	const size_t runs = 1 + kChanges + 1 + across + across / 2 + 1;
	EXPECT_EQ(Tools().ToolRuns(), runs);
	EXPECT_EQ(Tools().LastToolLine(), tool_line(applied)) << "closing applies the applied";
	EXPECT_EQ(read_whole(home->ScriptPath()), "#!/bin/sh\n" + tool_line(applied));
	TMGUIPrefs saved;
	bool hasFrame = false;
	ASSERT_TRUE(read_prefs_file(home->SettingsPath(), &saved, &hasFrame));
	EXPECT_TRUE(hasFrame);
	EXPECT_TRUE(same_prefs(saved, applied));
	EXPECT_EQ(saved.win_frame, stored.win_frame);
}

TEST_F(SoakTest, AFloodOfPickerReportsIsHeldBackByTheEditorsQueueAndEveryOneIsApplied)
{
	BMessenger swatch = run->Locked(
		[](TMGUIApp* app) { return BMessenger(app->window->color_popups[0]); });
	// The sender may be ahead of the tool by what the queue holds: each report and the
	// swatch's notice of it, and the one being applied.
	const size_t kBound = 2 * B_LOOPER_PORT_DEFAULT_CAPACITY + 2;
	size_t furthestAhead = 0;
	long residentEarly = 0, residentLate = 0;
	std::thread picker([&] {
		for (int i = 1; i <= kChanges; i++) {
			BMessage report('!scl');
			report.AddInt32("be:value", int32(uint32(i % 256) << 24));
			EXPECT_EQ(swatch.SendMessage(&report), B_OK);
			if (i % 50 == 0) {
				size_t applied = Tools().ToolRuns() - 1;
				furthestAhead = std::max(furthestAhead, size_t(i) - std::min(applied, size_t(i)));
			}
			if (i == kChanges / 4)
				residentEarly = resident_kb();
		}
		residentLate = resident_kb();
	});
	picker.join();
	ASSERT_TRUE(headless::wait_until_idle());

	EXPECT_LE(furthestAhead, kBound) << "the editor's queue grew without bound";
	ASSERT_EQ(Tools().ToolRuns(), 1u + kChanges) << "one tool run per report";
	// A report sets red, green and blue; alpha stays.
	TMGUIPrefs last = stored;
	last.active_tab_color = {uint8(kChanges % 256), 0, 0, stored.active_tab_color.alpha};
	EXPECT_EQ(Tools().LastToolLine(), tool_line(last));
	RecordProperty("flood_furthest_ahead", std::to_string(furthestAhead));
	RecordProperty("flood_resident_kb_early", std::to_string(residentEarly));
	RecordProperty("flood_resident_kb_late", std::to_string(residentLate));
	if (kCheckMemory) {
		EXPECT_LT(residentLate - residentEarly, 1024) << "resident memory grew";
	}
}

}  // namespace
