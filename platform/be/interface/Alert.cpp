// The alert: its layout, its icons drawn with the view's shapes, and the wait of Go().
//
// An alert that a thread waits for in Go() is answered as its Escape key would answer it
// when the program is asked from outside to quit (QuitRequest.h).
//
// Go() from a looper's thread blocks that thread in the middle of a dispatch, which the
// platform counts as work under way. While it waits for the user the thread is idle, so Go()
// gives that count up and the alert, when it ends, takes it back on the caller's behalf
// before it lets the caller go: the count never reads zero while the caller still has work.
#include <Alert.h>

#include <Activity.h>
#include <Button.h>
#include <Invoker.h>
#include <Message.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>

#include "Bevel.h"
#include "ControlSupport.h"
#include "EventDelivery.h"
#include "HandlerRegistry.h"
#include "LooperState.h"
#include "QuitRequest.h"
#include "ServerEvents.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The alert's buttons send this code with their index in "which", while kDismiss comes from
// dismiss() when an alert is to end without the user. MessageReceived() tells the two apart.
constexpr uint32 kButtonPressed = '_ABP';
constexpr uint32 kDismiss = '_ADS';
constexpr float kMinWidth = 310;
constexpr float kEdge = 10;
constexpr float kButtonGap = 10;
constexpr float kOffsetGap = 20;
constexpr float kStripeWidth = 30;
constexpr float kIconSize = 32;
// An icon that starts at x 18 straddles the right edge of the 30 pixel stripe and ends at 50, ten
// pixels short of the text at 60.
constexpr BPoint kIconOrigin(18, 6);
constexpr float kTextLeftWithIcon = 60;
constexpr float kFixedButtonWidth = 75;

// Greedy word wrap; newlines break paragraphs, a word wider than the line breaks between
// characters.
std::vector<std::string> wrap_text(const char* text, float width, const BFont& font)
{
	// Each paragraph is cut out and wrapped on its own, so "ab\n\ncd" yields "ab", an empty line
	// and "cd". NULL counts as empty text and gives one empty line, so the result has at least one
	// entry.
	std::vector<std::string> lines;
	std::string source = text != NULL ? text : "";
	size_t paragraphStart = 0;
	for (;;) {
		size_t paragraphEnd = source.find('\n', paragraphStart);
		std::string paragraph = source.substr(paragraphStart,
			paragraphEnd == std::string::npos ? std::string::npos : paragraphEnd - paragraphStart);
		std::string line;
		size_t pos = 0;
		// The bound includes the paragraph's end: "a " gives the word "a" and then an empty one,
		// which joins as "a " and so keeps the trailing space.
		while (pos <= paragraph.size()) {
			size_t space = paragraph.find(' ', pos);
			std::string word = paragraph.substr(pos,
				space == std::string::npos ? std::string::npos : space - pos);
			std::string candidate = line.empty() ? word : line + " " + word;
			if (font.StringWidth(candidate.c_str()) <= width) {
				line = candidate;
			} else {
				if (!line.empty())
					lines.push_back(line);
				line.clear();
				// A word too wide for any line goes out in pieces that fit.
				while (font.StringWidth(word.c_str()) > width) {
					// The first character is taken even when it alone is wider than the line; with
					// a cut of nothing the outer loop would not end. The inner loop then lengthens
					// the cut by whole UTF-8 characters while the piece still fits.
					int32 cut = BPrivate::utf8_next(word, 0);
					for (int32 next = cut; next < (int32)word.size();) {
						next = BPrivate::utf8_next(word, next);
						if (font.StringWidth(word.c_str(), next) > width)
							break;
						cut = next;
					}
					lines.push_back(word.substr(0, cut));
					word.erase(0, cut);
				}
				// What is left of the word opens the next line, where later words may still join
				// it.
				line = word;
			}
			if (space == std::string::npos)
				break;
			pos = space + 1;
		}
		lines.push_back(line);
		if (paragraphEnd == std::string::npos)
			break;
		paragraphStart = paragraphEnd + 1;
	}
	return lines;
}

