// The application object's life: start-up with and without settings, the refs
// and save requests of the file panels, and the settings file written at the end;
// and the built executable with its resources.
#include <DecoratorColors.h>
#include <Window.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "OddFiles.h"
#include "ProgramTest.h"

using BPrivate::DecoratorColors;
using BPrivate::load_decorator_colors;
using BPrivate::save_decorator_colors;

extern char** environ;

namespace {

using namespace tmtest;

TMGUIPrefs colour_set(uint8 base)
{
	TMGUIPrefs prefs = default_prefs();
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
		prefs.ColorAt(slot) = {uint8(base + slot), uint8(base * 2), uint8(255 - slot), uint8(slot)};
	return prefs;
}

// A command line as the program builds it, for some six colours.
bool well_formed(const std::string& line)
{
	unsigned values[TMGUIPrefs::kColorCount];
	int end = 0;
	if (sscanf(line.c_str(),
			"Tintmark -sum %*s -activetab %6x -activetitle %6x -activeborder %6x"
			" -inactivetitle %6x -inactiveborder %6x -frame %6x -refresh%n",
			&values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &end)
		!= 6) {
		return false;
	}
	TMGUIPrefs colors;
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++) {
		colors.ColorAt(
			slot) = {uint8(values[slot] >> 16), uint8(values[slot] >> 8), uint8(values[slot]), 255};
	}
	return line == tool_line(colors);
}

class AppTest : public ProgramTest {
protected:
	// Posts a message to the application and waits until it has been handled.
	void Send(BMessage message)
	{
		ASSERT_EQ(run->App()->PostMessage(&message), B_OK);
		ASSERT_TRUE(headless::wait_until_idle());
	}

	BMessage RefsTo(std::initializer_list<std::string> paths)
	{
		BMessage refs(B_REFS_RECEIVED);
		for (const std::string& path : paths) {
			entry_ref ref = ref_for(path);
			refs.AddRef("refs", &ref);
		}
		return refs;
	}

	// Sets colour slot 0 of the current preferences only, as an unapplied change.
	void ChangeWithoutApply(rgb_color color)
	{
		run->Locked([&](TMGUIApp* app) { return app->prefs.active_tab_color = color; });
	}
};

TEST_F(AppTest, TheFirstStartReportsTheMissingSettingsBeforeTheWindow)
{
	MakeHome();
	run = std::make_unique<ProgramRun>();
	ASSERT_TRUE(eventually(alert_shown));
	headless::window_info ignored;
	EXPECT_FALSE(headless::find_window(kWindowTitle, &ignored)) << "the window came first";
	EXPECT_EQ(Tools().ToolRuns(), 0u) << "the colours were applied before the alert";
	Snapshot shot = answer_error_alert();
	ASSERT_TRUE(run->Started());
	ASSERT_TRUE(headless::wait_until_idle());
	expect_alert_says(shot, "Can't read file.");

	EXPECT_EQ(Tools().ToolLines(), std::vector<std::string>{tool_line(default_prefs())});
	TMGUIPrefs current = run->Current();
	EXPECT_TRUE(same_prefs(current, default_prefs())) << "the defaults and the empty frame";
	EXPECT_TRUE(same_prefs(run->Applied(), current));

	// The window came up all the same; at the end its frame is saved with the colours.
	BRect last = window_named(kWindowTitle).frame;
	EXPECT_TRUE(last.IsValid());
	run->Quit();
	TMGUIPrefs saved;
	bool hasFrame;
	ASSERT_TRUE(read_prefs_file(home->SettingsPath(), &saved, &hasFrame));
	EXPECT_TRUE(hasFrame);
	EXPECT_TRUE(same_colors(saved, default_prefs()));
	EXPECT_EQ(saved.win_frame, last);
}

