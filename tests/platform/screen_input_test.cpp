// Pointer and keyboard input as a user gives it: moving and resizing windows by their
// decorations, activation by a click, mouse messages reaching the right view with the
// right buttons and transit codes, keyboard focus moving with Tab, keys and shortcuts.
#include <Control.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "HeadlessScreen.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

using namespace tmtest;

namespace {

// Drives windows with simulated pointer and key input and checks which hooks ran, with which
// values. Views and windows note their hooks as events in a locked log, because the hooks run in
// the window's thread and the test thread reads them. A test usually shows its windows, waits
// until idle, takes the log to discard what showing caused, sends input, waits again and compares.
// Input points are in screen coordinates, while noted points are in those of the view that
// received them.
struct Event {
	std::string kind;
	BPoint where;
	uint32 value;  // buttons, or the transit code of a move
	// Compares kind, point and value, so an expected event has to match in all three.
	bool operator==(const Event&) const = default;
};

// Lets a failed comparison print its events in readable form.
std::ostream& operator<<(std::ostream& out, const Event& e)
{
	return out << e.kind << "(" << e.where.x << "," << e.where.y << ":" << e.value << ")";
}

// What a view or window noted, for the test thread to take.
class EventLog {
public:
	void Note(const Event& event)
	{
		std::lock_guard<std::mutex> lock(fLock);
		fEvents.push_back(event);
	}
	// Empties the log as it reads it, so a second call returns only what was noted since the
	// first. Tests rely on this to drop events caused by their own setup.
	std::vector<Event> Take()
	{
		std::lock_guard<std::mutex> lock(fLock);
		std::vector<Event> events;
		events.swap(fEvents);
		return events;
	}

private:
	std::mutex fLock;
	std::vector<Event> fEvents;
};

// A view that notes what it receives, for the test thread to read.
class RecordingView : public BView {
public:
	// B_FRAME_EVENTS is needed for FrameResized to be called; a caller that passes its own flags
	// has to keep it to see "resized" events.
	RecordingView(BRect frame, const char* name, uint32 resizing = B_FOLLOW_NONE,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS)
		: BView(frame, name, resizing, flags)
	{
		SetViewColor(make_color(240, 240, 240));
	}

	void MouseDown(BPoint where) override
	{
		BPoint at;
		uint32 buttons;
		// The hook is not given the buttons, so they are asked for here. The position that comes
		// with them is not used: the event keeps the point passed to the hook.
		GetMouse(&at, &buttons);
		Note({"down", where, buttons});
	}
	void MouseUp(BPoint where) override { Note({"up", where, 0}); }
	void MouseMoved(BPoint where, uint32 transit, const BMessage*) override
	{
		Note({"moved", where, transit});
	}
	void KeyDown(const char* bytes, int32 length) override
	{
		// Uses the length given, so the text does not depend on a terminating zero.
		Note({std::string("key:") + std::string(bytes, length), BPoint(), 0});
	}
	void FrameResized(float width, float height) override
	{
		// The point carries a size here: x is the width and y the height.
		Note({"resized", BPoint(width, height), 0});
	}

	std::vector<Event> Take() { return fLog.Take(); }

private:
	void Note(const Event& event) { fLog.Note(event); }

	EventLog fLog;
};

// A window that notes its own hooks.
class RecordingWindow : public BWindow {
public:
	RecordingWindow(BRect frame, const char* title, uint32 flags = 0)
		: BWindow(frame, title, B_TITLED_WINDOW, flags)
	{}

	void FrameMoved(BPoint where) override { Note("moved", where); }
	void FrameResized(float width, float height) override
	{
		Note("resized", BPoint(width, height));
	}
	void WindowActivated(bool active) override { Note(active ? "active" : "inactive", BPoint()); }
	// Runs in the window's thread when the window is asked to close. Returning true lets the
	// window quit and delete itself, after which a test must not use its pointer.
	bool QuitRequested() override
	{
		Note("quit?", BPoint());
		// The lock covers only the flag; the log used by Note has its own.
		std::lock_guard<std::mutex> lock(fLock);
		return fAgreeToQuit;
	}

