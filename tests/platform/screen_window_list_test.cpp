// Minimising and the window list as a user meets them: a double click on a tab takes the
// window off the screen, the list in the screen's top-right corner names it as minimised,
// and a click on its row brings it back, active; which presses do not minimise; which
// windows the list names and how it looks; minimising from the program.
#include <AppDefs.h>
#include <View.h>
#include <Window.h>

#include "HeadlessScreen.h"

#include <atomic>
#include <string>
#include <vector>

using namespace tmtest;

namespace {

const rgb_color kDesktop = make_color(51, 102, 152);
const rgb_color kContent = make_color(250, 250, 250);
const rgb_color kPanel = make_color(216, 216, 216);

// A view that counts the presses it gets.
class PressCounter : public BView {
public:
	explicit PressCounter(BRect frame)
		: BView(frame, "content", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
		SetViewColor(kContent);
	}

	void MouseDown(BPoint) override { presses++; }

	std::atomic<int32> presses = 0;
};

BWindow* show_window(BRect frame, const char* title, uint32 flags = 0,
	window_type type = B_TITLED_WINDOW)
{
	BWindow* window = new BWindow(frame, title, type, flags);
	window->AddChild(new PressCounter(window->Bounds()));
	window->Show();
	return window;
}

rgb_color at(BPoint p)
{
	return headless::pixel((int32)p.x, (int32)p.y);
}

// A point of plain tab, between the close box and the title.
BPoint plain_tab(const char* title)
{
	headless::window_info info = window_named(title);
	return BPoint(info.close_box.right + 5, center(info.tab).y);
}

void double_click(BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON)
{
	headless::click(where, buttons, 2);
	EXPECT_TRUE(headless::wait_until_idle());
}

bool minimized(const char* title)
{
	headless::window_info info;
	return headless::find_window(title, &info) && info.minimized;
}

// The rows of the window list as "title" or "title (minimised)", top to bottom.
std::vector<std::string> listed()
{
	std::vector<std::string> rows;
	for (const headless::window_list_row& row : headless::window_list())
		rows.push_back(row.title + (row.minimized ? " (minimised)" : ""));
	return rows;
}

BRect row_of(const char* title)
{
	for (const headless::window_list_row& row : headless::window_list()) {
		if (row.title == title)
			return row.frame;
	}
	ADD_FAILURE() << "the window list does not name " << title;
	return BRect();
}

// How many pixels of the rect have this colour.
int32 count_of(BRect area, rgb_color color)
{
	int32 count = 0;
	for (int32 y = (int32)area.top; y <= (int32)area.bottom; y++) {
		for (int32 x = (int32)area.left; x <= (int32)area.right; x++)
			count += same_rgb(headless::pixel(x, y), color);
	}
	return count;
}

// How many are near black, as the fully covered pixels of a black name are.
int32 count_dark(BRect area)
{
	int32 count = 0;
	for (int32 y = (int32)area.top; y <= (int32)area.bottom; y++) {
		for (int32 x = (int32)area.left; x <= (int32)area.right; x++) {
			rgb_color c = headless::pixel(x, y);
			count += c.red < 80 && c.green < 80 && c.blue < 80;
		}
	}
	return count;
}

}  // namespace

TEST(WindowList, ADoubleClickOnTheTabMinimisesAndTheListBringsTheWindowBack)
{
	HeadlessScreen screen;
	show_window(BRect(100, 100, 399, 299), "Editor");
	BWindow* picker = show_window(BRect(450, 150, 649, 299), "Picker");
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(listed(), (std::vector<std::string>{"Editor", "Picker"}));
	BRect list = headless::window_list_frame();
	EXPECT_EQ(list.RightTop(), BPoint(1023, 0));
	const BRect frame = window_named("Picker").frame;
	const BPoint inside = center(frame);

	double_click(plain_tab("Picker"));
	ASSERT_TRUE(headless::wait_for([] { return minimized("Picker"); }));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(window_named("Picker").hidden);
	EXPECT_TRUE(locked(picker, [&] { return picker->IsMinimized(); }));
	EXPECT_FALSE(locked(picker, [&] { return picker->IsHidden(); }));
	EXPECT_TRUE(window_named("Editor").active);
	EXPECT_PRED2(same_rgb, at(inside), kDesktop);
	EXPECT_EQ(listed(), (std::vector<std::string>{"Editor", "Picker (minimised)"}));

	headless::click(center(row_of("Picker")));
	ASSERT_TRUE(headless::wait_for([] { return window_named("Picker").active; }));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_FALSE(window_named("Picker").hidden);
	EXPECT_EQ(window_named("Picker").frame, frame);
	EXPECT_FALSE(locked(picker, [&] { return picker->IsMinimized(); }));
	EXPECT_PRED2(same_rgb, at(inside), kContent);
	EXPECT_EQ(listed(), (std::vector<std::string>{"Editor", "Picker"}));

	// A row of a window on the screen activates it.
	headless::click(center(row_of("Editor")));
	ASSERT_TRUE(headless::wait_for([] { return window_named("Editor").active; }));
	EXPECT_FALSE(window_named("Picker").active);
}