// What is no settings file of this system stops nothing: start-up reports it and goes
// on with the defaults, and the end of the run leaves what is no file as it was.
TEST_F(AppTest, AnOddThingAsTheSettingsFileIsReportedAndNeverWaitedFor)
{
	for (const OddFile& odd :
		odd_files_to_read([] { return prefs_message(stored_prefs(), true); })) {
		SCOPED_TRACE(odd.what);
		MakeHome();
		odd.make(home->SettingsPath());
		struct stat before;
		ASSERT_EQ(lstat(home->SettingsPath().c_str(), &before), 0);
		run = std::make_unique<ProgramRun>();
		Snapshot shot = answer_error_alert();
		ASSERT_TRUE(run->Started());
		ASSERT_TRUE(headless::wait_until_idle());
		expect_alert_says(shot, odd.alert);
		EXPECT_EQ(Tools().ToolLines(), std::vector<std::string>{tool_line(default_prefs())});
		EXPECT_TRUE(same_colors(run->Current(), default_prefs()));
		run->Quit();

		struct stat after;
		ASSERT_EQ(lstat(home->SettingsPath().c_str(), &after), 0);
		EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
		TMGUIPrefs saved;
		if (S_ISREG(after.st_mode)) {
			ASSERT_TRUE(read_prefs_file(home->SettingsPath(), &saved));
			EXPECT_TRUE(same_colors(saved, default_prefs()));
		}
		TearDown();
	}
}

// A quit from outside while an alert waits for the user: the alert goes as Escape would make
// it go, and the program ends as it does when asked to quit.
struct SignalDuringAlert {
	const char* name;
	int signal;  // 0: the screen's close button
	bool configIsFile;  // else the first start, with no settings file
};

class AppSignalTest : public AppTest, public ::testing::WithParamInterface<SignalDuringAlert> {};

TEST_P(AppSignalTest, DismissesTheAlertAndTheQuitGoesOn)
{
	HomeLayout layout;
	layout.configIsFile = GetParam().configIsFile;
	MakeHome(layout);
	run = std::make_unique<ProgramRun>();
	ASSERT_TRUE(eventually(alert_shown));
	if (GetParam().configIsFile) {
		// The start-up alert is answered; the one the window's destructor raises gets the signal.
		answer_error_alert();
		ASSERT_TRUE(run->Started());
		run->RequestQuit();
		ASSERT_TRUE(eventually(alert_shown));
	}
	if (GetParam().signal != 0)
		kill(getpid(), GetParam().signal);
	else
		headless::close_screen();
	ASSERT_TRUE(run->EndsByItself()) << "the program is still running";

	if (GetParam().configIsFile) {
		EXPECT_EQ(Tools().ToolRuns(), 2u);
		return;
	}
	EXPECT_EQ(Tools().ToolRuns(), 2u) << "the start and the window's end apply the colours";
	TMGUIPrefs saved;
	bool hasFrame;
	ASSERT_TRUE(read_prefs_file(home->SettingsPath(), &saved, &hasFrame));
	EXPECT_TRUE(hasFrame);
	EXPECT_TRUE(same_colors(saved, default_prefs()));
}

INSTANTIATE_TEST_SUITE_P(Signals, AppSignalTest,
	::testing::Values(SignalDuringAlert{"TermAtTheFirstStart", SIGTERM, false},
		SignalDuringAlert{"IntAtTheFirstStart", SIGINT, false},
		SignalDuringAlert{"CloseButtonAtTheFirstStart", 0, false},
		SignalDuringAlert{"TermAsTheWindowEndsWithoutAConfigFolder", SIGTERM, true}),
	[](const ::testing::TestParamInfo<SignalDuringAlert>& info) { return info.param.name; });

