// The layout library on the headless screen: groups, borders, buttons, string views
// and the layout window, checked by the rectangles the views end up with.
#include <HGroup.h>
#include <MBorder.h>
#include <MButton.h>
#include <MStringView.h>
#include <MWindow.h>
#include <Space.h>
#include <VGroup.h>

#include <Message.h>
#include <Messenger.h>
#include <headless/HeadlessDriver.h>

#include "HeadlessScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <ostream>
#include <vector>

namespace headless = BPrivate::headless;

// Lets a failed comparison print the edges of both rectangles. It stands outside the unnamed
// namespace because gtest finds it by argument-dependent lookup, which searches the namespace of
// BRect.
static std::ostream& operator<<(std::ostream& out, const BRect& r)
{
	return out << "BRect(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

using tmtest::locked;

// A layout window that records the codes of the messages it gets.
class RecordingWindow : public MWindow {
public:
	explicit RecordingWindow(BRect frame, const char* title = "Layout")
		: MWindow(frame, title, B_TITLED_WINDOW, B_NOT_ZOOMABLE)
	{}

	void MessageReceived(BMessage* message) override
	{
		{
			// The window's thread adds codes while the test's thread may be reading them. The
			// inner block gives the lock up before the base class handles the message, so it is
			// held for the push alone.
			std::lock_guard<std::mutex> hold(fLock);
			fCodes.push_back(message->what);
		}
		MWindow::MessageReceived(message);
	}

	std::vector<uint32> Codes()
	{
		std::lock_guard<std::mutex> hold(fLock);
		// The caller gets a copy, which it can walk without the lock while more messages arrive.
		return fCodes;
	}

private:
	std::mutex fLock;
	std::vector<uint32> fCodes;
};

// Unlike the window above, this handler passes nothing on to its base class: a message that
// reaches it ends here, so it cannot turn up in the window's list as well.
class RecordingHandler : public BHandler {
public:
	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> hold(fLock);
		fCodes.push_back(message->what);
	}

	std::vector<uint32> Codes()
	{
		std::lock_guard<std::mutex> hold(fLock);
		return fCodes;
	}

private:
	std::mutex fLock;
	std::vector<uint32> fCodes;
};

// A view's frame in its window's coordinates.
BRect window_rect(BView* view)
{
	// Frame() is in the parent's coordinates, so the corner of each view above is added in turn;
	// the view directly in the window has no parent and ends the walk. A view at (5, 10) in a
	// parent at (20, 30) comes out at (25, 40).
	BRect rect = view->Frame();
	for (BView* parent = view->Parent(); parent != NULL; parent = parent->Parent())
		rect.OffsetBy(parent->Frame().LeftTop());
	return rect;
}

BRect screen_rect(BView* view)
{
	// The view must be in a window, and the callers hold that window's lock while its frame is
	// read.
	BRect rect = window_rect(view);
	rect.OffsetBy(view->Window()->Frame().LeftTop());
	return rect;
}

BRect rect_of(int32 left, int32 top, int32 width, int32 height)
{
	// The right and bottom edges of a BRect belong to it, so a size in pixels is one more than
	// Width() or Height(): rect_of(140, 0, 60, 80) is BRect(140, 0, 199, 79).
	return BRect(left, top, left + width - 1, top + height - 1);
}

// Every test gets an application on a fresh in-memory screen; the windows it shows
// are gone when the screen is.
class LayoutTest : public ::testing::Test {
protected:
	// Shows window with root as its only view and waits for the screen.
	template <typename Window>
	Window* Show(Window* window, BView* root)
	{
		// The tree goes in before the window is shown, so the first layout already has all of it.
		// Waiting afterwards lets the window's own thread finish before a test reads any frame.
		window->AddChild(root);
		window->Show();
		EXPECT_TRUE(headless::wait_until_idle());
		return window;
	}

	void Resize(BWindow* window, float width, float height)
	{
		// Width and height are counts of pixels, and ResizeTo() takes one less. The lock is given
		// up before the wait, as the window's thread needs it to lay the views out.
		locked(window, [&] { window->ResizeTo(width - 1, height - 1); });
		ASSERT_TRUE(headless::wait_until_idle());
	}

