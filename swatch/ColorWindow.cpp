/*
 * Runs the picker as a window wrapped tightly around one colour control. Picks go from the control
 * straight to the target without passing through this window's MessageReceived(), which handles
 * the opposite direction: colours the target sends to be shown.
 */
#include "ColorWindow.h"

#include <ColorControl.h>
#include <Message.h>

#include "ColorMessage.h"

ColorWindow::ColorWindow(BPoint where, alignment align, rgb_color color, BHandler* target,
	const char* title)
	: BWindow(BRect(where.x, where.y, where.x + 300, where.y + 150),
		title != NULL ? title : "Choose color", B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE),
	  target(target)
{
	color_control = new BColorControl(BPoint(0, 0), B_CELLS_32x8, 4.0, "ColorControl",
		new BMessage(kSetColorMessage), true);
	color_control->SetTarget(target, NULL);
	color_control->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	color_control->SetValue(color_value(color));
	AddChild(color_control, NULL);

	float width, height;
	color_control->GetPreferredSize(&width, &height);
	ResizeTo(width, height);
	// Done after the resize, because centring needs the final width and height.
	if (align == B_ALIGN_CENTER)
		MoveTo(where.x - width * 0.5f, where.y - height * 0.5f);
	// Last, because showing the window starts its thread, which may handle messages, even a close,
	// from then on.
	Show();
}

ColorWindow::~ColorWindow() = default;

void ColorWindow::MessageReceived(BMessage* message)
{
	if (message->what != kSetColorMessage) {
		BLooper::MessageReceived(message);
		return;
	}
	rgb_color color;
	if (find_rgb_color(message, &color))
		color_control->SetValue(color_value(color));
}

bool ColorWindow::QuitRequested()
{
	target.SendMessage(kPickerClosedMessage);
	return true;
}