TEST(WindowList, OnlyAPrimaryDoubleClickOnTheTabOfAMinimisableWindowMinimises)
{
	HeadlessScreen screen;
	struct Case {
		const char* name;
		uint32 flags;
		bool onTab;
		int32 clicks;
		uint32 buttons;
	} cases[] = {
		{"single click", 0, true, 1, B_PRIMARY_MOUSE_BUTTON},
		{"double click in the content", 0, false, 2, B_PRIMARY_MOUSE_BUTTON},
		{"secondary double click", 0, true, 2, B_SECONDARY_MOUSE_BUTTON},
		{"not minimisable", B_NOT_MINIMIZABLE, true, 2, B_PRIMARY_MOUSE_BUTTON},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BWindow* window = show_window(BRect(200, 200, 399, 349), c.name, c.flags);
		ASSERT_TRUE(headless::wait_until_idle());
		BPoint where = c.onTab ? plain_tab(c.name) : center(window_named(c.name).frame);
		headless::click(where, c.buttons, c.clicks);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_FALSE(window_named(c.name).hidden);
		EXPECT_FALSE(locked(window, [&] { return window->IsMinimized(); }));
		window->PostMessage(B_QUIT_REQUESTED);
		ASSERT_TRUE(headless::wait_until_idle());
	}
}

TEST(WindowList, NamesTheShownOrdinaryWindowsInTheBeLook)
{
	HeadlessScreen screen;
	EXPECT_FALSE(headless::window_list_frame().IsValid());
	EXPECT_PRED2(same_rgb, headless::pixel(1020, 3), kDesktop);

	BWindow* alpha = show_window(BRect(100, 100, 299, 199), "Alpha");
	BWindow* beta = show_window(BRect(100, 300, 299, 399), "Beta");
	BWindow* hidden = show_window(BRect(100, 500, 299, 599), "Hidden");
	show_window(BRect(400, 100, 599, 199), "Modal", 0, B_MODAL_WINDOW);
	show_window(BRect(400, 300, 599, 399), "Floating", 0, B_FLOATING_WINDOW);
	locked(hidden, [&] { hidden->Hide(); });
	locked(beta, [&] { beta->Minimize(true); });
	ASSERT_TRUE(headless::wait_for([] { return minimized("Beta"); }));
	ASSERT_TRUE(headless::wait_until_idle());
	// In the order the windows were made, whatever their stacking.
	EXPECT_EQ(listed(), (std::vector<std::string>{"Alpha", "Beta (minimised)"}));

	// A grey panel flush with the corner: a dark outline, a raised bevel inside it.
	BRect list = headless::window_list_frame();
	EXPECT_EQ(list.RightTop(), BPoint(1023, 0));
	EXPECT_LT(list.Width(), 250);
	EXPECT_PRED2(same_rgb, at(list.LeftBottom()), make_color(96, 96, 96));
	EXPECT_PRED2(same_rgb, at(list.LeftTop() + BPoint(1, 1)), make_color(255, 255, 255));
	EXPECT_PRED2(same_rgb, at(list.RightBottom() - BPoint(1, 1)), make_color(152, 152, 152));
	EXPECT_PRED2(same_rgb, at(list.LeftTop() + BPoint(3, 2)), kPanel);

	// Each row: a little window, filled for one on the screen and hollow for a minimised
	// one, and the name, black or dimmed.
	BRect shownRow = row_of("Alpha"), minimisedRow = row_of("Beta");
	EXPECT_EQ(shownRow.bottom + 1, minimisedRow.top);
	BRect shownIcon(shownRow.left + 4, shownRow.top, shownRow.left + 16, shownRow.bottom);
	BRect minimisedIcon = shownIcon.OffsetByCopy(0, minimisedRow.top - shownRow.top);
	EXPECT_GT(count_of(shownIcon, make_color(255, 255, 255)), 20);
	EXPECT_GT(count_of(shownIcon, make_color(255, 203, 0)), 0);
	EXPECT_EQ(count_of(minimisedIcon, make_color(255, 255, 255)), 0);
	EXPECT_GT(count_of(minimisedIcon, make_color(152, 152, 152)), 20);
	BRect shownName(shownIcon.right + 5, shownRow.top, shownRow.right, shownRow.bottom);
	BRect minimisedName = shownName.OffsetByCopy(0, minimisedRow.top - shownRow.top);
	EXPECT_GT(count_dark(shownName), 10);
	EXPECT_EQ(count_dark(minimisedName), 0);
	EXPECT_GT(count_of(minimisedName, make_color(128, 128, 128)), 5);

	// The list follows a new title and a hidden window, and goes once it names none.
	locked(alpha, [&] { alpha->SetTitle("Alpha, renamed"); });
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(listed(), (std::vector<std::string>{"Alpha, renamed", "Beta (minimised)"}));
	locked(alpha, [&] { alpha->Hide(); });
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(listed(), (std::vector<std::string>{"Beta (minimised)"}));
	EXPECT_LT(headless::window_list_frame().Height(), list.Height());
	beta->PostMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(listed().empty());
	EXPECT_PRED2(same_rgb, at(list.LeftBottom()), kDesktop);
}