TEST_F(AppTest, StoredSettingsAreShownAppliedAndKeptAcrossRuns)
{
	const TMGUIPrefs stored = stored_prefs();
	StartWith(stored);
	EXPECT_EQ(Tools().ToolLines(), std::vector<std::string>{tool_line(stored)});
	EXPECT_TRUE(same_prefs(run->Current(), stored));
	EXPECT_TRUE(same_prefs(run->Applied(), stored));
	EXPECT_TRUE(same_colors(Swatches(), stored));
	BRect shown = window_named(kWindowTitle).frame;
	EXPECT_EQ(shown.LeftTop(), stored.win_frame.LeftTop());
	run->Quit();

	// A second application object reads what the first one wrote.
	TMGUIPrefs saved;
	ASSERT_TRUE(read_prefs_file(home->SettingsPath(), &saved));
	EXPECT_TRUE(same_colors(saved, stored));
	EXPECT_EQ(saved.win_frame, shown);
	run.reset();
	run = std::make_unique<ProgramRun>();
	ASSERT_TRUE(run->Started());
	EXPECT_TRUE(same_colors(run->Current(), stored)) << "alphas included";
	EXPECT_EQ(run->Current().win_frame, shown);
}

TEST_F(AppTest, TheSettingsWrittenAtTheEndHoldTheAppliedColoursAndTheLastFrame)
{
	const TMGUIPrefs stored = stored_prefs();
	StartWith(stored);
	ChangeWithoutApply({1, 1, 1, 1});
	run->Locked([](TMGUIApp* app) {
		app->window->MoveTo(200, 150);
		return 0;
	});
	ASSERT_TRUE(headless::wait_until_idle());
	BRect moved = window_named(kWindowTitle).frame;
	EXPECT_EQ(moved.LeftTop(), BPoint(200, 150));
	run->Quit();

	// The window's destructor put the applied colours back and applied them; only
	// then was the file written.
	EXPECT_EQ(Tools().LastToolLine(), tool_line(stored));
	TMGUIPrefs saved;
	ASSERT_TRUE(read_prefs_file(home->SettingsPath(), &saved));
	EXPECT_TRUE(same_colors(saved, stored));
	EXPECT_EQ(saved.win_frame, moved);
}

TEST_F(AppTest, SettingsWithoutAFrameAreInvalidAndTheDefaultsApply)
{
	MakeHome();
	write_message(home->SettingsPath(), prefs_message(stored_prefs(), false));
	run = std::make_unique<ProgramRun>();
	Snapshot shot = answer_error_alert();
	ASSERT_TRUE(run->Started());
	ASSERT_TRUE(headless::wait_until_idle());
	expect_alert_says(shot, "Invalid settings file.");
	EXPECT_EQ(Tools().ToolLines(), std::vector<std::string>{tool_line(default_prefs())});
	EXPECT_TRUE(same_prefs(run->Current(), default_prefs()));
}

TEST_F(AppTest, WithoutASettingsFolderNothingIsReadOrWritten)
{
	HomeLayout layout;
	layout.settings = false;
	MakeHome(layout);
	run = std::make_unique<ProgramRun>();
	ASSERT_TRUE(run->Started()) << "an alert at start-up?";
	EXPECT_EQ(Tools().ToolLines(), std::vector<std::string>{tool_line(default_prefs())});
	EXPECT_TRUE(same_prefs(run->Current(), default_prefs()));
	run->Quit();
	EXPECT_EQ(Tools().ToolRuns(), 2u);
	EXPECT_FALSE(std::filesystem::exists(home->Config() + "/settings"));
}

// The same with the real Tintmark on the command path: the colours reach the screen, and
// the settings folder is still missing once the program has ended.
TEST_F(AppTest, WithTheRealToolAndNoSettingsFolderTheFolderStaysMissing)
{
	HomeLayout layout;
	layout.settings = false;
	MakeHome(layout);
	const char* build = getenv("TM_BINARY_DIR");
	ASSERT_NE(build, nullptr) << "TM_BINARY_DIR names the build folder";
	const std::string tool = Tools().Dir() + "/Tintmark";
	std::filesystem::remove(tool);
	std::filesystem::create_symlink(std::string(build) + "/tools/tintmark/Tintmark", tool);
	// An earlier session's colours, so that the screen shows the defaults only once the
	// tool has run.
	DecoratorColors earlier = DecoratorColors::Defaults();
	earlier.active_tab = make_color(0x20, 0x40, 0xc0);
	ASSERT_EQ(save_decorator_colors(earlier), B_OK);

	run = std::make_unique<ProgramRun>();
	ASSERT_TRUE(run->Started()) << "an alert at start-up?";
	EXPECT_TRUE(headless::wait_for([] {
		headless::window_info info;
		return headless::find_window(kWindowTitle, &info)
			&& same_rgb(headless::pixel(int32(info.close_box.right + 4), int32(center(info.tab).y)),
				DecoratorColors::Defaults().active_tab);
	})) << "the editor's tab never took the default colour";
	run->Quit();
	EXPECT_FALSE(std::filesystem::exists(home->Config() + "/settings"));
	DecoratorColors applied;
	EXPECT_EQ(load_decorator_colors(&applied), B_OK);
	EXPECT_EQ(applied, DecoratorColors::Defaults());
}

