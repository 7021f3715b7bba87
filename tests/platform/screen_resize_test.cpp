// The screen taking the size of the window that shows it: BScreen reports the new frame, the
// whole screen is drawn again, the window list keeps to the top-right corner, and a window whose
// tab would be out of reach moves just enough and hears of it, while the others stay put.
#include <Screen.h>
#include <View.h>
#include <Window.h>

#include "HeadlessScreen.h"

#include <algorithm>
#include <vector>

using namespace tmtest;

namespace {

const rgb_color kDesktop = make_color(51, 102, 152);

BWindow* show_window(BRect frame, const char* title)
{
	BWindow* window = new BWindow(frame, title, B_TITLED_WINDOW, 0);
	window->AddChild(new BView(window->Bounds(), "content", B_FOLLOW_ALL_SIDES, B_WILL_DRAW));
	window->Show();
	return window;
}

BRect screen_frame()
{
	return BScreen().Frame();
}

// Resizes the screen and waits until the windows have heard what it meant for them.
void resize_to(int32 width, int32 height)
{
	headless::resize_screen(width, height);
	BRect expected(0, 0, std::max<int32>(width, 1) - 1, std::max<int32>(height, 1) - 1);
	ASSERT_TRUE(headless::wait_for([&] { return screen_frame() == expected; }));
	ASSERT_TRUE(headless::wait_until_idle());
}

}  // namespace

TEST(ScreenResize, AShrunkScreenMovesOnlyTheWindowsWhoseTabItWouldHide)
{
	struct Case {
		const char* title;
		BRect frame;
		bool movesLeft;  // its close box then ends at the right edge
		bool movesUp;  // its tab then ends at the bottom edge
	};
	const std::vector<Case> cases = {
		{"Inside", BRect(100, 100, 299, 199), false, false},
		// Reaching past the right edge, with its tab's left end still on the screen.
		{"Overhanging", BRect(500, 250, 899, 349), false, false},
		{"Right", BRect(700, 100, 899, 199), true, false},
		{"Below", BRect(100, 600, 299, 699), false, true},
		{"Corner", BRect(800, 650, 999, 749), true, true},
	};
	HeadlessScreen screen;
	std::vector<BWindow*> windows;
	for (const Case& c : cases)
		windows.push_back(show_window(c.frame, c.title));
	ASSERT_TRUE(headless::wait_until_idle());

	resize_to(640, 480);
	EXPECT_EQ(headless::window_list_frame().RightTop(), BPoint(639, 0));
	for (size_t i = 0; i < cases.size(); i++) {
		const Case& c = cases[i];
		SCOPED_TRACE(c.title);
		headless::window_info after = window_named(c.title);
		if (c.movesLeft)
			EXPECT_EQ(after.close_box.right, 639);
		else
			EXPECT_EQ(after.frame.left, c.frame.left);
		if (c.movesUp)
			EXPECT_EQ(after.tab.bottom, 479);
		else
			EXPECT_EQ(after.frame.top, c.frame.top);
		EXPECT_EQ(after.frame.Width(), c.frame.Width());
		EXPECT_EQ(after.frame.Height(), c.frame.Height());
		// The window itself knows where it went.
		EXPECT_EQ(locked(windows[i], [&] { return windows[i]->Frame(); }), after.frame);
	}
}

TEST(ScreenResize, AGrownScreenIsDrawnWholeAndLeavesTheWindowsWhereTheyAre)
{
	HeadlessScreen screen;
	BWindow* window = show_window(BRect(700, 500, 999, 699), "Editor");
	ASSERT_TRUE(headless::wait_until_idle());

	resize_to(1280, 1024);
	EXPECT_EQ(window_named("Editor").frame, BRect(700, 500, 999, 699));
	EXPECT_EQ(locked(window, [&] { return window->Frame(); }), BRect(700, 500, 999, 699));
	EXPECT_EQ(headless::window_list_frame().RightTop(), BPoint(1279, 0));
	EXPECT_PRED2(same_rgb, headless::pixel(1279, 1023), kDesktop);
	EXPECT_PRED2(same_rgb, headless::pixel(1100, 800), kDesktop);

	// A window shrunk to nothing still has a screen of one pixel, and the tab comes back
	// from beyond its top-left corner as the screen grows.
	resize_to(0, 0);
	EXPECT_EQ(screen_frame(), BRect(0, 0, 0, 0));
	resize_to(800, 600);
	EXPECT_EQ(window_named("Editor").tab.LeftTop(), BPoint(0, 0));
}

TEST(ScreenResize, AMinimisedWindowComesBackWithinReach)
{
	HeadlessScreen screen;
	BWindow* window = show_window(BRect(800, 600, 999, 699), "Picker");
	show_window(BRect(100, 100, 299, 199), "Editor");
	ASSERT_TRUE(headless::wait_until_idle());
	locked(window, [&] { window->Minimize(true); });
	ASSERT_TRUE(headless::wait_for([] { return window_named("Picker").minimized; }));

	resize_to(640, 480);
	BRect row;
	for (const headless::window_list_row& listed : headless::window_list()) {
		if (listed.title == "Picker")
			row = listed.frame;
	}
	ASSERT_TRUE(row.IsValid());
	headless::click(center(row));
	ASSERT_TRUE(headless::wait_for([] { return window_named("Picker").active; }));
	headless::window_info picker = window_named("Picker");
	EXPECT_EQ(picker.close_box.right, 639);
	EXPECT_EQ(picker.tab.bottom, 479);
}