	tmtest::HeadlessScreen fScreen;
};

// A detached tree laid out by hand.
BRect lay_out(MView* root, BRect rect)
{
	// With no window to ask for the preferences, they are gathered here, before the layout that
	// shares the space out by them.
	root->layoutprefs();
	return root->layout(rect);
}

}  // namespace

// At 200 x 100 the weights would give a 50 and b 150 pixels; b stops at 60 and a takes the other
// 140, while the height splits into 80 and 20. At 300 x 300 c would get 60 of the height, stops at
// 40 and leaves the row 260.
TEST_F(LayoutTest, WindowLaysTheTreeOutAtEverySize)
{
	Space* a = new Space(minimax(50, 20, 100000, 100000, 1));
	Space* b = new Space(minimax(30, 20, 60, 100000, 3));
	Space* c = new Space(minimax(20, 10, 100000, 40, 1));
	VGroup* root = new VGroup(new HGroup(a, b, NULL), c, NULL);
	RecordingWindow* window = Show(new RecordingWindow(BRect(100, 100, 299, 199)), root);

	struct Case {
		float width, height;
		BRect a, b, c;
	};
	// Across the row the weights 1 and 3 share the width until b stops at 60; down
	// the window the row (weight 4) and c (weight 1) share the height 4:1 until c
	// stops at 40.
	const Case cases[] = {
		{200, 100, rect_of(0, 0, 140, 80), rect_of(140, 0, 60, 80), rect_of(0, 80, 200, 20)},
		{300, 300, rect_of(0, 0, 240, 260), rect_of(240, 0, 60, 260), rect_of(0, 260, 300, 40)},
	};
	for (const Case& expected : cases) {
		SCOPED_TRACE(testing::Message() << expected.width << " x " << expected.height);
		// The window was made 200 x 100, so the first case checks the layout it opened with and
		// the second one the layout after growing.
		Resize(window, expected.width, expected.height);
		locked(window, [&] {
			EXPECT_EQ(window->Bounds(), BRect(0, 0, expected.width - 1, expected.height - 1));
			EXPECT_EQ(window_rect(a), expected.a);
			EXPECT_EQ(window_rect(b), expected.b);
			EXPECT_EQ(window_rect(c), expected.c);
			EXPECT_EQ(root->Frame(), window->Bounds());
		});
	}
}