// The shadow is painted first, two pixels down and right, so that the yellow triangle covers all
// but its edge. With the shadow the drawing reaches offset 31, the last pixel of a 32 pixel icon.
void draw_warning_icon(BView* view, BPoint o)
{
	BPoint top = o + BPoint(15, 1), left = o + BPoint(1, 29), right = o + BPoint(29, 29);
	view->SetHighColor(96, 96, 96);
	view->FillTriangle(top + BPoint(2, 2), left + BPoint(2, 2), right + BPoint(2, 2));
	view->SetHighColor(255, 220, 0);
	view->FillTriangle(top, left, right);
	view->SetHighColor(0, 0, 0);
	view->StrokeTriangle(top, left, right);
	view->FillRect(BRect(o.x + 14, o.y + 10, o.x + 16, o.y + 21));
	view->FillRect(BRect(o.x + 14, o.y + 24, o.x + 16, o.y + 26));
}

// Painted back to front: shadow, disc, outline, then an "i" made of three white bars for its dot,
// stem and foot.
void draw_info_icon(BView* view, BPoint o)
{
	BRect circle(o.x + 1, o.y + 1, o.x + 29, o.y + 29);
	view->SetHighColor(96, 96, 96);
	view->FillEllipse(circle.OffsetByCopy(2, 2));
	view->SetHighColor(80, 128, 232);
	view->FillEllipse(circle);
	view->SetHighColor(0, 0, 96);
	view->StrokeEllipse(circle);
	view->SetHighColor(255, 255, 255);
	view->FillRect(BRect(o.x + 13, o.y + 6, o.x + 17, o.y + 9));
	view->FillRect(BRect(o.x + 13, o.y + 12, o.x + 17, o.y + 23));
	view->FillRect(BRect(o.x + 11, o.y + 22, o.x + 19, o.y + 24));
}

void draw_idea_icon(BView* view, BPoint o)
{
	BRect bulb(o.x + 5, o.y + 1, o.x + 25, o.y + 21);
	view->SetHighColor(255, 240, 120);
	view->FillEllipse(bulb);
	view->SetHighColor(0, 0, 0);
	view->StrokeEllipse(bulb);
	view->SetHighColor(160, 160, 160);
	view->FillRect(BRect(o.x + 10, o.y + 21, o.x + 20, o.y + 28));
	view->SetHighColor(0, 0, 0);
	view->StrokeRect(BRect(o.x + 10, o.y + 21, o.x + 20, o.y + 28));
	view->StrokeLine(BPoint(o.x + 10, o.y + 24), BPoint(o.x + 20, o.y + 24));
	view->StrokeLine(BPoint(o.x + 13, o.y + 29), BPoint(o.x + 17, o.y + 29));
}

// An octagon in a square from offset 1 to 29, its corners cut by eight pixels, with a white bar
// across the middle.
void draw_stop_icon(BView* view, BPoint o)
{
	const BPoint corners[8] = {o + BPoint(9, 1), o + BPoint(21, 1), o + BPoint(29, 9),
		o + BPoint(29, 21), o + BPoint(21, 29), o + BPoint(9, 29), o + BPoint(1, 21),
		o + BPoint(1, 9)};
	view->SetHighColor(208, 0, 0);
	view->FillPolygon(corners, 8);
	view->SetHighColor(96, 0, 0);
	view->StrokePolygon(corners, 8);
	view->SetHighColor(255, 255, 255);
	view->FillRect(BRect(o.x + 7, o.y + 13, o.x + 23, o.y + 17));
}

