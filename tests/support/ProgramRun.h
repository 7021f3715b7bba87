#pragma once
// The program in-process, as a user's run of it: a temporary home, the stand-in
// tools on the command search path, the headless screen, and the application
// object made, run and destroyed in a main thread of its own, as main() does.
// The test's thread plays the user: it answers the alerts and sends messages.
#include <Alert.h>
#include <AppDefs.h>
#include <Entry.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <headless/HeadlessDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Environment.h"
#include "HeadlessScreen.h"
#include "MainWindowLock.h"
#include "StandInTools.h"
#include "TMGUIApp.h"
#include "TMGUIPrefs.h"
#include "TMGUIWindow.h"
#include "Waiting.h"

namespace tmtest {

inline constexpr char kErrorTitle[] = "TintmarkGUI error";
inline constexpr char kWindowTitle[] = "TintmarkGUI";
inline constexpr char kSettingsName[] = "TintmarkGUI_Settings";

// Which of the user's folders exist.
struct HomeLayout {
	bool home = true;  // the home folder itself
	bool config = true;  // home/config
	bool settings = true;  // home/config/settings
	bool bin = true;  // home/config/bin
	// home/config is a plain file: no user directory can be found under it.
	bool configIsFile = false;
};

// A temporary root holding the home and the stand-in tools; HOME and PATH point
// into it while it lives, and it is removed with everything in it at the end.
class TestHome {
public:
	explicit TestHome(HomeLayout layout = {})
		: fRoot("tm-core"),
		  fHome(fRoot.Path() + "/home"),
		  fHomeVariable("HOME", fHome),
		  fTools(fRoot.Path() + "/tools")
	{
		if (layout.home)
			std::filesystem::create_directories(fHome);
		if (layout.home && layout.configIsFile)
			std::ofstream(Config()) << "not a folder\n";
		else if (layout.home && layout.config)
			std::filesystem::create_directories(Config());
		bool folders = layout.home && layout.config && !layout.configIsFile;
		if (folders && layout.settings)
			std::filesystem::create_directories(Config() + "/settings");
		if (folders && layout.bin)
			std::filesystem::create_directories(Config() + "/bin");
	}

	TestHome(const TestHome&) = delete;
	TestHome& operator=(const TestHome&) = delete;

	StandInTools& Tools() { return fTools; }
	const std::string& Root() const { return fRoot.Path(); }
	const std::string& Home() const { return fHome; }
	std::string Config() const { return fHome + "/config"; }
	std::string SettingsPath() const { return Config() + "/settings/" + kSettingsName; }
	std::string ScriptPath() const { return Config() + "/bin/SetTintmarkColors.sh"; }

private:
	TempFolder fRoot;
	std::string fHome;
	ScopedVariable fHomeVariable;
	StandInTools fTools;
};

inline entry_ref ref_for(const std::string& path)
{
	entry_ref ref;
	EXPECT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK) << path;
	return ref;
}

// The default colours, as the settings file and the tool get them.
inline TMGUIPrefs default_prefs()
{
	TMGUIPrefs prefs;
	prefs.SetToDefaults();
	return prefs;
}

// Colours unlike the defaults, with alphas that are not 255, and a frame on a
// 1024 x 768 screen larger than the window's minimum.
inline TMGUIPrefs stored_prefs()
{
	TMGUIPrefs prefs;
	prefs.active_tab_color = {0x10, 0x20, 0x30, 0x40};
	prefs.active_title_color = {0xff, 0xfe, 0xfd, 0};
	prefs.active_border_color = {0x01, 0x02, 0x03, 0x04};
	prefs.inactive_title_color = {0x80, 0x00, 0x80, 0x99};
	prefs.inactive_border_color = {0xab, 0xcd, 0xef, 0xfe};
	prefs.frame_color = {0x00, 0x7f, 0x00, 0x12};
	prefs.win_frame = BRect(100, 120, 420, 400);
	return prefs;
}

// The six colours, alphas included.
inline bool same_colors(const TMGUIPrefs& a, const TMGUIPrefs& b)
{
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++) {
		if (a.ColorAt(slot) != b.ColorAt(slot))
			return false;
	}
	return true;
}

inline bool same_prefs(const TMGUIPrefs& a, const TMGUIPrefs& b)
{
	return same_colors(a, b) && a.win_frame == b.win_frame;
}