TEST_F(AppTest, WithoutAHomeTheDefaultsApplyAndOnlyTheScriptIsMissed)
{
	HomeLayout layout;
	layout.home = false;
	MakeHome(layout);
	run = std::make_unique<ProgramRun>();
	Snapshot shot = answer_error_alert();
	ASSERT_TRUE(run->Started());
	ASSERT_TRUE(headless::wait_until_idle());
	expect_alert_says(shot, "Can't find users config directory.");
	EXPECT_EQ(Tools().ToolLines(), std::vector<std::string>{tool_line(default_prefs())});
	EXPECT_TRUE(same_prefs(run->Current(), default_prefs()));

	run->RequestQuit();
	answer_error_alert(&shot);
	run->Quit();
	EXPECT_FALSE(std::filesystem::exists(home->Home()));
}

TEST_F(AppTest, ARefsMessageLoadsItsFirstFileAndAppliesIt)
{
	StartWith(default_prefs());
	const TMGUIPrefs first = colour_set(10), second = colour_set(100);
	write_message(home->Root() + "/first", prefs_message(first, false));
	write_message(home->Root() + "/second", prefs_message(second, false));
	ChangeWithoutApply({9, 8, 7, 6});
	const TMGUIPrefs before = run->Current();

	Send(RefsTo({home->Root() + "/first", home->Root() + "/second"}));
	EXPECT_EQ(Tools().LastToolLine(), tool_line(first));
	EXPECT_EQ(Tools().ToolRuns(), 2u);
	TMGUIPrefs current = run->Current();
	EXPECT_TRUE(same_colors(current, first));
	EXPECT_EQ(current.win_frame, before.win_frame);
	EXPECT_TRUE(same_prefs(run->Applied(), before)) << "the colours current before the load";
	EXPECT_TRUE(same_colors(Swatches(), first));
}

TEST_F(AppTest, ARefsMessageForAFileThatIsNoMessageKeepsTheColours)
{
	StartWith(default_prefs());
	std::ofstream(home->Root() + "/notes.txt") << "not colours\n";
	ChangeWithoutApply({9, 8, 7, 6});
	const TMGUIPrefs before = run->Current();

	BMessage refs = RefsTo({home->Root() + "/notes.txt"});
	ASSERT_EQ(run->App()->PostMessage(&refs), B_OK);
	Snapshot shot = answer_error_alert();
	ASSERT_TRUE(headless::wait_until_idle());
	expect_alert_says(shot, "Invalid settings file.");
	EXPECT_EQ(Tools().LastToolLine(), tool_line(before));
	EXPECT_TRUE(same_prefs(run->Current(), before));
	EXPECT_TRUE(same_prefs(run->Applied(), before));
	EXPECT_TRUE(same_colors(Swatches(), before));
}

