// BAlert as the program's error alert and its callers use it: Go() blocking until a button
// is pressed by a click, a shortcut or Enter, from a plain thread before the application
// runs and from another window's thread; Go(BInvoker*) reporting "which"; the look and the
// placement of the buttons.
#include <Alert.h>
#include <Application.h>
#include <Button.h>
#include <Invoker.h>
#include <Screen.h>
#include <Window.h>

#include "HeadlessScreen.h"
#include "MessageLog.h"

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

using namespace tmtest;

namespace {

constexpr uint32 kAsk = 'ask!';
constexpr uint32 kPing = 'ping';
constexpr uint32 kAnswered = 'ansr';

BRect button_on_screen(BAlert* alert, int32 index)
{
	BButton* button = alert->ButtonAt(index);
	return button->ConvertToScreen(button->Bounds());
}

bool alert_shown(const char* title)
{
	headless::window_info info{};
	return headless::find_window(title, &info) && !info.hidden && info.active;
}

bool alert_gone(const char* title)
{
	headless::window_info info{};
	return !headless::find_window(title, &info);
}

// A window whose button asks a question with a blocking alert from the window's own thread.
class CallerWindow : public BWindow {
public:
	CallerWindow()
		: BWindow(BRect(50, 50, 349, 199), "Caller", B_TITLED_WINDOW, B_NOT_ZOOMABLE)
	{
		button = new BButton(BRect(20, 20, 119, 43), "ask", "Ask", new BMessage(kAsk));
		AddChild(button);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kAsk: {
				BAlert* question = new BAlert("Question", "Replace the file?", "Cancel", "Replace",
					NULL, B_WIDTH_AS_USUAL, B_EVEN_SPACING, B_STOP_ALERT);
				alert = question;
				answer = question->Go();
				break;
			}
			case kPing:
				pingedAfterAnswer = answer.load() != -2;
				pings++;
				break;
			default: BWindow::MessageReceived(message);
		}
	}

	BButton* button;
	std::atomic<BAlert*> alert{nullptr};
	std::atomic<int32> answer{-2};
	std::atomic<int32> pings{0};
	std::atomic<bool> pingedAfterAnswer{false};
};

}  // namespace

TEST(Alert, GoReturnsTheIndexOfTheButtonClicked)
{
	HeadlessScreen screen;
	for (int32 index = 0; index < 3; index++) {
		SCOPED_TRACE("button " + std::to_string(index));
		BAlert* alert = new BAlert("Choice", "Pick one of three.", "One", "Two", "Three");
		BPoint where = center(button_on_screen(alert, index));
		bool shown = false;
		std::thread user([&] {
			shown = headless::wait_for([] { return alert_shown("Choice"); });
			headless::click(where);
		});
		EXPECT_EQ(alert->Go(), index);
		user.join();
		EXPECT_TRUE(shown);
		// Go() returns once the alert is gone.
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_TRUE(alert_gone("Choice"));
	}
}

// The program's error alert, raised by the application's constructor before Run().
TEST(Alert, ErrorAlertBeforeRunShowsItselfAndEscapeIsItsShortcut)
{
	headless::request();
	{
		BApplication app("application/x-vnd.tintmark-alert-test");
		BAlert* alert = new BAlert("TintmarkGUI error", "Can't read file.", "Continue", NULL, NULL,
			B_WIDTH_AS_USUAL, B_EVEN_SPACING, B_WARNING_ALERT);
		alert->SetShortcut(0, B_ESCAPE);
		EXPECT_EQ(alert->Shortcut(0), B_ESCAPE);

		headless::window_info seen{};
		rgb_color icon{}, stripe{};
		bool textShown = false;
		std::thread user([&] {
			// The caller is no looper, so nothing keeps the screen from going idle.
			headless::wait_for([] { return alert_shown("TintmarkGUI error"); });
			headless::wait_until_idle();
			headless::find_window("TintmarkGUI error", &seen);
			BRect f = seen.frame;
			// Inside the warning triangle, off its '!'; the darker stripe under the icon.
			icon = headless::pixel((int32)f.left + 18 + 8, (int32)f.top + 6 + 25);
			stripe = headless::pixel((int32)f.left + 5, (int32)f.bottom - 5);
			for (int32 x = (int32)f.left + 60; x < (int32)f.left + 160 && !textShown; x++) {
				for (int32 y = (int32)f.top + 10; y < (int32)f.top + 25 && !textShown; y++)
					textShown = same_rgb(headless::pixel(x, y), make_color(0, 0, 0));
			}
			headless::key("\x1b", 0x01);
		});
		EXPECT_EQ(alert->Go(), 0);
		user.join();
		EXPECT_EQ(seen.title, "TintmarkGUI error");
		EXPECT_TRUE(seen.tab.IsValid()) << "the title shows in a tab";
		EXPECT_PRED2(same_rgb, icon, make_color(255, 220, 0));
		EXPECT_PRED2(same_rgb, stripe,
			tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_1_TINT));
		EXPECT_TRUE(textShown);
		// Centred across the screen, a third of the free height above it.
		BRect screenFrame = BScreen().Frame();
		EXPECT_EQ(seen.frame.left, std::floor((screenFrame.Width() - seen.frame.Width()) / 2));
		EXPECT_EQ(seen.frame.top, std::floor((screenFrame.Height() - seen.frame.Height()) / 3));
	}
	headless::clear_request();
}

