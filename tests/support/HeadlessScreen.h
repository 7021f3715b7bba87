#pragma once
// A running application on the in-memory screen, for tests on it: a temporary HOME (with
// config/settings), the headless screen requested, and the application's loop in a
// thread of its own. Destroying it quits the application, waits for every window to be
// gone, and removes the temporary home, so nothing is left running.
#include <AppDefs.h>
#include <Application.h>
#include <GraphicsDefs.h>
#include <Looper.h>
#include <headless/HeadlessDriver.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>

#include "Environment.h"
#include "Waiting.h"

inline void PrintTo(const rgb_color& c, std::ostream* out)
{
	char text[32];
	snprintf(text, sizeof(text), "rgb(%u, %u, %u, %u)", c.red, c.green, c.blue, c.alpha);
	*out << text;
}

namespace tmtest {

namespace headless = BPrivate::headless;

inline bool same_rgb(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

class HeadlessScreen {
public:
	explicit HeadlessScreen(int32 width = 1024, int32 height = 768, bool noScreen = false,
		const char* signature = "application/x-vnd.tintmark-gui-test")
		: fHome("tm-gui"),
		  fHomeVariable("HOME", fHome.Path())
	{
		headless::request(width, height, noScreen);
		Start(signature);
	}

	// Each window a window of the host's own, as on a desktop, with a window manager that
	// takes tab and border drags and keeps minimised windows, or without one.
	struct OwnWindows {
		bool windowManager = true;
	};
	explicit HeadlessScreen(OwnWindows windows, int32 width = 1024, int32 height = 768)
		: fHome("tm-gui"),
		  fHomeVariable("HOME", fHome.Path())
	{
		headless::request_windows(width, height, windows.windowManager);
		Start("application/x-vnd.tintmark-gui-test");
	}

	~HeadlessScreen() { Quit(); }

	HeadlessScreen(const HeadlessScreen&) = delete;
	HeadlessScreen& operator=(const HeadlessScreen&) = delete;

	// Asks the application to quit and waits until it and every window are gone.
	void Quit()
	{
		if (fApp == nullptr)
			return;
		fApp->PostMessage(B_QUIT_REQUESTED);
		fThread.join();
		delete fApp;
		fApp = nullptr;
		headless::clear_request();
	}

	BApplication* App() const { return fApp; }
	const std::string& Home() const { return fHome.Path(); }

private:
	void Start(const char* signature)
	{
		std::filesystem::create_directories(fHome.Path() + "/config/settings");
		fApp = new BApplication(signature);
		fThread = std::thread([this] { fApp->Run(); });
	}

	TempFolder fHome;
	ScopedVariable fHomeVariable;
	BApplication* fApp = nullptr;
	std::thread fThread;
};

// Runs f with the looper locked, as code outside a window's thread must. A looper that
// cannot be locked is a failure, and f does not run.
template <typename F>
auto locked(BLooper* looper, F&& f)
{
	using Result = std::remove_cvref_t<decltype(f())>;
	if (!looper->Lock()) {
		ADD_FAILURE() << "the looper could not be locked";
		if constexpr (std::is_void_v<Result>)
			return;
		else
			return Result{};
	}
	struct Unlock {
		BLooper* looper;
		~Unlock() { looper->Unlock(); }
	} unlock{looper};
	return f();
}

// True while a window with this title is on the screen and not hidden.
inline bool showing(const char* title)
{
	headless::window_info info;
	return headless::find_window(title, &info) && !info.hidden;
}

// The frontmost window with this title, which must exist.
inline headless::window_info window_named(const char* title)
{
	headless::window_info info{};
	EXPECT_TRUE(headless::find_window(title, &info)) << "no window titled " << title;
	return info;
}

inline BPoint center(BRect r)
{
	return BPoint((float)(int)((r.left + r.right) / 2), (float)(int)((r.top + r.bottom) / 2));
}

}  // namespace tmtest