	void SetAgreeToQuit(bool agree)
	{
		std::lock_guard<std::mutex> lock(fLock);
		fAgreeToQuit = agree;
	}
	std::vector<Event> Take() { return fLog.Take(); }

private:
	void Note(const char* kind, BPoint where) { fLog.Note({kind, where, 0}); }

	EventLog fLog;
	std::mutex fLock;  // for fAgreeToQuit
	bool fAgreeToQuit = true;
};

// A control that draws the focus ring around itself, as the controls built on it do.
class RingControl : public BControl {
public:
	RingControl(BRect frame, const char* name)
		: BControl(frame, name, NULL, new BMessage('ring'), B_FOLLOW_NONE,
			B_WILL_DRAW | B_NAVIGABLE)
	{}

	void Draw(BRect) override
	{
		// Without the focus the frame is drawn in the view's own colour, so it cannot be told from
		// the background and a pixel on it shows whether the ring is there.
		SetHighColor(IsFocus() ? keyboard_navigation_color() : ViewColor());
		StrokeRect(Bounds());
	}
};

// A place to grab the tab: 12 pixels right of the close box, so that the press does not land on
// the box, and halfway down the tab.
BPoint title_point(const headless::window_info& w)
{
	return BPoint(w.close_box.right + 12, center(w.tab).y);
}

TEST(WindowInput, DraggingTheTabMovesTheWindow)
{
	HeadlessScreen screen;
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299), "Mover");
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	headless::window_info before = window_named("Mover");
	// Drops the hooks that showing the window caused, so that those taken later come from the
	// drag.
	window->Take();

	headless::drag(title_point(before), title_point(before) + BPoint(60, 40));
	ASSERT_TRUE(headless::wait_until_idle());

	headless::window_info after = window_named("Mover");
	EXPECT_EQ(after.frame, before.frame.OffsetByCopy(60, 40));
	EXPECT_EQ(locked(window, [&] { return window->Frame(); }), after.frame);
	std::vector<Event> hooks = window->Take();
	ASSERT_FALSE(hooks.empty());
	// Only the last hook is compared, since a drag made of several steps may report positions in
	// between.
	EXPECT_EQ(hooks.back(), (Event{"moved", after.frame.LeftTop(), 0}));
	// What the window left behind is desktop again.
	EXPECT_PRED2(same_rgb,
		headless::pixel((int32)before.decorated_frame.left + 2, (int32)before.frame.bottom),
		make_color(51, 102, 152));
}

struct ResizeCase {
	const char* name;
	uint32 flags;
	float maxWidth;  // size limit set before the drag, 0 for none
	// With the content ending at (399, 349), offsets of 3 and 3 press at (402, 352), just outside
	// the content on the border's corner.
	int32 fromX, fromY;  // where the press lands, relative to the content's right bottom
	BPoint delta;
	BPoint sizeChange;  // expected change of width and height
	BPoint moved;  // expected move of the content's left top
};

class WindowResize : public testing::TestWithParam<ResizeCase> {};