TEST_F(AppTest, AChangeMadeWhileAFailedLoadIsReportedIsKept)
{
	StartWith(default_prefs());
	std::ofstream(home->Root() + "/notes.txt") << "not colours\n";
	BMessage refs = RefsTo({home->Root() + "/notes.txt"});
	ASSERT_EQ(run->App()->PostMessage(&refs), B_OK);
	ASSERT_TRUE(eventually(alert_shown));

	// The window still works while the main thread's alert is up.
	const rgb_color picked = {1, 2, 3, 4};
	BMessage change('col0');
	change.AddData("RGBColor", B_RGB_COLOR_TYPE, &picked, sizeof(picked));
	ASSERT_EQ(run->App()->window->PostMessage(&change), B_OK);
	ASSERT_TRUE(eventually([&] { return Tools().ToolRuns() == 2; }));
	answer_error_alert();
	ASSERT_TRUE(headless::wait_until_idle());

	TMGUIPrefs expected = default_prefs();
	expected.active_tab_color = picked;
	EXPECT_TRUE(same_colors(run->Current(), expected));
	EXPECT_TRUE(same_colors(Swatches(), expected));
	EXPECT_EQ(Tools().LastToolLine(), tool_line(expected));
}

TEST_F(AppTest, ARefsMessageWithoutRefsDoesNothing)
{
	StartWith(default_prefs());
	ChangeWithoutApply({9, 8, 7, 6});
	Send(BMessage(B_REFS_RECEIVED));
	EXPECT_EQ(Tools().ToolRuns(), 1u);
	EXPECT_TRUE(same_colors(run->Applied(), default_prefs()));
}

TEST_F(AppTest, ARefsMessageAfterTheWindowHasGoneTouchesNoSwatch)
{
	StartWith(default_prefs());
	BWindow* window = run->App()->window;
	ASSERT_TRUE(window->Lock());
	window->Quit();  // from this thread: returns once the window is destroyed
	EXPECT_EQ(Tools().ToolRuns(), 2u);

	const TMGUIPrefs colors = colour_set(40);
	write_message(home->Root() + "/colors", prefs_message(colors, false));
	Send(RefsTo({home->Root() + "/colors"}));
	EXPECT_EQ(Tools().LastToolLine(), tool_line(colors));
	run->Quit();
	TMGUIPrefs saved;
	ASSERT_TRUE(read_prefs_file(home->SettingsPath(), &saved));
	EXPECT_TRUE(same_colors(saved, colors));
}

TEST_F(AppTest, ASaveRequestWritesTheCurrentColoursWithoutFrame)
{
	StartWith(stored_prefs());
	ChangeWithoutApply({9, 8, 7, 6});
	const TMGUIPrefs current = run->Current();
	const std::string folder = home->Root() + "/sets";
	std::filesystem::create_directory(folder);
	entry_ref directory = ref_for(folder);

	BMessage save(B_SAVE_REQUESTED);
	save.AddRef("directory", &directory);
	save.AddString("name", "My Colors");
	Send(save);
	TMGUIPrefs written;
	bool hasFrame;
	ASSERT_TRUE(read_prefs_file(folder + "/My Colors", &written, &hasFrame));
	EXPECT_FALSE(hasFrame);
	EXPECT_TRUE(same_colors(written, current));

	// Requests missing a field write nothing and say nothing.
	BMessage noName(B_SAVE_REQUESTED);
	noName.AddRef("directory", &directory);
	Send(noName);
	BMessage noDirectory(B_SAVE_REQUESTED);
	noDirectory.AddString("name", "Other Colors");
	Send(noDirectory);
	std::set<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		names.insert(entry.path().filename());
	EXPECT_EQ(names, std::set<std::string>{"My Colors"});
	EXPECT_FALSE(alert_shown());
	EXPECT_EQ(Tools().ToolRuns(), 1u);
}

