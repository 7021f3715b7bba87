// Applying the colours: the command line the tool gets, the sum rules, and the
// colour script left behind, through real files under a temporary home.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "Leftovers.h"
#include "OddFiles.h"
#include "ProgramTest.h"

namespace {

using namespace tmtest;

// While it lives, every descriptor but one is taken, under a low limit: a file can
// still be opened, a pipe (two descriptors) cannot. What it takes closes on exec, so
// the programs started meanwhile have descriptors of their own.
class DescriptorsUsedUp {
public:
	DescriptorsUsedUp()
	{
		getrlimit(RLIMIT_NOFILE, &fBefore);
		int highest = 2;
		for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
			highest = std::max(highest, std::stoi(entry.path().filename().string()));
		struct rlimit low = {rlim_t(highest + 16), fBefore.rlim_max};
		EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
		for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
			fTaken.push_back(fd);
		EXPECT_FALSE(fTaken.empty());
		if (!fTaken.empty()) {
			close(fTaken.back());
			fTaken.pop_back();
		}
	}

	~DescriptorsUsedUp()
	{
		for (int fd : fTaken)
			close(fd);
		setrlimit(RLIMIT_NOFILE, &fBefore);
	}

private:
	struct rlimit fBefore;
	std::vector<int> fTaken;
};

class CallTintmarkTest : public ProgramTest {
protected:
	// A run that starts quietly: a settings file with the default colours exists.
	void Start(HomeLayout layout = {})
	{
		MakeHome(layout);
		if (layout.home && layout.config && layout.settings)
			StoreSettings(default_prefs());
		Launch();
	}

	// Sets the current colours and applies them from a thread of the test's own,
	// neither the main thread nor the window's.
	void ApplyColors(const TMGUIPrefs& colors)
	{
		run->Locked([&](TMGUIApp* app) {
			for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
				app->prefs.ColorAt(slot) = colors.ColorAt(slot);
			return 0;
		});
		Background call(TMGUIWindow::CallTintmark);
		ASSERT_TRUE(call.Finished()) << "the call did not return (an alert?)";
	}

	std::string ScriptLine() const
	{
		std::string script = read_whole(home->ScriptPath());
		const std::string shebang = "#!/bin/sh\n";
		if (script.compare(0, shebang.size(), shebang) != 0)
			return "(no #!/bin/sh line) " + script;
		return script.substr(shebang.size());
	}

	// The names in a folder: nothing may be left beside the script.
	static std::set<std::string> Names(const std::string& folder)
	{
		std::set<std::string> names;
		for (const auto& entry : std::filesystem::directory_iterator(folder))
			names.insert(entry.path().filename().string());
		return names;
	}
};

TEST_F(CallTintmarkTest, DefaultColoursAndTheUsualSumGiveTheExactLine)
{
	Start();
	// The start-up call applied the defaults read from the settings file.
	const std::string expected =
		"Tintmark -sum 0123456789abcdef0123456789abcdef"
		" -activetab ffcb00 -activetitle 000000 -activeborder d8d8d8 -inactivetitle 808080"
		" -inactiveborder ebebeb -frame 989898 -refresh\n";
	ASSERT_EQ(expected.size(), 174u);
	ASSERT_EQ(Tools().ToolRuns(), 1u);
	EXPECT_EQ(Tools().LastToolLine(), expected);
	EXPECT_EQ(read_whole(home->ScriptPath()), "#!/bin/sh\n" + expected);
	// Only the first word of md5sum's output is taken: not the file name after it.
	EXPECT_EQ(Tools().SumArguments(), std::vector<std::string>{std::string(kServerPath) + "\n"});
}

TEST_F(CallTintmarkTest, ColoursAreLowerCaseHexWithoutAlpha)
{
	Start();
	TMGUIPrefs colors = default_prefs();
	colors.active_tab_color = {1, 2, 3, 77};
	colors.active_border_color = {171, 205, 239, 0};
	colors.frame_color = {10, 20, 30, 40};
	ApplyColors(colors);
	const std::string expected =
		"Tintmark -sum 0123456789abcdef0123456789abcdef"
		" -activetab 010203 -activetitle 000000 -activeborder abcdef -inactivetitle 808080"
		" -inactiveborder ebebeb -frame 0a141e -refresh\n";
	EXPECT_EQ(Tools().LastToolLine(), expected);
	EXPECT_EQ(ScriptLine(), expected);
}

TEST_F(CallTintmarkTest, OnlyAShortHexadecimalWordIsUsedAsTheSum)
{
	struct Case {
		const char* what;
		std::string output;
		std::string sum;
	};
	const std::string longest(113, 'e');
	const Case cases[] = {
		{"upper-case digits", "0123ABCDEF  file\n", "0123ABCDEF"},
		{"blanks before the word", " \n\t9f86d081 rest", "9f86d081"},
		{"113 digits, the longest that fits", longest, longest},
		{"114 digits", std::string(114, 'e'), "none"},
		{"a word longer than the field", std::string(300, 'b'), "none"},
		{"not hexadecimal", "12g4  file\n", "none"},
		{"shell syntax", "abc;echo${IFS}pwned>leak", "none"},
		{"no output", "", "none"},
		{"only blanks", " \n \n", "none"},
	};
	Start();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Tools().SetSumOutput(c.output);
		size_t before = Tools().ToolRuns();
		ApplyColors(default_prefs());
		ASSERT_EQ(Tools().ToolRuns(), before + 1);
		std::string expected = tool_line(default_prefs(), c.sum);
		EXPECT_LE(expected.size(), 255u);
		EXPECT_EQ(Tools().LastToolLine(), expected);
		EXPECT_EQ(ScriptLine(), expected);
	}
	EXPECT_FALSE(std::filesystem::exists(Tools().Dir() + "/leak"));