TEST_F(LayoutTest, GroupsShareTheirLengthByWeightWithinMinimaAndMaxima)
{
	// One view of the row and where it must end up. Start and size are whole pixels from the
	// group's own edge, not from the rectangle the group is given.
	struct Child {
		minimax prefs;
		int32 start, size;  // along the row
	};
	struct Case {
		const char* what;
		int32 width;
		std::vector<Child> children;
	};
	// Edges are rounded, not sizes: three equal shares of 100 end at 33.3, 66.7 and 100, so they
	// start at 0, 33 and 67. When a minimum and a maximum both get in the way, the larger misfit
	// is settled first. Of 90 pixels each child would get 30: the minimum 50 lacks 20, the maximum
	// 25 is passed by 5, so 50 is kept and the rest is 20 each. Of 120 by weights 1, 1 and 2, the
	// maximum 10 is passed by 20 and the minimum 32 lacks 2, so 10 is kept and 110 splits into 37
	// and 73.
	const Case cases[] = {
		{"equal weights round to whole pixels, the last child takes the remainder", 100,
			{{minimax(0, 0), 0, 33}, {minimax(0, 0), 33, 34}, {minimax(0, 0), 67, 33}}},
		{"weight 0 keeps the minimum, the others share the rest by weight", 100,
			{{minimax(10, 0, 1000, 1000, 1), 0, 30}, {minimax(10, 0, 1000, 1000, 2), 30, 60},
				{minimax(10, 0, 1000, 1000, 0), 90, 10}}},
		{"equal weights get equal sizes while the minima fit", 100,
			{{minimax(40, 0, 1000, 1000, 1), 0, 50}, {minimax(10, 0, 1000, 1000, 1), 50, 50}}},
		{"a minimum above the share is kept, the others share the rest", 100,
			{{minimax(70, 0, 1000, 1000, 1), 0, 70}, {minimax(0, 0, 1000, 1000, 1), 70, 10},
				{minimax(0, 0, 1000, 1000, 2), 80, 20}}},
		{"a minimum outweighs a maximum: once it is kept, the maximum is not reached", 90,
			{{minimax(0, 0, 25, 1000, 1), 0, 20}, {minimax(50, 0, 1000, 1000, 1), 20, 50},
				{minimax(0, 0, 1000, 1000, 1), 70, 20}}},
		{"a maximum outweighs a minimum: once it is kept, the minimum is not needed", 120,
			{{minimax(0, 0, 10, 1000, 1), 0, 10}, {minimax(32, 0, 1000, 1000, 1), 10, 37},
				{minimax(0, 0, 1000, 1000, 2), 47, 73}}},
		{"a minimum and a maximum that even out are both kept", 100,
			{{minimax(0, 0, 10, 1000, 1), 0, 10}, {minimax(40, 0, 1000, 1000, 1), 10, 40},
				{minimax(0, 0, 1000, 1000, 2), 50, 50}}},
		{"a child at its maximum leaves the rest to the others", 100,
			{{minimax(0, 0, 10, 1000, 5), 0, 10}, {minimax(0, 0, 1000, 1000, 1), 10, 45},
				{minimax(0, 0, 1000, 1000, 1), 55, 45}}},
		{"space nobody can take is split before and after the row", 100,
			{{minimax(10, 0, 20, 1000, 1), 30, 20}, {minimax(10, 0, 20, 1000, 1), 50, 20}}},
		{"a group below its minimum gives the minima anyway", 50,
			{{minimax(30, 0), 0, 30}, {minimax(30, 0), 30, 30}}},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.what);
		// The same row laid out across (HGroup) and down (VGroup).
		for (bool across : {true, false}) {
			std::vector<Space*> views;
			for (const Child& child : test.children) {
				// A copy is swapped, as the second pass needs the case's own values again.
				// Exchanging x and y makes the limits along the row apply down the column, so one
				// set of numbers serves both.
				minimax prefs = child.prefs;
				if (!across) {
					std::swap(prefs.mini.x, prefs.mini.y);
					std::swap(prefs.maxi.x, prefs.maxi.y);
				}
				views.push_back(new Space(prefs));
			}
			// The list of children ends at the first NULL, so a row of two passes NULL in the
			// third place and stops there. The casts give both arms of the choice one type.
			MGroup* group = across
				? static_cast<MGroup*>(
					new HGroup(views[0], views[1], views.size() > 2 ? views[2] : NULL, NULL))
				: static_cast<MGroup*>(
					new VGroup(views[0], views[1], views.size() > 2 ? views[2] : NULL, NULL));
			// The group lies at (5, 7), away from the origin, so a child placed in the wrong
			// coordinates would show. Across the row there are 30 pixels, which each child fills.
			BRect rect = across ? BRect(5, 7, 5 + test.width - 1, 7 + 29)
								: BRect(5, 7, 5 + 29, 7 + test.width - 1);
			// The group takes the rectangle it is given even when its children do not fit: in the
			// last case the minima reach 60 pixels in a group that stays 50 wide.
			EXPECT_EQ(lay_out(group, rect), rect);
			EXPECT_EQ(group->Frame(), rect);
			for (size_t i = 0; i < views.size(); i++) {
				const Child& child = test.children[i];
				BRect expected = across ? rect_of(child.start, 0, child.size, 30)
										: rect_of(0, child.start, 30, child.size);
				EXPECT_EQ(views[i]->Frame(), expected)
					<< (across ? "across" : "down") << ", child " << i;
			}
			// A view deletes the views in it, so the Space objects go too.
			delete group;
		}
	}
}