TEST_P(WindowResize, DraggingTheBorderResizesWithinTheLimits)
{
	const ResizeCase& c = GetParam();
	HeadlessScreen screen;
	RecordingWindow* window = new RecordingWindow(BRect(200, 200, 399, 349), "Sizer", c.flags);
	// Follows all sides, so its frame has to match the content area after any resize.
	RecordingView* view = new RecordingView(window->Bounds(), "all", B_FOLLOW_ALL_SIDES);
	window->AddChild(view);
	if (c.maxWidth > 0)
		window->SetSizeLimits(50, c.maxWidth, 50, 1000);
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	BRect before = window_named("Sizer").frame;
	view->Take();

	BPoint from(before.right + c.fromX, before.bottom + c.fromY);
	headless::drag(from, from + c.delta);
	ASSERT_TRUE(headless::wait_until_idle());

	BRect after = window_named("Sizer").frame;
	EXPECT_EQ(after.Width(), before.Width() + c.sizeChange.x);
	EXPECT_EQ(after.Height(), before.Height() + c.sizeChange.y);
	EXPECT_EQ(after.LeftTop(), before.LeftTop() + c.moved);
	BRect viewFrame = locked(window, [&] { return view->Frame(); });
	EXPECT_EQ(viewFrame, after.OffsetToCopy(0, 0));
	// A case that leaves the size alone has no resize event to look for.
	if (c.sizeChange != BPoint(0, 0)) {
		std::vector<Event> events = view->Take();
		ASSERT_FALSE(events.empty());
		EXPECT_EQ(events.back(), (Event{"resized", BPoint(after.Width(), after.Height()), 0}));
	}
}