// The alert's background: the stripe and icon of its type, and the wrapped text.
class AlertView : public BView {
public:
	AlertView(BRect frame, alert_type type, std::vector<std::string> lines, float textLeft)
		: BView(frame, "_AlertView_", B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
		  fType(type),
		  fLines(std::move(lines)),
		  fTextLeft(textLeft)
	{
		SetViewColor(BPrivate::panel_color());
	}

	void Draw(BRect) override
	{
		if (fType != B_EMPTY_ALERT) {
			SetHighColor(tint_color(BPrivate::panel_color(), B_DARKEN_1_TINT));
			FillRect(BRect(0, 0, kStripeWidth - 1, Bounds().bottom));
		}
		switch (fType) {
			case B_INFO_ALERT: draw_info_icon(this, kIconOrigin); break;
			case B_IDEA_ALERT: draw_idea_icon(this, kIconOrigin); break;
			case B_WARNING_ALERT: draw_warning_icon(this, kIconOrigin); break;
			case B_STOP_ALERT: draw_stop_icon(this, kIconOrigin); break;
			case B_EMPTY_ALERT: break;
		}
		font_height fh;
		GetFontHeight(&fh);
		// The constructor of BAlert computes the line height by the same formula to size the
		// window, so the two must change together or the text runs into the buttons.
		float lineHeight = std::ceil(fh.ascent + fh.descent + fh.leading);
		SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
		for (size_t i = 0; i < fLines.size(); i++) {
			DrawString(fLines[i].c_str(),
				BPoint(fTextLeft, std::floor(kEdge + i * lineHeight + fh.ascent)));
		}
	}

private:
	alert_type fType;
	std::vector<std::string> fLines;
	float fTextLeft;
};

// The alerts that threads wait for in Go().
std::mutex gWaitedLock;
// Guarded by gWaitedLock. Go() without an invoker enters the alert and the destructor takes it
// out; alerts shown with an invoker are not listed.
std::vector<BMessenger> gWaited;

void dismiss(const BMessenger& alert)
{
	BPrivate::deliver_event(alert, BMessage(kDismiss));
}

}  // namespace

void BPrivate::dismiss_waited_alerts()
{
	// The list is copied so that no message is delivered with gWaitedLock held, as Go() and the
	// destructor of each waited alert need that lock too.
	std::vector<BMessenger> waited;
	{
		std::lock_guard<std::mutex> hold(gWaitedLock);
		waited = gWaited;
	}
	for (const BMessenger& alert : waited)
		dismiss(alert);
}

// Shared by the thread blocked in Go() and the alert. The alert deletes itself, so what the caller
// reads afterwards has to live outside it. The mutex guards the result, the end flag and the
// resumed count; holdsActivity is set before the alert gets hold of the waiter.
struct BAlert::Waiter {
	std::mutex mutex;
	std::condition_variable ended;
	bool done = false;
	bool holdsActivity = false;  // the caller gave up its dispatch's count while waiting
	BPrivate::Activity resumed;  // the caller's count again, begun as the alert goes
	int32 result = -1;
};

