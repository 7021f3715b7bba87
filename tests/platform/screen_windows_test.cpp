// Windows of their own, as on a desktop: the host is told of every shown window with its
// decorated frame, shape, role and owner, gets each window's pixels composited alone, and
// what its window manager does (moves, focus, minimising, closing) reaches the Be windows;
// presses on tabs and borders are handed to the window manager where one runs, a drag's
// outline is the host's, and the window list is a window of its own only where no window
// manager keeps the minimised windows.
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "HeadlessScreen.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

using namespace tmtest;
using BPrivate::HostedWindow;
using BPrivate::InputEvent;

namespace {

const rgb_color kContent = make_color(10, 120, 30);
const rgb_color kActiveTab = make_color(255, 203, 0);

// A view in one colour that starts a drag when pressed with Shift held.
class ContentView : public BView {
public:
	explicit ContentView(BRect frame)
		: BView(frame, "content", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
		SetViewColor(kContent);
	}

	void MouseDown(BPoint where) override
	{
		if (modifiers() & B_SHIFT_KEY) {
			BMessage drag('drag');
			DragMessage(&drag, BRect(where.x - 10, where.y - 10, where.x + 10, where.y + 10));
		}
	}
};

class CountingWindow : public BWindow {
public:
	CountingWindow(BRect frame, const char* title, window_feel feel, uint32 flags)
		: BWindow(frame, title, B_TITLED_WINDOW_LOOK, feel, flags)
	{
		AddChild(new ContentView(Bounds()));
	}

	void FrameMoved(BPoint) override { moves++; }
	void FrameResized(float, float) override { resizes++; }

	std::atomic<int32> moves = 0;
	std::atomic<int32> resizes = 0;
};

// A titled window, so that each has a tab.
CountingWindow* show_window(BRect frame, const char* title, window_feel feel = B_NORMAL_WINDOW_FEEL,
	uint32 flags = 0)
{
	auto* window = new CountingWindow(frame, title, feel, flags);
	window->Show();
	return window;
}

std::optional<HostedWindow> find_hosted(const char* title)
{
	for (const HostedWindow& window : headless::hosted_windows()) {
		if (window.title == title)
			return window;
	}
	return std::nullopt;
}

// The window as the host was told of it last, once it has been.
HostedWindow hosted(const char* title)
{
	EXPECT_TRUE(headless::wait_for([&] { return find_hosted(title).has_value(); }))
		<< "the host never heard of " << title;
	return find_hosted(title).value_or(HostedWindow{});
}

InputEvent host_says(InputEvent::Kind kind, int32 window)
{
	InputEvent event;
	event.kind = kind;
	event.window = window;
	return event;
}

BRect frame_of(BWindow* window)
{
	return locked(window, [&] { return window->Frame(); });
}

bool is_active(BWindow* window)
{
	return locked(window, [&] { return window->IsActive(); });
}

}  // namespace