TEST_F(LayoutTest, GroupPreferencesAddAlongAndNarrowAcross)
{
	// Along: minima add up, maxima add up (a weight-0 child counts its minimum);
	// across: the largest minimum, the smallest maximum but never below that minimum.
	Space* wide = new Space(minimax(10, 20, 50, 60, 1));
	Space* stiff = new Space(minimax(30, 5, 100, 40, 0.5));
	Space* fixed = new Space(minimax(5, 30, 500, 10, 0));
	// The group is on the stack but its children are from new, since it deletes them when it goes.
	HGroup row(wide, stiff, fixed, NULL);
	minimax prefs = row.layoutprefs();
	// Along the row the minima are 10 + 30 + 5 = 45 and the maxima 50 + 100 + 5 = 155, where the 5
	// is the minimum of the weight-0 child, not its maximum of 500. Across, the smallest maximum
	// is 10 but the largest minimum is 30, so both come out as 30.
	EXPECT_EQ(prefs.mini, BPoint(45, 30));
	EXPECT_EQ(prefs.maxi, BPoint(155, 30));
	EXPECT_FLOAT_EQ(prefs.weight, 1.5);
	// The result is also kept in ct_mpm, which the window tests read instead of asking again.
	EXPECT_EQ(row.ct_mpm.mini, prefs.mini);

	Space* tall = new Space(minimax(20, 10, 60, 50, 1));
	Space* thin = new Space(minimax(5, 30, 40, 100, 2));
	VGroup column(tall, thin, NULL);
	prefs = column.layoutprefs();
	EXPECT_EQ(prefs.mini, BPoint(20, 40));
	EXPECT_EQ(prefs.maxi, BPoint(40, 150));
	EXPECT_FLOAT_EQ(prefs.weight, 3);

	// Laid out wider than the narrowest maximum, that child is centred across.
	column.layout(BRect(0, 0, 49, 39));
	// The 40 pixels down are just the minima 10 and 30. Across, the first child may be 60 wide and
	// fills all 50; the second stops at 40 and gets (50 - 40) / 2 = 5 on either side.
	EXPECT_EQ(tall->Frame(), rect_of(0, 0, 50, 10));
	EXPECT_EQ(thin->Frame(), rect_of(5, 10, 40, 30));
}

TEST_F(LayoutTest, WindowFromTheEmptyFrameShowsTheWholeTree)
{
	MStringView* label = new MStringView("Inactive Border", B_ALIGN_LEFT,
		minimax(10, 10, 65536, 65536, 1.0));
	Space* swatch = new Space(minimax(16, 14, 100000, 100000, 1));
	MButton* load = new MButton("Load Colors", new BMessage('load'), NULL,
		minimax(-1, -1, 1000000, 1000000, 1.0));
	Space* gap = new Space(minimax(20, 1, 100000, 100000, 0.25));
	MButton* save = new MButton("Save Colors", new BMessage('save'), NULL,
		minimax(-1, -1, 1000000, 1000000, 1.0));
	VGroup* root = new VGroup(new MBorder(M_NO_BORDER, 7, NULL,
								  new MBorder(M_ETCHED_BORDER, 5, NULL,
									  new VGroup(new HGroup(label, swatch, NULL), NULL))),
		new HGroup(load, gap, save, NULL), NULL);
	// A right edge one less than the left means a width of no pixels, so the size the window shows
	// with must come from the tree.
	RecordingWindow* window = Show(new RecordingWindow(BRect(0, 0, -1, -1), "Empty frame"), root);

	BRect frame = locked(window, [&] {
		minimax prefs = root->ct_mpm;
		BRect bounds = window->Bounds();
		// A window has whole pixels, so a minimum with a fraction is rounded up; rounded down, the
		// tree would not fit.
		EXPECT_EQ(bounds.Width() + 1, std::ceil(prefs.mini.x));
		EXPECT_EQ(bounds.Height() + 1, std::ceil(prefs.mini.y));
		// Two buttons of at least 75 pixels and the gap side by side.
		EXPECT_GE(bounds.Width() + 1, 75 + 20 + 75);
		// The limits count as Width() does, one less than the pixels. The maximum is rounded down,
		// so that the window never grows past what the tree can take.
		float minWidth, maxWidth, minHeight, maxHeight;
		window->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
		EXPECT_EQ(minWidth, bounds.Width());
		EXPECT_EQ(minHeight, bounds.Height());
		EXPECT_EQ(maxWidth, std::floor(prefs.maxi.x) - 1);
		EXPECT_EQ(maxHeight, std::floor(prefs.maxi.y) - 1);
		for (BView* view : std::vector<BView*>{label, swatch, load, gap, save}) {
			BRect rect = window_rect(view);
			EXPECT_TRUE(rect.IsValid()) << rect;
			EXPECT_TRUE(bounds.Contains(rect)) << rect << " outside " << bounds;
		}
		return window->Frame();
	});

	headless::window_info info;
	// The screen keeps its own record of the window, which must agree with the frame the window
	// itself reports.
	ASSERT_TRUE(headless::find_window("Empty frame", &info));
	EXPECT_EQ(info.frame, frame);
	EXPECT_FALSE(info.hidden);
}