// The layout runs in one direction: the buttons are measured, they set the window's width, the
// text is wrapped to that width, and the number of lines sets the height. Only then are the
// buttons placed, since their top depends on the text.
BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
	const char* button2, button_width width, button_spacing spacing, alert_type type)
	: BWindow(BRect(0, 0, kMinWidth - 1, 99), title, B_TITLED_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_CLOSABLE | B_NOT_MINIMIZABLE
			| B_ASYNCHRONOUS_CONTROLS),
	  fType(type)
{
	const char* labels[3] = {button0, button1, button2};
	float widths[3] = {0, 0, 0};
	float buttonHeight = 0;
	float widest = 0;
	for (const char* label : labels) {
		// The first NULL label ends the list, so a label after it is not used.
		if (label == NULL)
			break;
		int32 index = fButtonCount++;
		BMessage* message = new BMessage(kButtonPressed);
		message->AddInt32("which", index);
		BButton* button = new BButton(BRect(0, 0, 74, 23), "_AlertButton_", label, message,
			B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		button->GetPreferredSize(&widths[index], &buttonHeight);
		// A width fitted to the label has the same 20 pixels of padding as the preferred one but
		// not its minimum of 75.
		if (width == B_WIDTH_FROM_LABEL)
			widths[index] = std::ceil(button->StringWidth(label)) + 20;
		else if (width == B_WIDTH_FIXED)
			widths[index] = kFixedButtonWidth;
		widest = std::max(widest, widths[index]);
		fButtons[index] = button;
	}
	if (width == B_WIDTH_FROM_WIDEST)
		std::fill(widths, widths + fButtonCount, widest);

	float textLeft = type == B_EMPTY_ALERT ? kEdge : kTextLeftWithIcon;
	float buttonsWidth = 0;
	// A view of width 75 covers 76 pixels, hence the 1 added for each button. Three such buttons
	// with two gaps take 248 pixels; with the icon's text margin of 60 and the edge of 10 the
	// window becomes 318 wide instead of 310.
	for (int32 i = 0; i < fButtonCount; i++)
		buttonsWidth += widths[i] + 1 + (i > 0 ? kButtonGap : 0);
	if (spacing == B_OFFSET_SPACING && fButtonCount > 1)
		buttonsWidth += kOffsetGap;
	float windowWidth = std::max(kMinWidth, std::ceil(textLeft + buttonsWidth + kEdge));

	BFont font(be_plain_font);
	font_height fh;
	font.GetHeight(&fh);
	float lineHeight = std::ceil(fh.ascent + fh.descent + fh.leading);
	std::vector<std::string> lines = wrap_text(text, windowWidth - textLeft - kEdge, font);
	float contentBottom = kEdge + lines.size() * lineHeight;
	// A short text must not pull the buttons up beside the icon: with an icon the content ends at
	// 38 or lower, which puts the buttons at 48 or lower.
	if (type != B_EMPTY_ALERT)
		contentBottom = std::max(contentBottom, kIconOrigin.y + kIconSize);
	float buttonTop = std::ceil(contentBottom + kEdge);
	float windowHeight = buttonTop + buttonHeight + 1 + kEdge;

	AlertView* background = new AlertView(BRect(0, 0, windowWidth - 1, windowHeight - 1), type,
		std::move(lines), textLeft);
	float right = windowWidth - kEdge;
	// Placed from the right edge leftwards. In a window 318 wide, three 75 pixel buttons start at
	// 232, 146 and 60, the last of these being just where the text starts. With offset spacing the
	// first button goes to the text's left edge instead, and the extra 20 pixels widen the gap
	// after it.
	for (int32 i = fButtonCount - 1; i >= 0; i--) {
		float left = right - widths[i] - 1;
		if (i == 0 && spacing == B_OFFSET_SPACING && fButtonCount > 1)
			left = textLeft;
		fButtons[i]->ResizeTo(widths[i], buttonHeight);
		fButtons[i]->MoveTo(left, buttonTop);
		background->AddChild(fButtons[i]);
		right = left - kButtonGap;
	}
	// The buttons are in no window yet, so this only sets the flag; the button reports itself to
	// the window when the background is added below.
	if (fButtonCount > 0)
		fButtons[fButtonCount - 1]->MakeDefault(true);

	// Sized before the background goes in, so the buttons need not follow a resize.
	BRect frame(0, 0, windowWidth - 1, windowHeight - 1);
	BScreen screen(this);
	// Without a valid screen the frame keeps its origin and the alert opens at (0, 0).
	if (screen.IsValid()) {
		BRect screenFrame = screen.Frame();
		frame.OffsetTo(std::floor(screenFrame.left + (screenFrame.Width() - frame.Width()) / 2),
			std::floor(screenFrame.top + (screenFrame.Height() - frame.Height()) / 3));
	}
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
	AddChild(background);
}

// Wakes the thread waiting in Go(), whichever way the alert ended. The two locks are taken one
// after the other and never together, so they cannot deadlock against each other.
BAlert::~BAlert()
{
	if (fWaiter != NULL) {
		{
			std::lock_guard<std::mutex> hold(gWaitedLock);
			std::erase(gWaited, BMessenger(this));
		}
		std::lock_guard<std::mutex> guard(fWaiter->mutex);
		// The count is begun before the end flag is set; the other way round, the caller could go
		// on without it.
		if (fWaiter->holdsActivity)
			fWaiter->resumed = BPrivate::Activity::Begin();
		fWaiter->done = true;
		fWaiter->ended.notify_all();
	}
}

// Shortcuts are looked up before the window hands the key to a view, so they work wherever the
// focus is and win over a focused button's own keys. Only keys of a single byte can match, without
// regard to case: "Y" presses a button whose shortcut is "y". With the same key on two buttons,
// the lower index wins.
void BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_KEY_DOWN) {
		BPrivate::KeyEvent event;
		if (BPrivate::KeyEvent::Decode(*message, &event) && event.bytes.size() == 1) {
			uint32 mods = event.modifiers;
			char key = (char)std::tolower((uint8)event.bytes[0]);
			// Not closable, so Command-W does not close it.
			if ((mods & B_COMMAND_KEY) != 0 && key == 'w')
				return;
			for (int32 i = 0; i < fButtonCount && (mods & B_COMMAND_KEY) == 0; i++) {
				if (fShortcuts[i] != 0 && (char)std::tolower((uint8)fShortcuts[i]) == key) {
					fButtons[i]->Invoke();
					return;
				}
			}
		}
	}
	BWindow::DispatchMessage(message, handler);
}