TEST(ScreenWindows, EachShownWindowIsHostedWithItsDecorationsShapeAndPixels)
{
	HeadlessScreen screen(HeadlessScreen::OwnWindows{});
	show_window(BRect(100, 100, 299, 199), "Editor");
	show_window(BRect(400, 100, 499, 199), "Floating", B_FLOATING_APP_WINDOW_FEEL);
	show_window(BRect(400, 300, 499, 399), "Modal", B_MODAL_APP_WINDOW_FEEL);
	ASSERT_TRUE(headless::wait_until_idle());

	HostedWindow editor = hosted("Editor");
	headless::window_info shown = window_named("Editor");
	EXPECT_EQ(editor.frame, shown.decorated_frame);
	EXPECT_EQ(editor.role, HostedWindow::NORMAL);
	EXPECT_EQ(editor.transientFor, 0);
	// The tab is the shape's top; right of it the desktop shows through.
	BPoint tab = center(shown.tab) - editor.frame.LeftTop();
	BPoint rightOfTab(shown.tab.right + 4 - editor.frame.left, tab.y);
	EXPECT_TRUE(editor.shape.Contains(tab));
	EXPECT_FALSE(editor.shape.Contains(rightOfTab));
	BPoint content = center(shown.frame) - editor.frame.LeftTop();
	EXPECT_PRED2(same_rgb, headless::hosted_pixel(editor.id, (int32)content.x, (int32)content.y),
		kContent);

	// Floating and modal windows belong to the editor; the modal one is active.
	HostedWindow floating = hosted("Floating"), modal = hosted("Modal");
	EXPECT_EQ(floating.role, HostedWindow::FLOATING);
	EXPECT_EQ(floating.transientFor, editor.id);
	EXPECT_EQ(modal.role, HostedWindow::MODAL);
	EXPECT_EQ(modal.transientFor, editor.id);
	EXPECT_TRUE(modal.active);
	headless::window_info modalShown = window_named("Modal");
	BPoint modalTab(modalShown.close_box.right + 5 - modal.frame.left,
		center(modalShown.tab).y - modal.frame.top);
	EXPECT_PRED2(same_rgb, headless::hosted_pixel(modal.id, (int32)modalTab.x, (int32)modalTab.y),
		kActiveTab);

	// A window manager keeps the minimised windows: no window list of the desktop's own.
	EXPECT_FALSE(find_hosted("Windows").has_value());
}

TEST(ScreenWindows, WhatTheWindowManagerDoesReachesTheBeWindow)
{
	HeadlessScreen screen(HeadlessScreen::OwnWindows{});
	CountingWindow* editor = show_window(BRect(100, 100, 299, 199), "Editor");
	CountingWindow* other = show_window(BRect(500, 100, 699, 199), "Other");
	ASSERT_TRUE(headless::wait_until_idle());
	HostedWindow hostedEditor = hosted("Editor");
	const int32 id = hostedEditor.id;
	const BRect decorated = hostedEditor.frame;
	const BPoint contentOffset = frame_of(editor).LeftTop() - decorated.LeftTop();

	// Moved and resized by the window manager: the frame it gives holds the decorations.
	InputEvent configured = host_says(InputEvent::WINDOW_CONFIGURED, id);
	configured.where = BPoint(300, 250);
	configured.width = decorated.IntegerWidth() + 1 + 40;
	configured.height = decorated.IntegerHeight() + 1 + 20;
	headless::host_event(configured);
	ASSERT_TRUE(headless::wait_until_idle());
	BRect frame = frame_of(editor);
	EXPECT_EQ(frame.LeftTop(), BPoint(300, 250) + contentOffset);
	EXPECT_EQ(frame.Width(), 199 + 40);
	EXPECT_EQ(frame.Height(), 99 + 20);
	EXPECT_GE(editor->moves.load(), 1);
	EXPECT_GE(editor->resizes.load(), 1);
	// The same frame again is no news.
	int32 moves = editor->moves, resizes = editor->resizes;
	headless::host_event(configured);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(editor->moves.load(), moves);
	EXPECT_EQ(editor->resizes.load(), resizes);

	// The keyboard follows the X focus: to the editor, then to another program's window.
	headless::host_event(host_says(InputEvent::WINDOW_FOCUSED, id));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(is_active(editor));
	EXPECT_FALSE(is_active(other));
	EXPECT_TRUE(hosted("Editor").active);
	headless::host_event(host_says(InputEvent::WINDOW_FOCUSED, 0));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_FALSE(is_active(editor));
	EXPECT_FALSE(is_active(other));

	// Minimised from a taskbar and brought back.
	InputEvent minimized = host_says(InputEvent::WINDOW_MINIMIZED, id);
	minimized.minimized = true;
	headless::host_event(minimized);
	ASSERT_TRUE(headless::wait_for([&] { return hosted("Editor").minimized; }));
	EXPECT_TRUE(locked(editor, [&] { return editor->IsMinimized(); }));
	minimized.minimized = false;
	headless::host_event(minimized);
	ASSERT_TRUE(headless::wait_for([&] { return !hosted("Editor").minimized; }));
	EXPECT_FALSE(locked(editor, [&] { return editor->IsMinimized(); }));

	// Closed by the window manager, as by the close box.
	headless::host_event(host_says(InputEvent::WINDOW_CLOSE, id));
	ASSERT_TRUE(headless::wait_for([&] { return !find_hosted("Editor").has_value(); }));
	EXPECT_FALSE(showing("Editor"));
	EXPECT_TRUE(showing("Other"));
}