TEST_F(LayoutTest, BorderKeepsItsLineAndSpacingAroundTheChild)
{
	const rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	struct Case {
		uint32 style;
		int32 thickness;
		rgb_color edge;  // the pixel on the border's left edge, halfway down
	};
	const Case cases[] = {
		{M_NO_BORDER, 0, panel},
		{M_RAISED_BORDER, 2, tint_color(panel, B_LIGHTEN_MAX_TINT)},
		{M_LOWERED_BORDER, 2, tint_color(panel, B_DARKEN_1_TINT)},
		{M_LINE_BORDER, 1, tint_color(panel, B_DARKEN_4_TINT)},
		{M_ETCHED_BORDER, 2, tint_color(panel, B_DARKEN_2_TINT)},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message() << "style " << test.style);
		const int32 spacing = 3;
		// Minimum and maximum are the same, so the border has no room to give away and its size is
		// exactly the child plus both sides. An etched border has 2 + 3 = 5 pixels a side, which
		// makes 50 x 40.
		Space* child = new Space(minimax(40, 30, 40, 30, 1));
		MBorder* border = new MBorder(test.style, spacing, NULL, child);
		minimax prefs = border->layoutprefs();
		int32 side = test.thickness + spacing;
		EXPECT_EQ(prefs.mini, BPoint(40 + 2 * side, 30 + 2 * side));
		EXPECT_EQ(prefs.maxi, prefs.mini);

		// The empty frame sits at (50, 60), and the window takes the border's minimum as its size.
		RecordingWindow* window = Show(new RecordingWindow(BRect(50, 60, 49, 59)), border);
		BRect onScreen = locked(window, [&] {
			EXPECT_EQ(window->Bounds(), BRect(0, 0, 40 + 2 * side - 1, 30 + 2 * side - 1));
			EXPECT_EQ(child->Frame(), rect_of(side, side, 40, 30));
			return screen_rect(border);
		});
		// The border is 36 to 40 pixels high, so 20 down is clear of the corners. Without a line
		// this pixel is part of the spacing and shows the panel colour.
		EXPECT_EQ(headless::pixel(onScreen.left, onScreen.top + 20), test.edge);
		if (test.style == M_ETCHED_BORDER) {
			// The etched line is two lines side by side, the dark one outside and the light one
			// inside.
			EXPECT_EQ(headless::pixel(onScreen.left + 1, onScreen.top + 20),
				tint_color(panel, B_LIGHTEN_MAX_TINT));
		}
	}
}

TEST_F(LayoutTest, BorderTextSitsInTheTopEdge)
{
	Space* child = new Space(minimax(10, 10, 10, 10, 1));
	MBorder border(M_ETCHED_BORDER, 4, "Colours", child);
	minimax prefs = border.layoutprefs();
	font_height height;
	border.GetFontHeight(&height);
	float textHeight = std::ceil(height.ascent) + std::ceil(height.descent);
	EXPECT_EQ(prefs.mini.x, std::ceil(border.StringWidth("Colours")) + 16);
	// From the top: the text in place of the upper line, the spacing, the child, the spacing again
	// and the lower line of 2 pixels.
	EXPECT_EQ(prefs.mini.y, textHeight + 4 + 10 + 4 + 2);
	border.layout(BRect(0, 0, prefs.mini.x - 1, prefs.mini.y - 1));
	// The child starts after a line of 2 and a spacing of 4, and the same 6 come off on the right.
	// It fills the width between them, which the text has set, though its own maximum is 10.
	EXPECT_EQ(child->Frame(), rect_of(6, textHeight + 4, prefs.mini.x - 12, 10));
}