	// Without md5sum the shell reports it on standard error and prints nothing.
	Tools().RemoveSum();
	ApplyColors(default_prefs());
	EXPECT_EQ(Tools().LastToolLine(), tool_line(default_prefs(), "none"));
}

// When md5sum cannot be started, the one line on standard error says so, and the
// call goes on: the tool runs with "-sum none" and the script is written.
TEST_F(CallTintmarkTest, AnMd5sumThatCannotStartIsReportedOnStandardError)
{
	Start();
	std::filesystem::remove(home->ScriptPath());
	size_t sums = Tools().SumArguments().size();
	testing::internal::CaptureStderr();
	{
		DescriptorsUsedUp taken;
		ApplyColors(default_prefs());
	}
	const std::string said = testing::internal::GetCapturedStderr();
	EXPECT_EQ(said, "Error executing md5sum.\n");
	EXPECT_EQ(said.size(), 24u);
	EXPECT_EQ(Tools().SumArguments().size(), sums) << "md5sum ran";
	EXPECT_EQ(Tools().LastToolLine(), tool_line(default_prefs(), "none"));
	EXPECT_EQ(ScriptLine(), tool_line(default_prefs(), "none"));
}

TEST_F(CallTintmarkTest, TheScriptBecomesOwnerExecutableAndKeepsItsOtherBits)
{
	struct Case {
		mode_t before;
		mode_t after;
	};
	const Case cases[] = {{0644, 0744}, {0600, 0700}, {0755, 0755}, {0666, 0766}};
	Start();
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << std::oct << c.before);
		ASSERT_EQ(chmod(home->ScriptPath().c_str(), c.before), 0);
		ApplyColors(default_prefs());
		struct stat st;
		ASSERT_EQ(stat(home->ScriptPath().c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 07777, c.after);
	}
}