TEST(ScreenWindows, AFocusGoneToAnotherProgramLeavesEvenAModalWindowInactive)
{
	HeadlessScreen screen(HeadlessScreen::OwnWindows{});
	show_window(BRect(100, 100, 299, 199), "Editor");
	CountingWindow* modal = show_window(BRect(400, 300, 499, 399), "Modal",
		B_MODAL_APP_WINDOW_FEEL);
	ASSERT_TRUE(headless::wait_until_idle());
	ASSERT_TRUE(is_active(modal));
	headless::host_event(host_says(InputEvent::WINDOW_FOCUSED, 0));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_FALSE(is_active(modal));
	EXPECT_FALSE(hosted("Modal").active);
	// The focus given to the window the modal one blocks goes on to the modal one.
	headless::host_event(host_says(InputEvent::WINDOW_FOCUSED, hosted("Editor").id));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(is_active(modal));
	EXPECT_TRUE(hosted("Modal").active);
}

TEST(ScreenWindows, TabAndBorderPressesGoToTheWindowManagerWhereOneRuns)
{
	struct Case {
		bool windowManager;
		bool onBorder;  // the right border, else the tab
	};
	for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
		SCOPED_TRACE(std::string(c.windowManager ? "window manager" : "none") + ", "
			+ (c.onBorder ? "border" : "tab"));
		HeadlessScreen screen(HeadlessScreen::OwnWindows{c.windowManager});
		CountingWindow* window = show_window(BRect(100, 100, 299, 199), "Editor");
		ASSERT_TRUE(headless::wait_until_idle());
		headless::window_info shown = window_named("Editor");
		BRect before = frame_of(window);
		BPoint from = c.onBorder ? BPoint(shown.decorated_frame.right - 1, center(shown.frame).y)
								 : BPoint(shown.close_box.right + 5, center(shown.tab).y);
		headless::drag(from, from + BPoint(40, 30));
		BRect after = frame_of(window);
		if (c.windowManager) {
			std::vector<std::pair<int32, uint32>> handed = headless::hosted_move_resizes();
			ASSERT_EQ(handed.size(), 1u);
			EXPECT_EQ(handed[0].first, hosted("Editor").id);
			EXPECT_EQ(handed[0].second, c.onBorder ? (uint32)BPrivate::EDGE_RIGHT : 0u);
			EXPECT_EQ(after, before) << "the window manager moves it, not the server";
		} else {
			EXPECT_EQ(after, before.OffsetByCopy(40, 30));
			// Without a window manager, the desktop's window list is a window of its own.
			HostedWindow list = hosted("Windows");
			EXPECT_EQ(list.role, HostedWindow::WINDOW_LIST);
			EXPECT_EQ(list.frame, headless::window_list_frame());
		}
	}
}

TEST(ScreenWindows, ADragsOutlineIsShownByTheHostWhileItLasts)
{
	HeadlessScreen screen(HeadlessScreen::OwnWindows{});
	show_window(BRect(100, 100, 299, 199), "Editor");
	ASSERT_TRUE(headless::wait_until_idle());
	BPoint start = center(window_named("Editor").frame);
	headless::hold_modifiers(B_SHIFT_KEY);
	headless::move_pointer(start);
	headless::press();
	ASSERT_TRUE(headless::wait_until_idle());
	headless::move_pointer(start + BPoint(50, 20));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(headless::hosted_drag_outline(),
		BRect(start.x + 40, start.y + 10, start.x + 60, start.y + 30));
	headless::release();
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_FALSE(headless::hosted_drag_outline().IsValid());
	headless::hold_modifiers(0);
}