TEST_F(LayoutTest, ButtonTakesItsPreferredSizeForNegativeFields)
{
	struct Case {
		minimax given;
		bool preferredWidth, preferredHeight;  // else the given minimum
	};
	const Case cases[] = {
		{minimax(-1, -1, 1000000, 1000000, 1.0), true, true},
		{minimax(200, -1, 1000000, 1000000, 1.0), false, true},
		{minimax(-1, 40, 1000000, 1000000, 1.0), true, false},
	};
	for (const Case& test : cases) {
		MButton button("Save Colors", new BMessage('save'), NULL, test.given);
		float width, height;
		button.GetPreferredSize(&width, &height);
		minimax prefs = button.layoutprefs();
		// GetPreferredSize() counts as Width() does, so one is added to get pixels. A field that
		// is not negative stands as given, each direction on its own: 200 stays 200 while the
		// height is still the preferred one.
		EXPECT_EQ(prefs.mini.x, test.preferredWidth ? width + 1 : test.given.mini.x);
		EXPECT_EQ(prefs.mini.y, test.preferredHeight ? height + 1 : test.given.mini.y);
		EXPECT_EQ(prefs.maxi, BPoint(1000000, 1000000));
		EXPECT_EQ(button.ct_mpm.mini, prefs.mini);
	}
	// A negative maximum is the preferred size too: the button cannot grow.
	MButton fixed("Apply", NULL, NULL, minimax(-1, -1, -1, -1, 1.0));
	minimax prefs = fixed.layoutprefs();
	EXPECT_EQ(prefs.maxi, prefs.mini);
	EXPECT_GE(prefs.mini.x, 75);
}

TEST_F(LayoutTest, ButtonSendsToItsTargetOrElseToTheWindow)
{
	RecordingHandler* handler = new RecordingHandler;
	MButton* toWindow = new MButton("Revert", new BMessage('revt'), NULL, minimax(-1, -1, -1, -1));
	MButton* toHandler = new MButton("Apply", new BMessage('aply'), handler,
		minimax(-1, -1, -1, -1));
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 99, 99), "Buttons");
	// The handler joins the window before the window is shown, so it already has a looper when its
	// button is clicked.
	window->AddHandler(handler);
	Show(window, new HGroup(toWindow, toHandler, NULL));

	BRect first = locked(window, [&] { return screen_rect(toWindow); });
	BRect second = locked(window, [&] { return screen_rect(toHandler); });
	// Clicks are in screen coordinates and aim at the middle of each button. No lock is held here,
	// as the window's thread has to handle them.
	headless::click(BPoint((first.left + first.right) / 2, (first.top + first.bottom) / 2));
	headless::click(BPoint((second.left + second.right) / 2, (second.top + second.bottom) / 2));
	ASSERT_TRUE(headless::wait_until_idle());

	std::vector<uint32> windowCodes;
	// The window records every message it gets, so the codes of the two buttons are picked out.
	// Looking for both shows that 'aply' did not reach the window as well.
	for (uint32 code : window->Codes()) {
		if (code == 'revt' || code == 'aply')
			windowCodes.push_back(code);
	}
	EXPECT_EQ(windowCodes, std::vector<uint32>{'revt'});
	EXPECT_EQ(handler->Codes(), std::vector<uint32>{'aply'});
	// Taken out under the window's lock, the handler belongs to no looper when it is deleted.
	locked(window, [&] { window->RemoveHandler(handler); });
	delete handler;
}

