#pragma once
#include <Window.h>

#include <memory>

class BButton;
class BInvoker;

enum alert_type {
	B_EMPTY_ALERT = 0,
	B_INFO_ALERT = 1,
	B_IDEA_ALERT = 2,
	B_WARNING_ALERT = 3,
	B_STOP_ALERT = 4
};

enum button_spacing { B_EVEN_SPACING = 0, B_OFFSET_SPACING = 1 };

// A small modal window with an icon for its type at the left, the text wrapped to its width,
// and up to three buttons at the bottom right; the last is the default button, which Enter
// presses. It opens centred across the screen with a third of the free height above it.
//
// Button widths: B_WIDTH_AS_USUAL gives each button its preferred width (at least 75 pixels),
// B_WIDTH_FROM_WIDEST gives all the widest one's, B_WIDTH_FROM_LABEL fits each to its label
// alone, B_WIDTH_FIXED makes each 75 pixels wide. B_OFFSET_SPACING sets the first button apart
// at the left, under the text.
//
// An alert is closed through its buttons: pressed by a click, by Enter for the default
// button, or by a button's shortcut key. It then quits and deletes itself. It has no close box
// and ignores Command-W; only a quit from outside (the application quitting) ends it otherwise.
class B_EXPORT BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button0, const char* button1 = NULL,
		const char* button2 = NULL, button_width width = B_WIDTH_AS_USUAL,
		button_spacing spacing = B_EVEN_SPACING, alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);

	// A key (without Command) that presses the button; 0 for none. Escape is a key like any.
	void SetShortcut(int32 index, char key);
	char Shortcut(int32 index) const;
	BButton* ButtonAt(int32 index) const;
	alert_type Type() const;

	// Shows the alert and blocks the calling thread until a button is pressed; returns its
	// index, or -1 if the alert was quit otherwise. The alert is gone when Go() returns.
	// A window thread that calls it stays locked and blocked meanwhile; the alert runs in its
	// own thread and needs nothing of the caller's.
	int32 Go();
	// Shows the alert and returns at once. When a button is pressed, a copy of the invoker's
	// message with "which" (int32, the button's index) is sent through it. The alert takes the
	// invoker and deletes it with itself; with NULL it is only shown.
	status_t Go(BInvoker* invoker);

private:
	struct Waiter;

	void Pressed(int32 index);

	alert_type fType;
	BButton* fButtons[3] = {NULL, NULL, NULL};
	int32 fButtonCount = 0;
	char fShortcuts[3] = {0, 0, 0};
	std::unique_ptr<BInvoker> fInvoker;
	std::shared_ptr<Waiter> fWaiter;
};