TEST(Alert, EnterPressesTheDefaultButtonAndOtherKeysDoNothing)
{
	HeadlessScreen screen;
	BAlert* alert = new BAlert("Save", "Save the changes?", "Cancel", "Save");
	EXPECT_TRUE(alert->ButtonAt(1)->IsDefault());
	EXPECT_FALSE(alert->ButtonAt(0)->IsDefault());
	bool stayed = false;
	std::thread user([&] {
		headless::wait_for([] { return alert_shown("Save"); });
		// Escape is no shortcut here, and the alert cannot be closed with Command-W.
		headless::key("\x1b", 0x01);
		headless::key("w", 0x3a, B_COMMAND_KEY);
		headless::wait_until_idle();
		stayed = alert_shown("Save");
		headless::key("\n", 0x47);
	});
	EXPECT_EQ(alert->Go(), 1);
	user.join();
	EXPECT_TRUE(stayed);
}

TEST(Alert, GoFromAWindowThreadBlocksThatWindowOnly)
{
	HeadlessScreen screen;
	CallerWindow* caller = new CallerWindow;
	caller->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	BRect ask = locked(caller,
		[&] { return caller->button->ConvertToScreen(caller->button->Bounds()); });
	headless::click(center(ask));
	// Whatever fails below, the alert is answered, or quitting would wait for the caller.
	struct Answer {
		CallerWindow* caller;
		~Answer()
		{
			if (caller->answer.load() == -2)
				headless::key("\n", 0x47);
		}
	} answerAnyway{caller};
	ASSERT_TRUE(headless::wait_for([] { return alert_shown("Question"); }));

	// The caller is held in Go(), locked: its messages wait, and other windows go on. (The
	// screen does not go idle meanwhile: the caller's queue holds messages.)
	caller->PostMessage(kPing);
	EXPECT_EQ(caller->LockWithTimeout(20000), B_TIMED_OUT);
	const rgb_color green = make_color(10, 200, 30);
	BWindow* other = new BWindow(BRect(400, 50, 599, 149), "Other", B_TITLED_WINDOW, 0);
	BView* content = new BView(other->Bounds(), "content", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	content->SetViewColor(green);
	other->AddChild(content);
	other->Show();
	EXPECT_TRUE(headless::wait_for([&] { return same_rgb(headless::pixel(500, 100), green); }))
		<< "another window draws while the caller waits";
	EXPECT_EQ(caller->pings.load(), 0);

	BAlert* alert = caller->alert.load();
	BRect cancel = locked(alert, [&] { return button_on_screen(alert, 0); });
	headless::click(center(cancel));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(caller->answer.load(), 0);
	EXPECT_EQ(caller->pings.load(), 1);
	EXPECT_TRUE(caller->pingedAfterAnswer.load());
	EXPECT_TRUE(alert_gone("Question"));
}

// Counts the clicks that reach it.
class ClickCounter : public BView {
public:
	explicit ClickCounter(BRect frame)
		: BView(frame, "counter", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{}

	void MouseDown(BPoint) override { clicks++; }

	std::atomic<int32> clicks{0};
};

// An alert raised from a thread of no window, as the application's is, is modal to the
// application: clicks on its other windows, and windows shown meanwhile, leave it in front
// with the keyboard, and Escape goes to it.
TEST(Alert, AnAlertKeepsTheKeyboardAndStaysInFrontOfTheApplicationsWindows)
{
	HeadlessScreen screen;
	BWindow* editor = new BWindow(BRect(20, 40, 219, 139), "Editor", B_TITLED_WINDOW, 0);
	ClickCounter* counter = new ClickCounter(editor->Bounds());
	editor->AddChild(counter);
	editor->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	ASSERT_TRUE(window_named("Editor").active);

	std::atomic<int32> answer{-2};
	std::thread asker([&] {
		BAlert* alert = new BAlert("Question", "Go on?", "Stop", "Go on");
		alert->SetShortcut(0, B_ESCAPE);
		answer = alert->Go();
	});
	struct Answer {
		std::thread& asker;
		~Answer()
		{
			if (!asker.joinable())
				return;
			headless::key("\x1b", 0x01);
			asker.join();
		}
	} answerAnyway{asker};
	ASSERT_TRUE(headless::wait_for([] { return alert_shown("Question"); }));

	headless::click(center(window_named("Editor").frame));
	headless::click(center(window_named("Editor").tab));
	BWindow* later = new BWindow(BRect(20, 300, 219, 399), "Later", B_TITLED_WINDOW, 0);
	later->Show();
	ASSERT_TRUE(headless::wait_until_idle());
	std::vector<headless::window_info> windows = headless::windows();
	ASSERT_FALSE(windows.empty());
	EXPECT_EQ(windows.front().title, "Question");
	EXPECT_TRUE(windows.front().active);
	EXPECT_FALSE(window_named("Editor").active);
	EXPECT_FALSE(window_named("Later").active);
	EXPECT_EQ(counter->clicks.load(), 0) << "the click went through to the editor";

	headless::key("\x1b", 0x01);
	asker.join();
	EXPECT_EQ(answer.load(), 0);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(alert_gone("Question"));
	// Once it is gone, a click activates the window again.
	headless::click(center(window_named("Editor").frame));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(window_named("Editor").active);
	EXPECT_EQ(counter->clicks.load(), 1);
}

TEST(Alert, GoWithAnInvokerReturnsAtOnceAndReportsWhich)
{
	HeadlessScreen screen;
	MessageLog log;
	BAlert* alert = new BAlert("Later", "Tell me later.", "No", "Maybe", "Yes");
	BPoint maybe = center(button_on_screen(alert, 1));
	EXPECT_EQ(alert->Go(new BInvoker(new BMessage(kAnswered), log.Looper())), B_OK);
	ASSERT_TRUE(headless::wait_for([] { return alert_shown("Later"); }));
	headless::click(maybe);
	ASSERT_TRUE(headless::wait_until_idle());
	std::vector<BMessage> answers = log.Messages(kAnswered);
	ASSERT_EQ(answers.size(), 1u);
	int32 which = -1;
	EXPECT_EQ(answers[0].FindInt32("which", &which), B_OK);
	EXPECT_EQ(which, 1);
	EXPECT_TRUE(alert_gone("Later"));
}

TEST(Alert, ButtonWidthsAndSpacing)
{
	HeadlessScreen screen;
	struct Case {
		button_width width;
		button_spacing spacing;
		bool equal;  // all buttons as wide as each other
		float narrowest;  // the narrowest button's width, or -1 for "less than 75"
	} cases[] = {
		{B_WIDTH_AS_USUAL, B_EVEN_SPACING, false, 75},
		{B_WIDTH_FROM_WIDEST, B_EVEN_SPACING, true, -2},
		{B_WIDTH_FROM_LABEL, B_EVEN_SPACING, false, -1},
		{B_WIDTH_FIXED, B_OFFSET_SPACING, true, 75},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE("width " + std::to_string(c.width) + ", spacing " + std::to_string(c.spacing));
		BAlert* alert = new BAlert("Widths", "Three buttons.", "OK", "Don't Save at All", "Save",
			c.width, c.spacing);
		BRect frames[3];
		for (int32 i = 0; i < 3; i++)
			frames[i] = alert->ButtonAt(i)->Frame();
		float longest = std::ceil(alert->ButtonAt(1)->StringWidth("Don't Save at All")) + 20;
		BRect bounds = alert->Bounds();

		if (c.equal) {
			EXPECT_EQ(frames[0].Width(), frames[1].Width());
			EXPECT_EQ(frames[1].Width(), frames[2].Width());
		} else {
			EXPECT_EQ(frames[1].Width(), longest);
		}
		float narrowest = std::min(frames[0].Width(), frames[2].Width());
		if (c.narrowest == -1)
			EXPECT_LT(narrowest, 75);
		else if (c.narrowest == -2)
			EXPECT_EQ(narrowest, longest);
		else
			EXPECT_EQ(narrowest, c.narrowest);

		// In a row along the bottom, the default button rightmost; offset spacing sets the
		// first apart at the left, even spacing keeps the gaps alike.
		EXPECT_EQ(frames[0].top, frames[2].top);
		EXPECT_EQ(frames[2].right, bounds.right - 10);
		EXPECT_LT(frames[0].right, frames[1].left);
		EXPECT_LT(frames[1].right, frames[2].left);
		float gap01 = frames[1].left - frames[0].right;
		float gap12 = frames[2].left - frames[1].right;
		if (c.spacing == B_EVEN_SPACING)
			EXPECT_EQ(gap01, gap12);
		else
			EXPECT_GT(gap01, gap12);
		EXPECT_TRUE(alert->ButtonAt(2)->IsDefault());
		alert->Quit();
	}
}