// Writes a message into a file as the program's files are written.
inline void write_message(const std::string& path, const BMessage& message)
{
	std::string bytes(message.FlattenedSize(), '\0');
	ASSERT_EQ(message.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A settings file (with frame) or colour set file (without) holding these values,
// made with BMessage alone.
inline BMessage prefs_message(const TMGUIPrefs& prefs, bool withFrame)
{
	BMessage message(0);
	if (withFrame)
		message.AddRect("win_frame", prefs.win_frame);
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++) {
		message.AddData(TMGUIPrefs::ColorKey(slot), B_RGB_COLOR_TYPE, &prefs.ColorAt(slot),
			sizeof(rgb_color));
	}
	return message;
}

// The colours of a settings file as the program left it; false when it is no message.
inline bool read_prefs_file(const std::string& path, TMGUIPrefs* prefs, bool* hasFrame = nullptr)
{
	std::string bytes = read_whole(path);
	BMessage message;
	if (message.Unflatten(bytes.data(), ssize_t(bytes.size())) != B_OK)
		return false;
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++) {
		const void* data;
		ssize_t size;
		if (message.FindData(TMGUIPrefs::ColorKey(slot), B_RGB_COLOR_TYPE, &data, &size) != B_OK
			|| size != sizeof(rgb_color)) {
			return false;
		}
		memcpy(&prefs->ColorAt(slot), data, sizeof(rgb_color));
	}
	bool frame = message.FindRect("win_frame", &prefs->win_frame) == B_OK;
	if (hasFrame != nullptr)
		*hasFrame = frame;
	return true;
}

// The command line that the program builds for these colours and this sum.
inline std::string tool_line(const TMGUIPrefs& prefs, const std::string& sum = kStandInSum)
{
	static const char* const kOptions[TMGUIPrefs::kColorCount] = {"-activetab", "-activetitle",
		"-activeborder", "-inactivetitle", "-inactiveborder", "-frame"};
	std::string line = "Tintmark -sum " + sum;
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++) {
		const rgb_color& c = prefs.ColorAt(slot);
		char hex[8];
		snprintf(hex, sizeof(hex), "%02x%02x%02x", c.red, c.green, c.blue);
		line += std::string(" ") + kOptions[slot] + " " + hex;
	}
	return line + " -refresh\n";
}

inline bool alert_shown()
{
	return showing(kErrorTitle);
}

// The pixels of a window's content.
struct Snapshot {
	BRect frame;
	std::vector<rgb_color> pixels;
};

inline Snapshot snapshot_of(const char* title)
{
	Snapshot shot;
	headless::window_info info{};
	if (!headless::find_window(title, &info))
		return shot;
	shot.frame = info.frame;
	for (int32 y = int32(info.frame.top); y <= int32(info.frame.bottom); y++) {
		for (int32 x = int32(info.frame.left); x <= int32(info.frame.right); x++)
			shot.pixels.push_back(headless::pixel(x, y));
	}
	return shot;
}

inline size_t differing_pixels(const Snapshot& a, const Snapshot& b)
{
	if (a.frame != b.frame || a.pixels.size() != b.pixels.size())
		return std::max(a.pixels.size(), b.pixels.size()) + 1;
	size_t differing = 0;
	for (size_t i = 0; i < a.pixels.size(); i++)
		differing += a.pixels[i] != b.pixels[i];
	return differing;
}

// Waits for the error alert, checks that it is the active window (so that keys
// reach it), takes a picture of its content and dismisses it with Escape, its
// shortcut. The picture is empty when no alert came up.
//
// While the application quits, its main thread waits in a dispatch for the
// window to end, so the screen never counts as idle: an alert raised then is
// taken once it shows what an earlier one showed (like).
inline Snapshot answer_error_alert(const Snapshot* like = nullptr)
{
	Snapshot shot;
	// Polled: during start-up there may be no screen yet whose updates wait_for follows.
	if (!eventually(alert_shown)) {
		ADD_FAILURE() << "no alert came up";
		return shot;
	}
	if (like == nullptr) {
		EXPECT_TRUE(headless::wait_until_idle());
	} else {
		EXPECT_TRUE(headless::wait_for([like] {
			return differing_pixels(snapshot_of(kErrorTitle), *like) == 0;
		})) << "the alert does not show what the earlier one showed";
	}
	headless::window_info info = window_named(kErrorTitle);
	EXPECT_TRUE(info.active) << "the alert does not have the keyboard";
	shot = snapshot_of(kErrorTitle);
	headless::key("\x1b", 0x01);
	// Polled: an alert that held up the application's end lets the screen go with it.
	EXPECT_TRUE(eventually([] { return !alert_shown(); })) << "Escape left the alert up";
	return shot;
}