// The window's thread applies changes while the main thread loads colour sets:
// the calls take turns, so no two tools run at once, each script is the one of
// the tool run just before it, and the records are never touched by both
// threads at once (which the ThreadSanitizer run of this test would report).
TEST_F(AppTest, TheWindowAndTheApplicationApplyColoursOneCallAtATime)
{
	StartWith(default_prefs());
	Tools().SetToolDuration("0.02");
	const std::string colors = home->Root() + "/colors";
	write_message(colors, prefs_message(colour_set(60), false));
	const int kRounds = 12;
	for (int i = 0; i < kRounds; i++) {
		BMessage change('col0' + i % TMGUIPrefs::kColorCount);
		const rgb_color color = {uint8(i), uint8(2 * i), uint8(3 * i), 255};
		change.AddData("RGBColor", B_RGB_COLOR_TYPE, &color, sizeof(color));
		ASSERT_EQ(run->App()->window->PostMessage(&change), B_OK);
		BMessage refs = RefsTo({colors});
		ASSERT_EQ(run->App()->PostMessage(&refs), B_OK);
	}
	ASSERT_TRUE(headless::wait_until_idle());

	std::vector<std::string> lines = Tools().ToolLines();
	EXPECT_EQ(lines.size(), 1u + 2 * kRounds);
	EXPECT_FALSE(Tools().ToolsOverlapped());
	for (const std::string& line : lines)
		EXPECT_TRUE(well_formed(line)) << line;
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(read_whole(home->ScriptPath()), "#!/bin/sh\n" + lines.back());
}

// A file of the build folder that holds this test (in tests/program/).
std::string built(const char* relative)
{
	return (
		std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path()
		/ relative)
		.string();
}

std::string output_of(const std::string& command)
{
	std::string output;
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == nullptr)
		return output;
	char buffer[4096];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
		output.append(buffer, n);
	pclose(pipe);
	return output;
}

TEST(ExecutableTest, CarriesItsResources)
{
	std::string listing = output_of(
		built("tools/rsrcdump/rsrcdump") + " " + built("app/TintmarkGUI"));
	const char* const expected[] = {
		"7 resources",
		"'MIMS' 1 \"BEOS:APP_SIG\", 24 bytes\n    \"application/TintmarkGUI\"\n",
		"'APPF' 1 \"BEOS:APP_FLAGS\", 4 bytes\n    flags 0x00000000: B_SINGLE_LAUNCH\n",
		"'MSGG' 1 \"BEOS:FILE_TYPES\"",
		"\"application/octet-stream\"",
		"\"application/tintmark\"",
		("'APPV' 1 \"BEOS:APP_VERSION\", 680 bytes\n"
		 "    application version 1.2.1, variety 0 (development), internal 0\n"
		 "      short info \"\"\n"),
		"graphical front end for Tintmark",
		("    system version 0.0.0, variety 0 (development), internal 0\n"
		 "      short info \"\"\n      long info \"\"\n"),
		"'MIMS' 1 \"BEOS:TYPE\", 35 bytes\n    \"application/x-vnd.Be-elfexecutable\"\n",
		"'ICON' 101 \"BEOS:L:STD_ICON\", 1024 bytes\n    32 x 32 icon",
		"'MICN' 101 \"BEOS:M:STD_ICON\", 256 bytes\n    16 x 16 icon",
	};
	for (const char* text : expected)
		EXPECT_NE(listing.find(text), std::string::npos) << text << "\nin:\n" << listing;
}

// The real program on a headless screen, stopped from outside as a terminal would.
TEST(ExecutableTest, RunsAndSavesItsSettingsWhenTerminated)
{
	TestHome home;
	write_message(home.SettingsPath(), prefs_message(stored_prefs(), true));
	setenv("BE_HOST", "headless", 1);
	std::string program = built("app/TintmarkGUI");
	char* argv[] = {program.data(), nullptr};
	pid_t pid;
	int spawned = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
	unsetenv("BE_HOST");
	ASSERT_EQ(spawned, 0);

	bool started = eventually([&] { return home.Tools().ToolRuns() == 1; });
	kill(pid, SIGTERM);
	int status = 0;
	ASSERT_EQ(waitpid(pid, &status, 0), pid);
	ASSERT_TRUE(started) << "the program did not apply its colours";
	ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
	EXPECT_EQ(WEXITSTATUS(status), 0);
	EXPECT_EQ(home.Tools().ToolRuns(), 2u) << "the window applies the colours as it closes";
	TMGUIPrefs saved;
	ASSERT_TRUE(read_prefs_file(home.SettingsPath(), &saved));
	EXPECT_TRUE(same_colors(saved, stored_prefs()));
	EXPECT_EQ(saved.win_frame.LeftTop(), stored_prefs().win_frame.LeftTop());
}

}  // namespace