void BAlert::MessageReceived(BMessage* message)
{
	int32 which;
	if (message->what == kButtonPressed && message->FindInt32("which", &which) == B_OK) {
		Pressed(which);
		return;
	}
	if (message->what == kDismiss) {
		// Invoking the Escape button goes the way of a click, so Go() returns its index and an
		// invoker gets its message. Without such a button the alert just quits and the result
		// stays -1.
		for (int32 i = 0; i < fButtonCount; i++) {
			if (fShortcuts[i] == B_ESCAPE) {
				fButtons[i]->Invoke();
				return;
			}
		}
		Quit();
		return;
	}
	BWindow::MessageReceived(message);
}

void BAlert::SetShortcut(int32 index, char key)
{
	if (index >= 0 && index < fButtonCount)
		fShortcuts[index] = key;
}

char BAlert::Shortcut(int32 index) const
{
	return index >= 0 && index < fButtonCount ? fShortcuts[index] : 0;
}

BButton* BAlert::ButtonAt(int32 index) const
{
	return index >= 0 && index < fButtonCount ? fButtons[index] : NULL;
}

alert_type BAlert::Type() const
{
	return fType;
}

int32 BAlert::Go()
{
	// The waiter is in place before Show(), because the alert can end, and run its destructor,
	// before Show() has returned to this thread.
	std::shared_ptr<Waiter> waiter = std::make_shared<Waiter>();
	BLooper* caller = BLooper::LooperForThread(find_thread(NULL));
	// Only a looper's thread that is in the middle of a message has a count to give up; any other
	// thread simply waits.
	waiter->holdsActivity = caller != NULL && caller->CurrentMessage() != NULL;
	fWaiter = waiter;
	{
		// Registering comes before the check for a quit request. The other way round, a request
		// arriving between the two steps would find no alert in the list and be missed.
		std::lock_guard<std::mutex> hold(gWaitedLock);
		gWaited.push_back(BMessenger(this));
	}
	// Asked before it was registered: answered at once.
	if (BPrivate::quit_requested_from_outside())
		dismiss(BMessenger(this));
	Show();
	// From here on the alert may be gone at any moment; only the waiter is ours.
	std::unique_lock<std::mutex> guard(waiter->mutex);
	// The waiter's mutex is held from here until the wait releases it, so an alert that is still
	// open cannot finish in between. If it has already finished, its new count was begun before
	// the old one is ended here, so there is no gap.
	std::shared_ptr<BPrivate::LooperState> serving = waiter->holdsActivity
		? BPrivate::find_looper(caller)
		: nullptr;
	if (serving != nullptr)
		serving->dispatching.End();
	// The flag covers both an alert that ended before the wait began and a wakeup without cause.
	waiter->ended.wait(guard, [&waiter] { return waiter->done; });
	if (serving != nullptr)
		serving->dispatching = std::move(waiter->resumed);
	return waiter->result;
}

status_t BAlert::Go(BInvoker* invoker)
{
	// The alert owns the invoker from here on. No waiter is made, so the destructor has nobody to
	// wake.
	fInvoker.reset(invoker);
	Show();
	return B_OK;
}

// Records the index for Go(), reports to the invoker if there is one, and quits. Quitting comes
// last, since the destructor is what releases the waiting thread, which then reads the result.
void BAlert::Pressed(int32 index)
{
	if (fWaiter != NULL) {
		std::lock_guard<std::mutex> guard(fWaiter->mutex);
		fWaiter->result = index;
	}
	if (fInvoker != NULL && fInvoker->Message() != NULL) {
		// A copy is sent so that "which" is not added to the invoker's own message.
		BMessage report(*fInvoker->Message());
		report.AddInt32("which", index);
		fInvoker->Invoke(&report);
	}
	Quit();
}
