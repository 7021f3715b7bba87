/*
 * Follows one window through the X server's events and reads colours back from the root window, so
 * from what is on the screen. WaitForWindow has to succeed before WaitUntil, because it creates
 * the damage object that WaitUntil empties and listens to. Each wait sets fDeadline once and
 * Next() counts down to it, so events that are skipped do not start the ten seconds anew.
 */
#include "ScreenWatch.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <cstring>

namespace tmbench {

using Clock = std::chrono::steady_clock;

namespace {

// A window asked about may be gone by then, its program ended: that is no fault of the
// benchmark's, and must not end it as Xlib's own handler would.
int pass_over(Display*, XErrorEvent*)
{
	return 0;
}

bool titled(Display* display, Window window, const char* title)
{
	char* name = nullptr;
	bool same = XFetchName(display, window, &name) != 0 && name != nullptr
		&& strcmp(name, title) == 0;
	if (name != nullptr)
		XFree(name);
	return same;
}

}  // namespace

ScreenWatch::ScreenWatch(Display* display)
	: fDisplay(display)
{
	// The handler holds for the whole process, not just for this display.
	XSetErrorHandler(pass_over);
	int error, major, minor;
	fUsable = XDamageQueryExtension(display, &fDamageEvent, &error)
		&& XTestQueryExtension(display, &error, &error, &major, &minor);
	// Brings MapNotify and DestroyNotify for the direct children of the root window, which the
	// waits below look for.
	XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
}

bool ScreenWatch::WaitForWindow(const char* title)
{
	fDeadline = Clock::now() + std::chrono::seconds(10);
	XEvent event;
	while (Next(&event)) {
		if (event.type != MapNotify
			|| (title != nullptr && !titled(fDisplay, event.xmap.window, title)))
			continue;
		if (fDamage != 0)
			XDamageDestroy(fDisplay, fDamage);
		fWindow = event.xmap.window;
		// Reports once when the damage goes from empty to non-empty, then stays silent until it is
		// subtracted; hence the XDamageSubtract in each round of WaitUntil.
		fDamage = XDamageCreate(fDisplay, fWindow, XDamageReportNonEmpty);
		return true;
	}
	return false;
}

bool ScreenWatch::WaitUntil(const std::function<bool()>& condition)
{
	fDeadline = Clock::now() + std::chrono::seconds(10);
	for (;;) {
		// Emptied first: a change made from here on reports again.
		XDamageSubtract(fDisplay, fDamage, 0, 0);
		if (condition())
			return true;
		XEvent event;
		// Other events are dropped here, so a MapNotify taken out during this wait is lost to a
		// later WaitForWindow.
		do {
			if (!Next(&event))
				return false;
		} while (event.type != fDamageEvent + XDamageNotify);
	}
}

bool ScreenWatch::WaitForWindowGone()
{
	fDeadline = Clock::now() + std::chrono::seconds(10);
	XEvent event;
	while (Next(&event)) {
		if (event.type == DestroyNotify && event.xdestroywindow.window == fWindow) {
			// The damage went with the window.
			fWindow = 0;
			// At zero, the next WaitForWindow does not try to destroy a damage object the server
			// has already freed.
			fDamage = 0;
			return true;
		}
	}
	return false;
}

uint32 ScreenWatch::Pixel(BPoint where) const
{
	XImage* image = XGetImage(fDisplay, DefaultRootWindow(fDisplay), int(where.x), int(where.y), 1,
		1, AllPlanes, ZPixmap);
	// The top byte is set, so a failed read can't equal a 24-bit colour such as 0x2060a0.
	if (image == nullptr)
		return 0xff000000;
	uint32 pixel = uint32(XGetPixel(image, 0, 0)) & 0xffffff;
	XDestroyImage(image);
	return pixel;
}

bool ScreenWatch::Find(uint32 color, BRect area, BRect* found) const
{
	// A BRect includes both its edges: left 20 and right 280 give an IntegerWidth of 260 but 261
	// pixels, hence the + 1 here and the <= in the loops.
	XImage* image = XGetImage(fDisplay, DefaultRootWindow(fDisplay), int(area.left), int(area.top),
		unsigned(area.IntegerWidth() + 1), unsigned(area.IntegerHeight() + 1), AllPlanes, ZPixmap);
	if (image == nullptr)
		return false;
	bool any = false;
	BRect rows;
	for (int32 y = 0; y <= area.IntegerHeight(); y++) {
		for (int32 x = 0; x <= area.IntegerWidth(); x++) {
			if ((XGetPixel(image, x, y) & 0xffffff) != color)
				continue;
			BPoint where(area.left + x, area.top + y);
			// Grows to the smallest rectangle around the matches: pixels at (30, 20) and (50, 34)
			// give (30, 20, 50, 34), whatever lies between them.
			rows = any ? rows | BRect(where, where) : BRect(where, where);
			any = true;
		}
	}
	XDestroyImage(image);
	if (any && found != nullptr)
		*found = rows;
	return any;
}

void ScreenWatch::MoveTo(BPoint where)
{
	XTestFakeMotionEvent(fDisplay, -1, int(where.x), int(where.y), CurrentTime);
	// Waits until the server has handled the motion, so a timer started after MoveTo does not
	// include it.
	XSync(fDisplay, False);
}

void ScreenWatch::Click()
{
	// The last argument is a delay in milliseconds; CurrentTime is 0, so there is none.
	XTestFakeButtonEvent(fDisplay, Button1, True, CurrentTime);
	XTestFakeButtonEvent(fDisplay, Button1, False, CurrentTime);
	XFlush(fDisplay);
}

std::unique_ptr<ScreenWatch> watch_screen(const Xvfb& xvfb, benchmark::State& state)
{
	if (xvfb.Connection() == nullptr) {
		state.SkipWithError("no Xvfb");
		return nullptr;
	}
	// The watcher borrows the connection, so the Xvfb has to outlive it.
	auto screen = std::make_unique<ScreenWatch>(xvfb.Connection());
	if (!screen->Usable()) {
		state.SkipWithError("no XDamage or XTest");
		return nullptr;
	}
	return screen;
}

bool ScreenWatch::Next(XEvent* event)
{
	// XPending also sends buffered requests and looks in Xlib's own queue; polling the socket
	// alone could sleep while an event already waits there.
	while (XPending(fDisplay) == 0) {
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(fDeadline - Clock::now())
						.count();
		pollfd fd = {ConnectionNumber(fDisplay), POLLIN, 0};
		if (left <= 0 || poll(&fd, 1, int(left)) == 0)
			return false;
	}
	XNextEvent(fDisplay, event);
	return true;
}

}  // namespace tmbench
