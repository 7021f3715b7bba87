// The decorator as a user sees it: the six colours on an active and an inactive window,
// a refresh by the real Tintmark tool repainting every decoration, a screen that the tool
// cannot reach, windows shown with their tab off the screen, and a process without a
// screen.
#include <Screen.h>
#include <View.h>
#include <Window.h>

#include <DecoratorColors.h>

#include "HeadlessScreen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using BPrivate::DecoratorColors;

using namespace tmtest;

namespace {

struct Probe {
	BPoint tab;  // plain tab, between the close box and the title
	BPoint border;  // the middle of the left border
	BPoint frame;  // the outer line of the left border
	BRect title;  // where the title's glyphs are
};

Probe probe_of(const headless::window_info& w)
{
	Probe p;
	float y = center(w.frame).y;
	p.tab = BPoint(w.close_box.right + 4, center(w.tab).y);
	p.border = BPoint(w.frame.left - 3, y);
	p.frame = BPoint(w.frame.left - 5, y);
	p.title = BRect(w.close_box.right + 8, w.tab.top + 2,
		w.zoom_box.IsValid() ? w.zoom_box.left - 4 : w.tab.right - 4, w.tab.bottom - 2);
	return p;
}

rgb_color at(BPoint p)
{
	return headless::pixel((int32)p.x, (int32)p.y);
}

// Glyph stems cover whole pixels, so the exact title colour shows somewhere.
bool title_shows(BRect area, rgb_color color)
{
	for (int32 y = (int32)area.top; y <= (int32)area.bottom; y++) {
		for (int32 x = (int32)area.left; x <= (int32)area.right; x++) {
			if (same_rgb(headless::pixel(x, y), color))
				return true;
		}
	}
	return false;
}

void expect_decoration(const char* title, const DecoratorColors& c, bool active)
{
	SCOPED_TRACE(std::string(title) + (active ? " active" : " inactive"));
	headless::window_info w = window_named(title);
	ASSERT_EQ(w.active, active);
	Probe p = probe_of(w);
	EXPECT_PRED2(same_rgb, at(p.tab), active ? c.active_tab : c.inactive_border);
	EXPECT_PRED2(same_rgb, at(p.border), active ? c.active_border : c.inactive_border);
	EXPECT_PRED2(same_rgb, at(p.frame), c.frame);
	EXPECT_PRED2(same_rgb, at(BPoint(w.tab.left, w.tab.top + 3)), c.frame);
	EXPECT_TRUE(title_shows(p.title, active ? c.active_title : c.inactive_title));
}

std::string hex(rgb_color c)
{
	char text[8];
	snprintf(text, sizeof(text), "%02x%02x%02x", c.red, c.green, c.blue);
	return text;
}

int run_tintmark(const DecoratorColors& c)
{
	const char* build = getenv("TM_BINARY_DIR");
	std::string command = std::string(build != nullptr ? build : ".")
		+ "/tools/tintmark/Tintmark -sum 0123456789abcdef" + " -activetab " + hex(c.active_tab)
		+ " -activetitle " + hex(c.active_title) + " -activeborder " + hex(c.active_border)
		+ " -inactivetitle " + hex(c.inactive_title) + " -inactiveborder " + hex(c.inactive_border)
		+ " -frame " + hex(c.frame) + " -refresh";
	return system(command.c_str());
}

BWindow* show_window(BRect frame, const char* title, uint32 flags = 0,
	window_type type = B_TITLED_WINDOW)
{
	BWindow* window = new BWindow(frame, title, type, flags);
	BView* view = new BView(window->Bounds(), "content", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	view->SetViewColor(make_color(250, 250, 250));
	window->AddChild(view);
	window->Show();
	return window;
}

TEST(Decorations, SixColoursOnActiveAndInactiveWindowsFollowARefresh)
{
	HeadlessScreen screen;
	show_window(BRect(100, 100, 399, 299), "Back Window");
	show_window(BRect(500, 150, 799, 399), "Front Window");
	ASSERT_TRUE(headless::wait_until_idle());

	DecoratorColors defaults = DecoratorColors::Defaults();
	expect_decoration("Front Window", defaults, true);
	expect_decoration("Back Window", defaults, false);

	DecoratorColors changed = {make_color(0x20, 0x40, 0xc0), make_color(0xff, 0xff, 0x00),
		make_color(0x11, 0x88, 0x22), make_color(0xee, 0x00, 0xee), make_color(0x60, 0x30, 0x10),
		make_color(0x00, 0x70, 0x70)};
	ASSERT_EQ(run_tintmark(changed), 0);
	headless::window_info back = window_named("Back Window");
	ASSERT_TRUE(headless::wait_for(
		[&] { return same_rgb(at(probe_of(back).border), changed.inactive_border); }));
	ASSERT_TRUE(headless::wait_until_idle());
	expect_decoration("Front Window", changed, true);
	expect_decoration("Back Window", changed, false);
}

// A screen that finds no private folder for its refresh socket still comes up, with the
// colours of the moment, and says once on standard error that Tintmark can't reach it.
TEST(Decorations, AScreenWithoutARefreshFolderSaysSoInOneLine)
{
	tmtest::TempFolder folder("tm-runtime");
	const std::string& runtime = folder.Path();
	// The runtime folder is the user's and private, but the platform's name in it is taken.
	std::ofstream(runtime + "/tintmark") << "not a folder\n";
	tmtest::ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime);

	testing::internal::CaptureStderr();
	std::string said;
	{
		HeadlessScreen screen;
		show_window(BRect(100, 100, 399, 299), "Unreached");
		bool idle = headless::wait_until_idle();
		said = testing::internal::GetCapturedStderr();
		EXPECT_TRUE(idle);
		expect_decoration("Unreached", DecoratorColors::Defaults(), true);
	}
	EXPECT_EQ(said,
		"Be screen: Tintmark can't reach this screen: " + runtime + "/tintmark is not a folder\n");
}

// A refresh redraws only the decorations whose colours changed: each colour changed alone
// still shows wherever it paints, and the others stay.
TEST(Decorations, EachColourChangedAloneShowsWhereItPaints)
{
	HeadlessScreen screen;
	show_window(BRect(100, 100, 399, 299), "Back Window");
	show_window(BRect(500, 150, 799, 399), "Front Window");
	ASSERT_TRUE(headless::wait_until_idle());
	Probe front = probe_of(window_named("Front Window"));
	Probe back = probe_of(window_named("Back Window"));
	struct Case {
		rgb_color DecoratorColors::*slot;
		std::function<bool(rgb_color)> shows;  // where the new colour appears
	};
	const Case cases[] = {
		{&DecoratorColors::active_tab, [&](rgb_color c) { return same_rgb(at(front.tab), c); }},
		{&DecoratorColors::active_title, [&](rgb_color c) { return title_shows(front.title, c); }},
		{&DecoratorColors::active_border,
			[&](rgb_color c) { return same_rgb(at(front.border), c); }},
		{&DecoratorColors::inactive_title, [&](rgb_color c) { return title_shows(back.title, c); }},
		{&DecoratorColors::inactive_border,
			[&](rgb_color c) { return same_rgb(at(back.border), c); }},
		{&DecoratorColors::frame,
			[&](rgb_color c) {
				return same_rgb(at(front.frame), c) && same_rgb(at(back.frame), c);
			}},
	};
	DecoratorColors colors = DecoratorColors::Defaults();
	uint8 shade = 0x10;
	for (const Case& test : cases) {
		colors.*test.slot = make_color(shade, 0x99, 0xff - shade);
		shade += 0x20;
		SCOPED_TRACE(hex(colors.*test.slot));
		ASSERT_EQ(run_tintmark(colors), 0);
		ASSERT_TRUE(headless::wait_for([&] { return test.shows(colors.*test.slot); }));
		ASSERT_TRUE(headless::wait_until_idle());
		expect_decoration("Front Window", colors, true);
		expect_decoration("Back Window", colors, false);
	}
}

TEST(Decorations, ZoomBoxOnlyWhereZoomable)
{
	HeadlessScreen screen;
	show_window(BRect(100, 100, 299, 199), "Zoomable");
	show_window(BRect(400, 100, 599, 199), "Fixed", B_NOT_ZOOMABLE | B_NOT_RESIZABLE);
	ASSERT_TRUE(headless::wait_until_idle());
	headless::window_info zoomable = window_named("Zoomable");
	headless::window_info fixed = window_named("Fixed");
	EXPECT_TRUE(zoomable.zoom_box.IsValid());
	EXPECT_FALSE(fixed.zoom_box.IsValid());
	EXPECT_TRUE(fixed.close_box.IsValid());
	// The tab fits its title: the same title gives the same tab, a longer one a wider tab.
	EXPECT_LT(fixed.tab.Width(), zoomable.tab.Width());
	EXPECT_EQ(zoomable.tab.left, zoomable.frame.left - 5);
	EXPECT_EQ(zoomable.tab.bottom, zoomable.frame.top - 6);
}

// Where a window shown partly off the screen ends up: moved only when its tab's grip (the
// left end, through the close box) is out of reach, and then just far enough that it shows.
enum class Lands { WHERE_PUT, TAB_AT_TOP, TAB_AT_LEFT, CLOSE_BOX_AT_RIGHT, TAB_AT_BOTTOM };

struct OffScreenCase {
	const char* name;
	BRect frame;
	Lands lands;
	window_type type = B_TITLED_WINDOW;
};

class WindowsOffScreen : public testing::TestWithParam<OffScreenCase> {};

TEST_P(WindowsOffScreen, MoveOnlyToBringTheTabInReach)
{
	const OffScreenCase& c = GetParam();
	HeadlessScreen screen(800, 600);
	BWindow* window = show_window(c.frame, "Lost", 0, c.type);
	ASSERT_TRUE(headless::wait_until_idle());
	headless::window_info info = window_named("Lost");
	BRect frame = locked(window, [&] { return window->Frame(); });
	EXPECT_EQ(frame, info.frame);
	EXPECT_EQ(frame.Width(), c.frame.Width());
	EXPECT_EQ(frame.Height(), c.frame.Height());
	BPoint moved = frame.LeftTop() - c.frame.LeftTop();
	switch (c.lands) {
		case Lands::WHERE_PUT: EXPECT_EQ(frame, c.frame); break;
		case Lands::TAB_AT_TOP:
			EXPECT_EQ(info.tab.top, 0);
			EXPECT_EQ(moved.x, 0);
			break;
		case Lands::TAB_AT_LEFT:
			EXPECT_EQ(info.tab.left, 0);
			EXPECT_EQ(moved.y, 0);
			break;
		case Lands::CLOSE_BOX_AT_RIGHT:
			EXPECT_EQ(info.close_box.right, 799);
			EXPECT_EQ(moved.y, 0);
			break;
		case Lands::TAB_AT_BOTTOM:
			EXPECT_EQ(info.tab.bottom, 599);
			EXPECT_EQ(moved.x, 0);
			break;
	}
}

INSTANTIATE_TEST_SUITE_P(Decorations, WindowsOffScreen,
	testing::Values(OffScreenCase{"TabAboveTheTop", BRect(100, 2, 300, 200), Lands::TAB_AT_TOP},
		OffScreenCase{"LeftOfTheScreen", BRect(-150, 100, 100, 200), Lands::TAB_AT_LEFT},
		OffScreenCase{"RightOfTheScreen", BRect(900, 100, 1000, 200), Lands::CLOSE_BOX_AT_RIGHT},
		OffScreenCase{"TabBelowTheBottom", BRect(100, 700, 300, 800), Lands::TAB_AT_BOTTOM},
		OffScreenCase{"BodyBelowTheBottom", BRect(100, 500, 300, 800), Lands::WHERE_PUT},
		OffScreenCase{"BodyPastTheRight", BRect(700, 100, 1000, 200), Lands::WHERE_PUT},
		OffScreenCase{"TabPastTheRightCloseBoxOn", BRect(770, 100, 900, 200), Lands::WHERE_PUT},
		OffScreenCase{"WithoutATab", BRect(-150, -50, 100, 200), Lands::WHERE_PUT,
			B_BORDERED_WINDOW}),
	[](const testing::TestParamInfo<OffScreenCase>& info) { return info.param.name; });

// Frames are whole pixels, the position and the size each rounded half away from zero,
// on the window's side and the screen's alike.
TEST(Decorations, FramesLandOnWholePixels)
{
	HeadlessScreen screen;
	const BRect start(10.5, 100.5, 110.25, 150.75);
	struct Case {
		const char* name;
		std::function<void(BWindow*)> change;
		BRect frame;
	} cases[] = {
		{"as made", [](BWindow*) {}, BRect(11, 101, 111, 151)},
		{"MoveTo", [](BWindow* w) { w->MoveTo(200.5, 100.4); }, BRect(201, 100, 301, 150)},
		{"MoveTo left of the screen", [](BWindow* w) { w->MoveTo(-20.5, 30.5); },
			BRect(-21, 31, 79, 81)},
		{"MoveBy", [](BWindow* w) { w->MoveBy(0.5, -0.5); }, BRect(12, 101, 112, 151)},
		{"ResizeTo", [](BWindow* w) { w->ResizeTo(120.5, 60.4); }, BRect(11, 101, 132, 161)},
		{"ResizeBy", [](BWindow* w) { w->ResizeBy(-0.5, 0.5); }, BRect(11, 101, 111, 152)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BWindow* window = show_window(start, c.name);
		ASSERT_TRUE(headless::wait_until_idle());
		locked(window, [&] { c.change(window); });
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(locked(window, [&] { return window->Frame(); }), c.frame);
		EXPECT_EQ(window_named(c.name).frame, c.frame);
		window->PostMessage(B_QUIT_REQUESTED);
		ASSERT_TRUE(headless::wait_until_idle());
	}
}

TEST(Decorations, WithoutAScreenWindowsStillRun)
{
	HeadlessScreen screen(1024, 768, true);
	EXPECT_FALSE(BScreen().IsValid());
	BWindow* window = show_window(BRect(10, 10, 100, 100), "Unseen");
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(headless::windows().empty());
	EXPECT_TRUE(locked(window, [&] { return window->Thread() >= 0; }));
}

TEST(Decorations, ScreenReportsItsSize)
{
	HeadlessScreen screen(640, 480);
	BScreen main;
	ASSERT_TRUE(main.IsValid());
	EXPECT_EQ(main.Frame(), BRect(0, 0, 639, 479));
	EXPECT_EQ(main.ColorSpace(), B_RGB32);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_PRED2(same_rgb, headless::pixel(320, 240), make_color(51, 102, 152));
}

}  // namespace
