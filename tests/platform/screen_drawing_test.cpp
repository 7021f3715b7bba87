// What views draw reaches the screen: updates in the view colour then Draw, children
// clipped out of their parent, drawing done outside an update, scrolling, resizing modes,
// and text measured through a view as its font measures it.
#include <Font.h>
#include <View.h>
#include <Window.h>

#include "HeadlessScreen.h"

#include <mutex>

using namespace tmtest;

namespace {

// Puts windows on a headless screen and compares single pixels, or values read under the window's
// lock, with what the views should have produced. Views are placed in window coordinates and
// pixels are read in screen coordinates, so with the content's left top at (100, 100) the point
// (5, 5) is read at (105, 105). The pixel tests wait until the screen is idle before they read, as
// drawing is done in the window's thread. For the same reason a shown window is changed and
// queried through locked.
const rgb_color kRed = make_color(220, 0, 0);
const rgb_color kGreen = make_color(0, 180, 0);
const rgb_color kGrey = make_color(216, 216, 216);

// Fills its whole bounds in red on every update, children or not.
class GreedyView : public BView {
public:
	explicit GreedyView(BRect frame, uint32 resizing = B_FOLLOW_NONE)
		: BView(frame, "greedy", resizing, B_WILL_DRAW)
	{}

	void Draw(BRect) override
	{
		// Bounds takes in the area under children too, so the red covers a child unless the child
		// is clipped out of what its parent draws.
		SetHighColor(kRed);
		FillRect(Bounds());
		// Draw runs in the window's thread while the test thread reads the counter.
		std::lock_guard<std::mutex> lock(fLock);
		fDraws++;
	}

	int32 Draws()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fDraws;
	}

private:
	std::mutex fLock;
	int32 fDraws = 0;
};

BWindow* make_window(BRect frame, const char* title)
{
	BWindow* window = new BWindow(frame, title, B_TITLED_WINDOW, 0);
	return window;
}

TEST(ViewDrawing, UpdatesPaintTheViewColourThenDrawWithChildrenClippedOut)
{
	HeadlessScreen screen;
	BWindow* window = make_window(BRect(100, 100, 299, 199), "Update");
	GreedyView* parent = new GreedyView(BRect(0, 0, 199, 99));
	BView* child = new BView(BRect(20, 20, 59, 59), "child", B_FOLLOW_NONE, 0);
	child->SetViewColor(kGreen);
	// Overlaps the right 50 columns of the greedy view as a sibling, not a child. It is added
	// later, and its grey is expected to win over the red there.
	BView* plain = new BView(BRect(150, 0, 199, 99), "plain", B_FOLLOW_NONE, 0);
	plain->SetViewColor(kGrey);
	window->AddChild(parent);
	parent->AddChild(child);
	window->AddChild(plain);
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	// In the parent's coordinates these three points are (5, 5), outside both other views, (40,
	// 40), inside the child, and (160, 50), inside the sibling.
	EXPECT_PRED2(same_rgb, headless::pixel(105, 105), kRed);
	EXPECT_PRED2(same_rgb, headless::pixel(140, 140), kGreen);
	EXPECT_PRED2(same_rgb, headless::pixel(260, 150), kGrey);

	// Read once the screen is idle, so that no update from showing the window can still raise the
	// count.
	int32 draws = parent->Draws();
	locked(window, [&] { child->SetViewColor(kGrey); });
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_PRED2(same_rgb, headless::pixel(140, 140), kGrey);
	EXPECT_PRED2(same_rgb, headless::pixel(105, 105), kRed);
	// The child's update did not need its parent's Draw.
	EXPECT_EQ(parent->Draws(), draws);
}

// On its first update, changes another view's colour: an invalidation made while drawing.
class ChainView : public BView {
public:
	ChainView(BRect frame, BView* other)
		: BView(frame, "chain", B_FOLLOW_NONE, B_WILL_DRAW),
		  fOther(other)
	{
		SetViewColor(kGrey);
	}

	void Draw(BRect) override
	{
		// The pointer is cleared after use, so only the first Draw changes the colour and later
		// updates leave the other view alone.
		if (fOther != nullptr)
			fOther->SetViewColor(kGreen);
		fOther = nullptr;
	}

private:
	// Belongs to the window it is attached to; null once the change has been made.
	BView* fOther;
};

TEST(ViewDrawing, AnInvalidationMadeWhileDrawingGetsItsOwnUpdate)
{
	HeadlessScreen screen;
	BWindow* window = make_window(BRect(100, 100, 299, 199), "Chain");
	BView* later = new BView(BRect(0, 0, 99, 99), "later", B_FOLLOW_NONE, 0);
	later->SetViewColor(kRed);
	window->AddChild(later);
	window->AddChild(new ChainView(BRect(100, 0, 199, 99), later));
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	// Red here would mean that the change made inside Draw was lost along with the update then
	// running.
	EXPECT_PRED2(same_rgb, headless::pixel(150, 150), kGreen);
	EXPECT_PRED2(same_rgb, headless::pixel(250, 150), kGrey);
}

TEST(ViewDrawing, DrawingOutsideAnUpdateReachesTheScreen)
{
	HeadlessScreen screen;
	BWindow* window = make_window(BRect(100, 100, 299, 199), "Direct");
	// Without B_WILL_DRAW no Draw hook is involved: what appears comes from the view colour and
	// the calls below.
	BView* view = new BView(BRect(0, 0, 199, 99), "canvas", B_FOLLOW_NONE, 0);
	view->SetViewColor(kGrey);
	window->AddChild(view);
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	locked(window, [&] {
		view->SetHighColor(kGreen);
		view->FillRect(BRect(10, 10, 29, 29));
		view->SetHighColor(kRed);
		view->StrokeLine(BPoint(0, 50), BPoint(199, 50));
	});
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_PRED2(same_rgb, headless::pixel(115, 115), kGreen);
	EXPECT_PRED2(same_rgb, headless::pixel(250, 150), kRed);
	// The line at y = 50 is one pixel thick and lands on screen row 150, so row 151 keeps the view
	// colour.
	EXPECT_PRED2(same_rgb, headless::pixel(250, 151), kGrey);
}