// Checks that the alert pictured showed this text the way an alert of its kind
// does: it is compared, pixel for pixel, with a warning alert titled
// "TintmarkGUI error" with this text and the one button "Continue", made here.
// Call it once the program has settled, while the screen is still up.
inline void expect_alert_says(const Snapshot& shown, const char* text)
{
	BAlert* reference = new BAlert(kErrorTitle, text, "Continue", NULL, NULL, B_WIDTH_AS_USUAL,
		B_EVEN_SPACING, B_WARNING_ALERT);
	reference->Go(NULL);
	ASSERT_TRUE(headless::wait_for(alert_shown));
	EXPECT_TRUE(headless::wait_until_idle());
	Snapshot expected = snapshot_of(kErrorTitle);
	headless::key("\n", 0x47);
	EXPECT_TRUE(headless::wait_for([] { return !alert_shown(); }));
	EXPECT_EQ(shown.frame, expected.frame) << "the alert is not one saying \"" << text << "\"";
	EXPECT_EQ(differing_pixels(shown, expected), 0u)
		<< "the alert is not one saying \"" << text << "\"";
}

// Runs f in a thread of its own, as a thread that may raise an alert must be
// run while the test answers it.
class Background {
public:
	explicit Background(std::function<void()> f)
		: fThread([this, f] {
			  f();
			  fDone.Open();
		  })
	{}

	~Background() { fThread.join(); }

	// True when f returned within the timeout.
	bool Finished(std::chrono::milliseconds timeout = kWaitLimit) { return fDone.Wait(timeout); }

private:
	Gate fDone;
	std::thread fThread;
};

// One run of the program: the application object is made, run and destroyed in
// a main thread of its own, on a headless screen (or none).
class ProgramRun {
public:
	explicit ProgramRun(int32 width = 1024, int32 height = 768, bool noScreen = false)
	{
		headless::request(width, height, noScreen);
		fMain = std::make_unique<Background>([this] {
			TMGUIApp app;
			fApp = &app;
			fStarted.Open();
			app.Run();
		});
	}

	~ProgramRun() { Quit(); }

	ProgramRun(const ProgramRun&) = delete;
	ProgramRun& operator=(const ProgramRun&) = delete;

	// True once the application object's constructor has returned.
	bool Started(std::chrono::milliseconds timeout = kWaitLimit) { return fStarted.Wait(timeout); }

	TMGUIApp* App() { return fApp; }

	// Asks the application to quit, as closing the window does in the end.
	void RequestQuit()
	{
		if (!fQuitRequested && Started()) {
			fQuitRequested = true;
			App()->PostMessage(B_QUIT_REQUESTED);
		}
	}

	// True once the program has ended without being asked to here.
	bool EndsByItself(std::chrono::milliseconds timeout = kWaitLimit)
	{
		return fMain->Finished(timeout);
	}

	// Returns once the application object is destroyed and its settings written.
	// An alert left unanswered would keep the program from ending: it is
	// answered here, as a failure.
	void Quit()
	{
		if (!fMain)
			return;
		auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (!fMain->Finished(std::chrono::milliseconds(100))) {
			if (alert_shown()) {
				ADD_FAILURE() << "an alert was left unanswered";
				headless::key("\x1b", 0x01);
				headless::wait_for([] { return !alert_shown(); });
			}
			if (std::chrono::steady_clock::now() > deadline) {
				ADD_FAILURE() << "the program did not end";
				deadline = std::chrono::steady_clock::time_point::max();
			}
			if (Started(std::chrono::milliseconds(0)))
				RequestQuit();
		}
		fMain.reset();
		headless::clear_request();
	}

	// Runs f on the application object under the main window's lock.
	template <typename F>
	auto Locked(F f)
	{
		MainWindowLock lock;
		return f(App());
	}

	// The two records as they are now, read under the main window's lock.
	TMGUIPrefs Current()
	{
		return Locked([](TMGUIApp* app) { return app->prefs; });
	}
	TMGUIPrefs Applied()
	{
		return Locked([](TMGUIApp* app) { return app->applied_prefs; });
	}

private:
	Gate fStarted;
	std::atomic<TMGUIApp*> fApp = nullptr;
	bool fQuitRequested = false;
	std::unique_ptr<Background> fMain;
};

}  // namespace tmtest