// A new script takes what a new file gets, 0644 less the umask, and owner-execute.
TEST_F(CallTintmarkTest, ANewScriptTakesTheUmaskAndBecomesOwnerExecutable)
{
	Start();
	for (mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
		SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
		std::filesystem::remove(home->ScriptPath());
		mode_t old = umask(mask);
		ApplyColors(default_prefs());
		umask(old);
		struct stat st;
		ASSERT_EQ(stat(home->ScriptPath().c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 07777, ((0644 & ~mask) | 0100));
	}
}

// The script is replaced by a new file renamed over it, so that a run killed midway
// leaves the old script or the new one: a reader of the old one still reads it whole.
TEST_F(CallTintmarkTest, TheScriptIsReplacedWholeNotRewrittenInPlace)
{
	Start();
	const std::string old = read_whole(home->ScriptPath());
	ASSERT_EQ(old, "#!/bin/sh\n" + tool_line(default_prefs()));
	int reader = open(home->ScriptPath().c_str(), O_RDONLY | O_CLOEXEC);
	ASSERT_GE(reader, 0);
	TMGUIPrefs colors = default_prefs();
	colors.frame_color = {1, 2, 3, 4};
	ApplyColors(colors);
	std::string seen(old.size() + 1, '\0');
	EXPECT_EQ(pread(reader, seen.data(), seen.size(), 0), ssize_t(old.size()));
	close(reader);
	EXPECT_EQ(seen.substr(0, old.size()), old);
	EXPECT_EQ(ScriptLine(), tool_line(colors));
	EXPECT_EQ(Names(home->Config() + "/bin"), std::set<std::string>{"SetTintmarkColors.sh"});
}

// New scripts left by runs killed midway are cleared by the next write, but only those
// whose thread has gone (and not just now: it may run on another machine) or that are an
// hour old; the script and the command line are what they always are.
TEST_F(CallTintmarkTest, AWriteClearsOnlyStaleScriptsOfKilledRuns)
{
	using namespace std::chrono_literals;
	Start();
	pid_t endedThread = 0;
	std::thread([&] { endedThread = gettid(); }).join();
	const std::string ended = std::to_string(endedThread);
	const std::string running = std::to_string(gettid());
	const std::vector<Leftover> leftovers = {
		{".SetTintmarkColors.sh." + ended, 2min, false, true},
		{".SetTintmarkColors.sh." + running, 2min, false, false},
		{".SetTintmarkColors.sh." + running + "0", 2h, false, true},
		{".SetTintmarkColors.sh.1" + ended, 10s, false, false},
		{".SetTintmarkColors.sh.2" + ended, 2h, true, false},
		{".SetTintmarkColors.sh." + ended + ".old", 2h, false, false},
		{".SetTintmarkColors.sh.-1", 2h, false, false},
		{"SetTintmarkColors.sh." + ended, 2h, false, false},
	};
	const std::string bin = home->Config() + "/bin";
	const std::set<std::string> kept = leave_leftovers(bin, leftovers, {"SetTintmarkColors.sh"});
	TMGUIPrefs colors = default_prefs();
	colors.inactive_title_color = {5, 6, 7, 8};
	ApplyColors(colors);
	EXPECT_EQ(Names(bin), kept);
	EXPECT_EQ(Tools().LastToolLine(), tool_line(colors));
	EXPECT_EQ(read_whole(home->ScriptPath()), "#!/bin/sh\n" + tool_line(colors));
}

// A script that is a link the user made: the file it leads to is replaced in the
// same way, with its own bits and owner-execute, and the link stays a link.
TEST_F(CallTintmarkTest, AScriptThatIsALinkIsWrittenAtItsTarget)
{
	Start();
	const std::string folder = home->Home() + "/dotfiles";
	std::filesystem::create_directory(folder);
	const std::string target = folder + "/colours.sh";
	std::ofstream(target) << "#!/bin/sh\necho old\n";
	ASSERT_EQ(chmod(target.c_str(), 0640), 0);
	std::filesystem::remove(home->ScriptPath());
	// Relative, as a user's link often is.
	std::filesystem::create_symlink("../../dotfiles/colours.sh", home->ScriptPath());

	TMGUIPrefs colors = default_prefs();
	colors.active_tab_color = {9, 8, 7, 6};
	ApplyColors(colors);
	EXPECT_TRUE(std::filesystem::is_symlink(home->ScriptPath()));
	EXPECT_EQ(std::filesystem::read_symlink(home->ScriptPath()), "../../dotfiles/colours.sh");
	EXPECT_EQ(read_whole(target), "#!/bin/sh\n" + tool_line(colors));
	struct stat st;
	ASSERT_EQ(stat(target.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0740u);
	EXPECT_EQ(Names(folder), std::set<std::string>{"colours.sh"});
	EXPECT_EQ(Names(home->Config() + "/bin"), std::set<std::string>{"SetTintmarkColors.sh"});

	// A link to a file not made yet: the file is made, as a new script is.
	std::filesystem::remove(target);
	ApplyColors(default_prefs());
	EXPECT_TRUE(std::filesystem::is_symlink(home->ScriptPath()));
	EXPECT_EQ(read_whole(target), "#!/bin/sh\n" + tool_line(default_prefs()));
	mode_t mask = umask(0);
	umask(mask);
	ASSERT_EQ(stat(target.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, ((0644 & ~mask) | 0100));
}

// What cannot be written as the script is given up without a word, and without
// waiting: the tool has run, and the thing in the script's place is left as it was.
TEST_F(CallTintmarkTest, AScriptThatIsNoFileIsGivenUpAtOnce)
{
	struct Case {
		const char* what;
		std::function<bool(const std::string& path)> make;  // false: cannot be made here
	};
	const Case cases[] = {
		{"a FIFO no one reads",
			[](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
		{"a folder",
			[](const std::string& path) { return std::filesystem::create_directory(path); }},
		{"a device", make_device},
		{"a link to a FIFO",
			[this](const std::string& path) {
				std::string fifo = home->Root() + "/fifo";
				std::filesystem::create_symlink(fifo, path);
				return mkfifo(fifo.c_str(), 0644) == 0;
			}},
	};
	Start();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::filesystem::remove(home->ScriptPath());
		// Only a device can be beyond this user's rights to make.
		if (!c.make(home->ScriptPath()))
			continue;
		struct stat before;
		ASSERT_EQ(lstat(home->ScriptPath().c_str(), &before), 0);
		size_t runs = Tools().ToolRuns();
		ApplyColors(default_prefs());
		EXPECT_EQ(Tools().ToolRuns(), runs + 1);
		EXPECT_FALSE(alert_shown());
		struct stat after;
		ASSERT_EQ(lstat(home->ScriptPath().c_str(), &after), 0);
		EXPECT_EQ(after.st_ino, before.st_ino);
		EXPECT_EQ(after.st_mode, before.st_mode);
		EXPECT_EQ(Names(home->Config() + "/bin"), std::set<std::string>{"SetTintmarkColors.sh"});
		std::filesystem::remove_all(home->ScriptPath());
		std::filesystem::remove(home->Root() + "/fifo");
	}
}

TEST_F(CallTintmarkTest, ALongerScriptIsReplacedNotAppendedTo)
{
	Start();
	{
		std::ofstream old(home->ScriptPath(), std::ios::trunc);
		old << "#!/bin/sh\n" << std::string(2000, '#') << "\n";
	}
	TMGUIPrefs colors = default_prefs();
	colors.inactive_title_color = {0x12, 0x34, 0x56, 255};
	ApplyColors(colors);
	EXPECT_EQ(read_whole(home->ScriptPath()), "#!/bin/sh\n" + tool_line(colors));
}

TEST_F(CallTintmarkTest, AFailingToolStillLeavesTheScript)
{
	Start();
	std::filesystem::remove(home->ScriptPath());
	Tools().SetToolStatus(3);
	TMGUIPrefs colors = default_prefs();
	colors.active_title_color = {255, 255, 255, 255};
	ApplyColors(colors);
	EXPECT_EQ(Tools().LastToolLine(), tool_line(colors));
	EXPECT_EQ(ScriptLine(), tool_line(colors));
}

// A folder on the script's way not made yet: the config folder is still found, and the
// script's open fails, silently. The tool runs all the same and no folder is made.
struct MissingFolder {
	const char* name;
	bool HomeLayout::*folder;
	const char* underConfig;
};

class CallTintmarkWithoutFolder : public CallTintmarkTest,
								  public ::testing::WithParamInterface<MissingFolder> {};

TEST_P(CallTintmarkWithoutFolder, TheToolRunsAndNothingIsSaidOrMade)
{
	HomeLayout layout;
	layout.*GetParam().folder = false;
	Start(layout);
	ApplyColors(default_prefs());
	EXPECT_EQ(Tools().ToolRuns(), 2u);
	EXPECT_FALSE(alert_shown());
	run->Quit();
	EXPECT_EQ(Tools().ToolRuns(), 3u);
	EXPECT_FALSE(std::filesystem::exists(home->Config() + GetParam().underConfig));
}

INSTANTIATE_TEST_SUITE_P(Folders, CallTintmarkWithoutFolder,
	::testing::Values(MissingFolder{"Bin", &HomeLayout::bin, "/bin"},
		MissingFolder{"Config", &HomeLayout::config, ""}),
	[](const ::testing::TestParamInfo<MissingFolder>& info) { return info.param.name; });

// Something other than a folder in its place is no config folder at all.
TEST_F(CallTintmarkTest, WithAFileForTheConfigFolderTheToolRunsBeforeTheAlert)
{
	HomeLayout layout;
	layout.configIsFile = true;
	home = std::make_unique<TestHome>(layout);
	run = std::make_unique<ProgramRun>();
	// The start-up call: no settings to read, so no alert for them; then this one.
	ASSERT_TRUE(eventually(alert_shown));
	EXPECT_EQ(Tools().ToolLines(), std::vector<std::string>{tool_line(default_prefs())});
	Snapshot first = answer_error_alert();
	ASSERT_TRUE(run->Started());
	ASSERT_TRUE(headless::wait_until_idle());
	expect_alert_says(first, "Can't find users config directory.");

	// The window's destructor applies the colours once more, and is told again.
	run->RequestQuit();
	answer_error_alert(&first);
	run->Quit();
	EXPECT_EQ(Tools().ToolRuns(), 2u);
	EXPECT_TRUE(std::filesystem::is_regular_file(home->Config()));
}

}  // namespace
