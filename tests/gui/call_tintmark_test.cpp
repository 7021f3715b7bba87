// Applying the colours: the command line the tool gets, the sum rules, and the
// colour script left behind, through real files under a temporary home.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "ProgramRun.h"

namespace {

using namespace tmtest;

class CallTintmarkTest : public ::testing::Test {
protected:
	// A run that starts quietly: a settings file with the default colours exists.
	void Start(HomeLayout layout = {})
	{
		home = std::make_unique<TestHome>(layout);
		if (layout.home && layout.config && layout.settings)
			write_message(home->SettingsPath(), prefs_message(default_prefs(), true));
		run = std::make_unique<ProgramRun>();
		ASSERT_TRUE(run->Started());
	}

	void TearDown() override
	{
		run.reset();
		home.reset();
	}

	// Sets the current colours and applies them from a thread of the test's own,
	// neither the main thread nor the window's.
	void ApplyColors(const TMGUIPrefs& colors)
	{
		run->WithRecords([&](TMGUIApp* app) {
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

	StandInTools& Tools() { return home->Tools(); }

	std::unique_ptr<TestHome> home;
	std::unique_ptr<ProgramRun> run;
};

TEST_F(CallTintmarkTest, DefaultColoursAndTheUsualSumGiveTheExactLine)
{
	Start();
	// The start-up call applied the defaults read from the settings file.
	const std::string expected = "Tintmark -sum 0123456789abcdef0123456789abcdef"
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
	const std::string expected = "Tintmark -sum 0123456789abcdef0123456789abcdef"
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

TEST_F(CallTintmarkTest, WithoutABinFolderTheToolRunsAndNothingIsMade)
{
	HomeLayout layout;
	layout.bin = false;
	Start(layout);
	ApplyColors(default_prefs());
	EXPECT_EQ(Tools().ToolRuns(), 2u);
	EXPECT_FALSE(std::filesystem::exists(home->Config() + "/bin"));
	EXPECT_FALSE(alert_shown());
}

TEST_F(CallTintmarkTest, WithoutAConfigFolderTheToolRunsBeforeTheAlert)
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