// The frame's width is 399 - 200 = 199, so a limit of 230 leaves room for 31 of the 200 pixels
// dragged. The edge cases press away from the corner, at 60 above the bottom or 100 left of the
// right side, and only the part of the drag across that edge counts: (40, 25) on the right edge
// widens by 40 and adds no height.
INSTANTIATE_TEST_SUITE_P(WindowInput, WindowResize,
	testing::Values(ResizeCase{"Corner", 0, 0, 3, 3, BPoint(50, 30), BPoint(50, 30), BPoint(0, 0)},
		ResizeCase{"RightEdge", 0, 0, 3, -60, BPoint(40, 25), BPoint(40, 0), BPoint(0, 0)},
		ResizeCase{"BottomEdge", 0, 0, -100, 3, BPoint(20, 35), BPoint(0, 35), BPoint(0, 0)},
		ResizeCase{"LimitedWidth", 0, 230, 3, 3, BPoint(200, 10), BPoint(31, 10), BPoint(0, 0)},
		ResizeCase{"NotResizableMovesInstead", B_NOT_RESIZABLE, 0, 3, 3, BPoint(20, 15),
			BPoint(0, 0), BPoint(20, 15)},
		ResizeCase{"NotHorizontally", B_NOT_H_RESIZABLE, 0, 3, 3, BPoint(30, 30), BPoint(0, 30),
			BPoint(0, 0)}),
	[](const testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

TEST(WindowInput, AClickActivatesAndRaisesAndReachesTheView)
{
	HeadlessScreen screen;
	RecordingWindow* back = new RecordingWindow(BRect(100, 100, 399, 299), "Back");
	RecordingView* view = new RecordingView(back->Bounds(), "back view");
	back->AddChild(view);
	back->Show();
	RecordingWindow* front = new RecordingWindow(BRect(300, 200, 599, 399), "Front");
	front->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(window_named("Front").active);
	EXPECT_FALSE(window_named("Back").active);
	back->Take();
	front->Take();
	view->Take();

	// Only the back window covers this point, as the front one starts at (300, 200). In the view
	// it is (50, 50).
	headless::click(BPoint(150, 150));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(window_named("Back").active);
	EXPECT_FALSE(window_named("Front").active);
	// The list starts with the frontmost window.
	EXPECT_EQ(headless::windows().front().title, "Back");
	// The whole log is compared, so a second activation or a stray move would fail here.
	EXPECT_EQ(back->Take(), (std::vector<Event>{{"active", BPoint(), 0}}));
	EXPECT_EQ(front->Take(), (std::vector<Event>{{"inactive", BPoint(), 0}}));
	EXPECT_TRUE(locked(back, [&] { return back->IsActive(); }));
	std::vector<Event> events = view->Take();
	// Searched for rather than compared whole, because the click may bring pointer moves with it.
	EXPECT_NE(std::find(events.begin(), events.end(), Event{"down", BPoint(50, 50), 1}),
		events.end());
	// Raised: the part that the front window covered shows the back window now.
	EXPECT_PRED2(same_rgb, headless::pixel(350, 250), make_color(240, 240, 240));
}

// A window at (100, 100) with two recording views side by side, shown and settled.
struct TwoViews {
	// The window owns both views once they are added; the 50 pixels between them, 100 to 149,
	// belong to neither.
	RecordingView* left = new RecordingView(BRect(0, 0, 99, 199), "left");
	RecordingView* right = new RecordingView(BRect(150, 0, 299, 199), "right");

	explicit TwoViews(const char* title)
	{
		BWindow* window = new BWindow(BRect(100, 100, 399, 299), title, B_TITLED_WINDOW, 0);
		window->AddChild(left);
		window->AddChild(right);
		window->Show();
		// The ASSERT macros return from the function they are in, which a constructor does not
		// allow, so this check is an EXPECT.
		EXPECT_TRUE(headless::wait_until_idle());
	}
};

class PointerButtons : public testing::TestWithParam<uint32> {};

TEST_P(PointerButtons, PressesReachTheViewUnderThePointerInItsCoordinates)
{
	HeadlessScreen screen;
	TwoViews views("Buttons");
	RecordingView* left = views.left;
	RecordingView* right = views.right;
	left->Take();
	right->Take();

	// The point is (170, 30) in the window. The right view starts at 150, so it should see (20,
	// 30).
	headless::click(BPoint(100 + 170, 100 + 30), GetParam());
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(left->Take().empty());
	std::vector<Event> events = right->Take();
	std::vector<Event> presses;
	for (const Event& e : events) {
		// Moves are left out: bringing the pointer to the spot may cause some, and only the press
		// and release matter here.
		if (e.kind != "moved")
			presses.push_back(e);
	}
	EXPECT_EQ(presses,
		(std::vector<Event>{{"down", BPoint(20, 30), GetParam()}, {"up", BPoint(20, 30), 0}}));
}

// The last case holds two buttons at once, which have to arrive together as one mask.
INSTANTIATE_TEST_SUITE_P(WindowInput, PointerButtons,
	testing::Values(B_PRIMARY_MOUSE_BUTTON, B_SECONDARY_MOUSE_BUTTON, B_TERTIARY_MOUSE_BUTTON,
		B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON));

TEST(WindowInput, MovesCarryTransitCodesAcrossViewsAndOutOfTheWindow)
{
	HeadlessScreen screen;
	TwoViews views("Transit");
	RecordingView* left = views.left;
	RecordingView* right = views.right;

	// The third step leaves the left view for the right one, so both hear of it: (160, 20) in the
	// left view's coordinates and (10, 20) in the right view's. The last step is outside the
	// window and still reaches the right view, as (350, 400).
	const BPoint steps[] = {BPoint(110, 110), BPoint(120, 115), BPoint(260, 120), BPoint(270, 120),
		BPoint(600, 500)};
	for (BPoint step : steps) {
		headless::move_pointer(step);
		// Waiting after every step keeps a move from being skipped in favour of a newer one, which
		// would lose transit codes.
		ASSERT_TRUE(headless::wait_until_idle());
	}
	EXPECT_EQ(left->Take(),
		(std::vector<Event>{{"moved", BPoint(10, 10), B_ENTERED_VIEW},
			{"moved", BPoint(20, 15), B_INSIDE_VIEW}, {"moved", BPoint(160, 20), B_EXITED_VIEW}}));
	EXPECT_EQ(right->Take(),
		(std::vector<Event>{{"moved", BPoint(10, 20), B_ENTERED_VIEW},
			{"moved", BPoint(20, 20), B_INSIDE_VIEW}, {"moved", BPoint(350, 400), B_EXITED_VIEW}}));
}

TEST(WindowInput, APressedViewKeepsThePointerUntilRelease)
{
	HeadlessScreen screen;
	TwoViews views("Capture");
	RecordingView* left = views.left;
	RecordingView* right = views.right;

	// Two even steps put the first stop at about (380, 125), over the right view, and the second
	// outside the window. The right view must still hear nothing, because the press was in the
	// left one.
	headless::drag(BPoint(120, 120), BPoint(640, 130), 2);
	ASSERT_TRUE(headless::wait_until_idle());
	std::vector<Event> events = left->Take();
	// Stops the test before the index below could run past the front of a short list.
	ASSERT_GE(events.size(), 3u);
	// The screen point (640, 130) less the view's origin at (100, 100).
	EXPECT_EQ(events[events.size() - 2], (Event{"moved", BPoint(540, 30), B_OUTSIDE_VIEW}));
	EXPECT_EQ(events.back(), (Event{"up", BPoint(540, 30), 0}));
	EXPECT_TRUE(right->Take().empty());
}

TEST(WindowInput, TabMovesTheFocusRingAmongNavigableControls)
{
	HeadlessScreen screen;
	BWindow* window = new BWindow(BRect(100, 100, 399, 199), "Focus", B_TITLED_WINDOW, 0);
	RingControl* first = new RingControl(BRect(10, 10, 59, 39), "first");
	RingControl* disabled = new RingControl(BRect(70, 10, 119, 39), "disabled");
	RingControl* hidden = new RingControl(BRect(130, 10, 179, 39), "hidden");
	RingControl* last = new RingControl(BRect(190, 10, 239, 39), "last");
	disabled->SetEnabled(false);
	hidden->Hide();
	// The casts give the braced list a single element type, without which the loop does not
	// compile.
	for (BView* view : {(BView*)first, (BView*)disabled, (BView*)hidden, (BView*)last})
		window->AddChild(view);
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	// Reads the column x of the content at y = 25, which is halfway down the controls. Given a
	// control's left side, it hits the frame that the control strokes.
	auto ring = [](int32 x) { return headless::pixel(100 + x, 100 + 25); };
	rgb_color blue = keyboard_navigation_color();
	EXPECT_FALSE(same_rgb(ring(10), blue));

	struct Step {
		const char* bytes;
		uint32 modifiers;
		BView* focus;
	};
	// Tab passes over the disabled and the hidden control, going from first to last, and then
	// wraps round to first. Shift+Tab wraps the other way, from first back to last.
	const Step steps[] = {{"\t", 0, first}, {"\t", 0, last}, {"\t", 0, first},
		{"\t", B_SHIFT_KEY, last}};
	for (const Step& step : steps) {
		headless::key(step.bytes, 0x26, step.modifiers);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(locked(window, [&] { return window->CurrentFocus(); }), step.focus);
		EXPECT_EQ(same_rgb(ring(10), blue), step.focus == first);
		EXPECT_EQ(same_rgb(ring(190), blue), step.focus == last);
	}
}

TEST(WindowInput, KeysGoToTheFocusViewOfTheActiveWindow)
{
	HeadlessScreen screen;
	BWindow* window = new BWindow(BRect(100, 100, 399, 199), "Keys", B_TITLED_WINDOW, 0);
	RecordingView* view = new RecordingView(BRect(10, 10, 100, 50), "typing");
	window->AddChild(view);
	window->Show();
	locked(window, [&] { view->MakeFocus(true); });
	ASSERT_TRUE(headless::wait_until_idle());
	headless::type_text("aZ\n");
	ASSERT_TRUE(headless::wait_until_idle());
	std::vector<Event> keys;
	for (const Event& e : view->Take()) {
		// True when the kind starts with "key:", which leaves out moves and frame events.
		if (e.kind.rfind("key:", 0) == 0)
			keys.push_back(e);
	}
	// The shift needed for the capital is not seen as an event of its own: the view gets the
	// finished character.
	EXPECT_EQ(keys,
		(std::vector<Event>{{"key:a", BPoint(), 0}, {"key:Z", BPoint(), 0},
			{"key:\n", BPoint(), 0}}));
}

struct CloseCase {
	const char* name;
	bool agree;
	bool byKey;  // Alt+W instead of the close box
};

class WindowClose : public testing::TestWithParam<CloseCase> {};

TEST_P(WindowClose, CloseBoxAndAltWAskTheWindow)
{
	HeadlessScreen screen;
	RecordingWindow* window = new RecordingWindow(BRect(100, 100, 399, 299), "Closing");
	window->SetAgreeToQuit(GetParam().agree);
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	// Taken while the window is sure to exist, as the place of its close box is needed for the
	// click.
	headless::window_info info = window_named("Closing");
	window->Take();
	if (GetParam().byKey)
		headless::key("w", 0x28, B_COMMAND_KEY);
	else
		headless::click(center(info.close_box));
	ASSERT_TRUE(headless::wait_until_idle());
	headless::window_info left;
	// The window should still be found exactly when it refused.
	EXPECT_EQ(headless::find_window("Closing", &left), !GetParam().agree);
	// The pointer is used only after a refusal; a window that agreed has deleted itself by now.
	if (!GetParam().agree) {
		std::vector<Event> hooks = window->Take();
		EXPECT_NE(std::find(hooks.begin(), hooks.end(), Event{"quit?", BPoint(), 0}), hooks.end());
		// So that the application can end.
		window->SetAgreeToQuit(true);
	}
}

INSTANTIATE_TEST_SUITE_P(WindowInput, WindowClose,
	testing::Values(CloseCase{"BoxAgreed", true, false}, CloseCase{"BoxRefused", false, false},
		CloseCase{"AltWAgreed", true, true}, CloseCase{"AltWRefused", false, true}),
	[](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST(WindowInput, TheZoomBoxTogglesBetweenTheScreenAndTheOldFrame)
{
	HeadlessScreen screen(800, 600);
	BWindow* window = new BWindow(BRect(100, 100, 299, 199), "Zoomer", B_TITLED_WINDOW, 0);
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	headless::window_info before = window_named("Zoomer");

	headless::click(center(before.zoom_box));
	ASSERT_TRUE(headless::wait_until_idle());
	headless::window_info zoomed = window_named("Zoomer");
	// The frame with its decoration fills the 800 x 600 screen. Edges are inclusive, hence 799 and
	// 599.
	EXPECT_EQ(zoomed.decorated_frame.left, 0);
	EXPECT_EQ(zoomed.decorated_frame.top, 0);
	EXPECT_EQ(zoomed.decorated_frame.right, 799);
	EXPECT_EQ(zoomed.decorated_frame.bottom, 599);
	EXPECT_EQ(locked(window, [&] { return window->Frame(); }), zoomed.frame);

	// The box has moved with the window, so its place comes from the zoomed state and not from the
	// first one.
	headless::click(center(zoomed.zoom_box));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(window_named("Zoomer").frame, before.frame);
}

TEST(WindowInput, AltQAsksTheApplicationToQuit)
{
	HeadlessScreen screen;
	BWindow* window = new BWindow(BRect(100, 100, 399, 299), "Quitting", B_TITLED_WINDOW, 0);
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	headless::key("q", 0x27, B_COMMAND_KEY);
	ASSERT_TRUE(headless::wait_until_idle());
	// A plain BWindow agrees to quit by default, so nothing holds the application back.
	EXPECT_TRUE(headless::windows().empty());
}

TEST(WindowInput, EnterGoesToTheDefaultButtonWhenNoViewTakesIt)
{
	HeadlessScreen screen;
	BWindow* window = new BWindow(BRect(100, 100, 399, 299), "Default", B_TITLED_WINDOW, 0);
	RecordingView* button = new RecordingView(BRect(10, 10, 80, 30), "default");
	BView* plain = new BView(BRect(10, 50, 80, 70), "plain", B_FOLLOW_NONE, 0);
	RecordingView* typing = new RecordingView(BRect(10, 90, 80, 110), "typing");
	window->AddChild(button);
	window->AddChild(plain);
	window->AddChild(typing);
	// Any view stands in for the button class here.
	window->SetDefaultButton(reinterpret_cast<BButton*>(button));
	window->Show();
	ASSERT_TRUE(headless::wait_until_idle());

	struct Step {
		BView* focus;
		std::vector<Event> atButton;
		std::vector<Event> atTyping;
	};
	// The order matters: the first step needs a window in which nothing has the focus yet, and no
	// step takes the focus away again. The plain view has the focus but does nothing with the key,
	// so it passes on to the default button; the typing view keeps it.
	const Step steps[] = {{nullptr, {{"key:\n", BPoint(), 0}}, {}},
		{plain, {{"key:\n", BPoint(), 0}}, {}}, {typing, {}, {{"key:\n", BPoint(), 0}}}};
	for (const Step& step : steps) {
		locked(window, [&] {
			if (step.focus != nullptr)
				step.focus->MakeFocus(true);
		});
		headless::key("\n", 0x47);
		ASSERT_TRUE(headless::wait_until_idle());
		// Both logs are emptied at every step, so a key noted in one step cannot count for the
		// next.
		EXPECT_EQ(button->Take(), step.atButton);
		EXPECT_EQ(typing->Take(), step.atTyping);
	}
}

// A window that cannot keep up gets the newest pointer position, and always the last one
// before a button goes down or up.
class BusyWindow : public BWindow {
public:
	explicit BusyWindow(BRect frame)
		: BWindow(frame, "Busy", B_TITLED_WINDOW, 0)
	{}

	// Lets the test see that input has arrived in the queue while the window is unable to handle
	// it.
	bool Holds(uint32 what) const { return HasQueuedMessage(what); }
};

TEST(WindowInput, ABusyWindowSkipsMovesThatNewerOnesFollow)
{
	HeadlessScreen screen;
	BusyWindow* window = new BusyWindow(BRect(100, 100, 299, 199));
	RecordingView* view = new RecordingView(window->Bounds(), "view");
	window->AddChild(view);
	window->Show();
	// Puts the pointer inside the view beforehand, so that the later moves carry B_INSIDE_VIEW and
	// not B_ENTERED_VIEW.
	headless::move_pointer(BPoint(110, 110));
	ASSERT_TRUE(headless::wait_until_idle());
	view->Take();

	// Held by the test's lock, the window's messages wait in its queue.
	locked(window, [&] {
		for (BPoint where : {BPoint(120, 110), BPoint(130, 110), BPoint(140, 110)})
			headless::move_pointer(where);
		headless::press();
		headless::move_pointer(BPoint(150, 120));
		headless::move_pointer(BPoint(160, 130));
		headless::release();
		// The lock is kept until the release is queued. Let go sooner, the window could handle
		// some moves before newer ones arrive, and would then have nothing to skip.
		EXPECT_TRUE(eventually([&] { return window->Holds(B_MOUSE_UP); }));
	});
	ASSERT_TRUE(headless::wait_until_idle());
	// Of the three moves before the press only (140, 110) is left, which is (40, 10) in the view.
	// Of the two before the release, (150, 120) is skipped and (160, 130) arrives as (60, 30). The
	// press still reports button 1, although the release was already waiting.
	EXPECT_EQ(view->Take(),
		(std::vector<Event>{{"moved", BPoint(40, 10), B_INSIDE_VIEW}, {"down", BPoint(40, 10), 1},
			{"moved", BPoint(60, 30), B_INSIDE_VIEW}, {"up", BPoint(60, 30), 0}}));
}

}  // namespace