TEST(WindowList, LiesAboveTheWindowsAndTakesTheirPressesThere)
{
	HeadlessScreen screen;
	BWindow* under = show_window(BRect(800, 10, 1000, 200), "Under");
	show_window(BRect(100, 100, 299, 199), "Other");
	ASSERT_TRUE(headless::wait_until_idle());
	BRect list = headless::window_list_frame();
	ASSERT_TRUE(window_named("Under").frame.Contains(list.LeftBottom()));
	EXPECT_PRED2(same_rgb, at(list.LeftBottom()), make_color(96, 96, 96));

	// A press on the list's edge, over the window's content, goes to neither.
	headless::click(list.LeftBottom() + BPoint(1, -1));
	ASSERT_TRUE(headless::wait_until_idle());
	PressCounter* content = locked(under,
		[&] { return dynamic_cast<PressCounter*>(under->FindView("content")); });
	EXPECT_EQ(content->presses, 0);
	EXPECT_FALSE(window_named("Under").active);
}

TEST(WindowList, TheProgramMinimisesAndActivatingBringsBack)
{
	HeadlessScreen screen;
	BWindow* window = show_window(BRect(100, 100, 299, 199), "Mini");
	show_window(BRect(400, 100, 599, 199), "Other");
	ASSERT_TRUE(headless::wait_until_idle());

	locked(window, [&] { window->Minimize(true); });
	ASSERT_TRUE(headless::wait_for([] { return minimized("Mini"); }));
	// Showing a minimised window again leaves it minimised.
	locked(window, [&] {
		window->Hide();
		window->Show();
	});
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(minimized("Mini"));
	EXPECT_EQ(listed(), (std::vector<std::string>{"Mini (minimised)", "Other"}));

	// As a swatch does with its open picker: activating it brings it back, in front.
	locked(window, [&] { window->Activate(); });
	ASSERT_TRUE(headless::wait_for([] { return window_named("Mini").active; }));
	EXPECT_FALSE(window_named("Mini").hidden);
	EXPECT_FALSE(locked(window, [&] { return window->IsMinimized(); }));

	// An alert cannot be minimised: the list would not name it, and it would be lost.
	BWindow* modal = show_window(BRect(300, 300, 499, 399), "Modal", 0, B_MODAL_WINDOW);
	ASSERT_TRUE(headless::wait_until_idle());
	locked(modal, [&] { modal->Minimize(true); });
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_FALSE(window_named("Modal").hidden);
	EXPECT_FALSE(locked(modal, [&] { return modal->IsMinimized(); }));
}
