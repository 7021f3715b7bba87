/*
 * Lays out a window of controls and writes on a status line what the user did with them. Colour
 * picks, the button press and the alert's answer all come back as messages with codes private to
 * this file, and MessageReceived acts on each. The alert's answer is therefore a later message,
 * not a return value.
 */
#include "ControlsWindow.h"

#include <Alert.h>
#include <Button.h>
#include <ColorControl.h>
#include <Invoker.h>
#include <Message.h>
#include <StringView.h>
#include <TextControl.h>

#include <cstdio>
#include <string>

namespace {

constexpr uint32 kColorPicked = 'dcol';
constexpr uint32 kShowAlert = 'dsha';
constexpr uint32 kAlertAnswered = 'dans';
// The order counts twice: it places the alert's buttons, and the answer's index looks its text up
// here.
const char* const kAnswers[] = {"Cancel", "Ignore", "Retry"};

}  // namespace

ControlsWindow::ControlsWindow()
	: BWindow(BRect(520, 240, 879, 405), "Demo Controls", B_TITLED_WINDOW,
		B_NOT_ZOOMABLE | B_NOT_RESIZABLE | B_ASYNCHRONOUS_CONTROLS)
{
	BView* back = new BView(Bounds(), "background", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	back->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	AddChild(back);

	fColors = new BColorControl(BPoint(10, 10), B_CELLS_32x8, 6, "colors",
		new BMessage(kColorPicked));
	fColors->SetValue(make_color(255, 203, 0));
	back->AddChild(fColors);

	// The rest goes below the colour control, whose height its fields decide.
	float top = fColors->Frame().bottom + 13;
	fAlertText = new BTextControl(BRect(10, top, 349, top + 20), "text",
		"Alert text:", "Can't read file.", NULL);
	back->AddChild(fAlertText);

	BButton* show = new BButton(BRect(10, top + 30, 119, top + 53), "show", "Show Alert",
		new BMessage(kShowAlert));
	back->AddChild(show);
	show->MakeDefault(true);

	fStatus = new BStringView(BRect(10, top + 64, 349, top + 82), "status",
		"Pick a colour or show an alert.");
	back->AddChild(fStatus);
	// The height passed to BWindow is provisional; the status line ends at top + 82, so 9 pixels
	// stay free below it.
	ResizeTo(Bounds().Width(), top + 91);
}

void ControlsWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kColorPicked: {
			rgb_color c = fColors->ValueAsColor();
			char text[64];
			snprintf(text, sizeof(text), "Colour picked: #%02x%02x%02x", c.red, c.green, c.blue);
			fStatus->SetText(text);
			break;
		}
		case kShowAlert: {
			BAlert* alert = new BAlert("Demo alert", fAlertText->Text(), kAnswers[0], kAnswers[1],
				kAnswers[2], B_WIDTH_AS_USUAL, B_OFFSET_SPACING, B_WARNING_ALERT);
			alert->SetShortcut(0, B_ESCAPE);
			// With an invoker Go() returns at once; without one it would hold up this handler
			// until the alert is answered.
			alert->Go(new BInvoker(new BMessage(kAlertAnswered), this));
			break;
		}
		case kAlertAnswered: {
			int32 which = -1;
			// Checked before it indexes kAnswers; a missing or foreign value leaves the status as
			// it was.
			if (message->FindInt32("which", &which) == B_OK && which >= 0 && which < 3) {
				std::string text = std::string("Alert answered: ") + kAnswers[which];
				fStatus->SetText(text.c_str());
			}
			break;
		}
		default: BWindow::MessageReceived(message);
	}
}