// Marks the point (50, 20) of its own coordinates.
class MarkView : public BView {
public:
	explicit MarkView(BRect frame)
		: BView(frame, "mark", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetViewColor(kGrey);
	}

	void Draw(BRect) override
	{
		SetHighColor(kRed);
		// Drawn at a fixed place in the view's coordinates, so only scrolling can move it on the
		// screen.
		FillRect(BRect(50, 20, 59, 29));
	}
};

TEST(ViewDrawing, ScrollingMovesWhatTheViewShows)
{
	HeadlessScreen screen;
	BWindow* window = make_window(BRect(100, 100, 299, 199), "Scroll");
	BView* view = new MarkView(BRect(0, 0, 199, 99));
	window->AddChild(view);
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_PRED2(same_rgb, headless::pixel(150, 120), kRed);
	locked(window, [&] {
		// The given point becomes the left top of the bounds while their size stays: 50 + 199 =
		// 249 and 20 + 99 = 119.
		view->ScrollTo(BPoint(50, 20));
		EXPECT_EQ(view->Bounds(), BRect(50, 20, 249, 119));
		EXPECT_EQ(view->ConvertToScreen(BPoint(50, 20)), BPoint(100, 100));
	});
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_PRED2(same_rgb, headless::pixel(100, 100), kRed);
	// This pixel held the mark before. It now shows the view's point (100, 40), which lies outside
	// the mark.
	EXPECT_PRED2(same_rgb, headless::pixel(150, 120), kGrey);
}

struct FollowCase {
	const char* name;
	uint32 mode;
	BRect after;  // the child's frame once the window is 40 wider and 20 taller
};

class ResizingModes : public testing::TestWithParam<FollowCase> {};

TEST_P(ResizingModes, ChildrenFollowTheirParentsEdges)
{
	HeadlessScreen screen;
	BWindow* window = make_window(BRect(100, 100, 299, 199), "Follow");
	BView* child = new BView(BRect(50, 30, 99, 59), "child", GetParam().mode, 0);
	window->AddChild(child);
	window->Show();
	locked(window, [&] { window->ResizeBy(40, 20); });
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(locked(window, [&] { return child->Frame(); }), GetParam().after);
	EXPECT_EQ(window_named("Follow").frame, BRect(100, 100, 339, 219));
}

// The child starts at 50 to 99 across and 30 to 59 down. Following the right edge shifts it by the
// full 40, to 90 to 139; following left and right keeps 50 and stretches 99 to 139. Centring moves
// it by half the growth, 20 across and 10 down, which gives (70, 40, 119, 69).
INSTANTIATE_TEST_SUITE_P(ViewDrawing, ResizingModes,
	testing::Values(FollowCase{"None", B_FOLLOW_NONE, BRect(50, 30, 99, 59)},
		FollowCase{"Right", B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(90, 30, 139, 59)},
		FollowCase{"LeftRight", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(50, 30, 139, 59)},
		FollowCase{"Bottom", B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, BRect(50, 50, 99, 79)},
		FollowCase{"AllSides", B_FOLLOW_ALL_SIDES, BRect(50, 30, 139, 79)},
		FollowCase{"Centred", B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(70, 40, 119, 69)}),
	[](const testing::TestParamInfo<FollowCase>& info) { return info.param.name; });

TEST(ViewDrawing, TextIsMeasuredAsTheViewsFontMeasuresIt)
{
	HeadlessScreen screen;
	BWindow* window = make_window(BRect(100, 100, 299, 199), "Fonts");
	BView* view = new BView(BRect(0, 0, 199, 99), "text", B_FOLLOW_NONE, 0);
	window->AddChild(view);
	window->Show();
	const char* text = "Inactive Border";
	locked(window, [&] {
		for (float size : {12.0f, 9.0f, 20.0f}) {
			SCOPED_TRACE(size);
			BFont font(be_bold_font);
			font.SetSize(size);
			view->SetFont(&font);
			EXPECT_EQ(view->StringWidth(text), font.StringWidth(text));
			// The length of 8 cuts the text after "Inactive".
			EXPECT_EQ(view->StringWidth(text, 8), font.StringWidth(text, 8));
			font_height viewHeight, fontHeight;
			view->GetFontHeight(&viewHeight);
			font.GetHeight(&fontHeight);
			EXPECT_EQ(viewHeight.ascent, fontHeight.ascent);
			EXPECT_EQ(viewHeight.descent, fontHeight.descent);
			EXPECT_EQ(viewHeight.leading, fontHeight.leading);
			// Without this, two widths of zero would pass the comparisons above.
			EXPECT_GT(view->StringWidth(text), 0);
		}
		// SetFontSize keeps the family: only the size changes.
		view->SetFont(be_plain_font);
		view->SetFontSize(18);
		BFont expected(be_plain_font);
		expected.SetSize(18);
		EXPECT_EQ(view->StringWidth(text), expected.StringWidth(text));
		// DrawString moves the pen by the string's width.
		view->MovePenTo(BPoint(5, 40));
		view->DrawString(text);
		// The pen started at x = 5 and stays on the baseline at y = 40.
		EXPECT_EQ(view->PenLocation(), BPoint(5 + expected.StringWidth(text), 40));
	});
}

}  // namespace
