#pragma once
// The X screen as the user sees it, read back from the X server, and a program's window on
// it, whose changes the server reports (XDamage): a benchmark looks again only when
// something changed, and so never adds to the server's work while it waits.
// Include it after the program's headers: Xlib's macros (None, Bool) break them.
#include <GraphicsDefs.h>
#include <Rect.h>

#include "RealPrograms.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace tmbench {

class ScreenWatch {
public:
	explicit ScreenWatch(Display* display);
	ScreenWatch(const ScreenWatch&) = delete;
	ScreenWatch& operator=(const ScreenWatch&) = delete;

	// Whether the server has the extensions to hear of changes and to press with.
	bool Usable() const { return fUsable; }

	// Waits for a program's window to be mapped, the first one or the first with this title,
	// and from then on hears of its changes (and no more of the window watched before).
	bool WaitForWindow(const char* title = nullptr);
	// Waits until the condition holds, looking again after each change to the window;
	// false after ten seconds.
	bool WaitUntil(const std::function<bool()>& condition);
	// Waits until the window is gone from the screen.
	bool WaitForWindowGone();

	uint32 Pixel(BPoint where) const;
	// The rows and columns of the area that hold the colour; false when none does.
	bool Find(uint32 color, BRect area, BRect* found = nullptr) const;

	void MoveTo(BPoint where);
	// Pressed and released where the pointer is.
	void Click();

private:
	// The next event, waiting for it until the deadline.
	bool Next(XEvent* event);

	Display* fDisplay;
	bool fUsable = false;
	int fDamageEvent = 0;
	Window fWindow = 0;
	// Goes with the window.
	Damage fDamage = 0;
	std::chrono::steady_clock::time_point fDeadline;
};

// The Xvfb's screen, watched; null, with the benchmark skipped and why, when there is no Xvfb
// or it lacks XDamage or XTest.
std::unique_ptr<ScreenWatch> watch_screen(const Xvfb& xvfb, benchmark::State& state);

}  // namespace tmbench