TEST_F(LayoutTest, ColourRowGivesTheLabelTheExtraWidth)
{
	MStringView* label = new MStringView("Inactive Border", B_ALIGN_LEFT,
		minimax(10, 10, 65536, 65536, 1.0));
	Space* fixed = new Space(minimax(40, 8, 40, 8, 1));
	HGroup* row = new HGroup(label, fixed, NULL);
	RecordingWindow* window = Show(new RecordingWindow(BRect(10, 40, 9, 39), "Row"), row);

	minimax prefs = locked(window, [&] {
		font_height height;
		label->GetFontHeight(&height);
		minimax labelPrefs = label->ct_mpm;
		// The minimum of 10 asked for is too small for the text, so the label's own size wins.
		EXPECT_GE(labelPrefs.mini.x, label->StringWidth("Inactive Border"));
		EXPECT_GE(labelPrefs.mini.y, height.ascent + height.descent);
		return labelPrefs;
	});
	EXPECT_EQ(prefs.maxi, BPoint(65536, 65536));
	int32 textWidth = (int32)prefs.mini.x, rowHeight = (int32)prefs.mini.y;
	locked(window, [&] {
		// From an empty frame the window gets the row's minimum, which leaves the label its text's
		// width and the fixed view its 40.
		EXPECT_EQ(window->Bounds(), BRect(0, 0, textWidth + 40 - 1, rowHeight - 1));
		EXPECT_EQ(window_rect(label), rect_of(0, 0, textWidth, rowHeight));
		// The fixed view is shorter than the text: centred down the row.
		EXPECT_EQ(window_rect(fixed), rect_of(textWidth, (rowHeight - 8) / 2, 40, 8));
	});

	// The row's height is fixed by the fixed view's maximum and the text's minimum.
	Resize(window, textWidth + 40 + 100, rowHeight + 50);
	locked(window, [&] {
		// The 50 extra pixels of height are refused by the window's limits. All 100 of width go to
		// the label, as the other view cannot grow, weight or no weight.
		EXPECT_EQ(window->Bounds(), BRect(0, 0, textWidth + 140 - 1, rowHeight - 1));
		EXPECT_EQ(window_rect(label), rect_of(0, 0, textWidth + 100, rowHeight));
		EXPECT_EQ(window_rect(fixed), rect_of(textWidth + 100, (rowHeight - 8) / 2, 40, 8));
	});
}

TEST_F(LayoutTest, RowsOfLabelsOfDifferentWidthsLineUpWhatFollows)
{
	MStringView* shortLabel = new MStringView("Frame", B_ALIGN_LEFT,
		minimax(10, 10, 65536, 65536, 1.0));
	MStringView* longLabel = new MStringView("Inactive Border", B_ALIGN_LEFT,
		minimax(10, 10, 65536, 65536, 1.0));
	Space* first = new Space(minimax(16, 14, 100000, 100000, 1));
	Space* second = new Space(minimax(16, 14, 100000, 100000, 1));
	VGroup* root = new VGroup(new HGroup(shortLabel, first, NULL),
		new HGroup(longLabel, second, NULL), NULL);
	RecordingWindow* window = Show(new RecordingWindow(BRect(10, 40, 9, 39), "Rows"), root);

	int32 longWidth = locked(window, [&] { return (int32)std::ceil(longLabel->ct_mpm.mini.x); });
	EXPECT_GT(longWidth,
		locked(window, [&] { return (int32)std::ceil(shortLabel->ct_mpm.mini.x); }));

	// From the length where the long label just fits its half on, both rows split
	// at the middle; at an odd width the labels' share ends on half a pixel, which
	// rounds up.
	for (int32 width : {2 * longWidth, 2 * longWidth + 101}) {
		SCOPED_TRACE(testing::Message() << "width " << width);
		Resize(window, width, 100);
		// With a long label of 80 the widths are 160 and 261. Half of 160 is just its minimum;
		// half of 261 is 130.5, so the label gets 131 pixels and the swatch runs from 131 to 260.
		// Any narrower, the long label would keep its minimum and the rows would part.
		int32 half = (width + 1) / 2;
		locked(window, [&] {
			EXPECT_EQ(window_rect(shortLabel).Width() + 1, half);
			EXPECT_EQ(window_rect(longLabel).Width() + 1, half);
			EXPECT_EQ(window_rect(first).left, half);
			EXPECT_EQ(window_rect(second).left, half);
			EXPECT_EQ(window_rect(first).right, width - 1);
			EXPECT_EQ(window_rect(second).right, width - 1);
		});
	}
}
