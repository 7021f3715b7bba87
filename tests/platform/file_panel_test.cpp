// The file panels on the headless screen, driven as a user would: clicks in the listing
// with Shift and Control, typed paths, the buttons; checked by what reaches the target.
#include <FilePanel.h>

#include <AppDefs.h>
#include <Button.h>
#include <InterfaceDefs.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <Path.h>
#include <StringView.h>
#include <TextControl.h>
#include <Window.h>
#include <headless/HeadlessDriver.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "HeadlessScreen.h"
#include "MessageLog.h"

namespace headless = BPrivate::headless;
using tmtest::center;
using tmtest::locked;

namespace {

// A folder under the test's home:
//   panel/a.txt b.txt c.txt d.txt, panel/sub/inner.txt, panel/Zeta/ (folders list first)
class FilePanelTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fFolder = fScreen.Home() + "/panel";
		std::filesystem::create_directories(fFolder + "/sub");
		std::filesystem::create_directories(fFolder + "/Zeta");
		for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "sub/inner.txt"})
			std::ofstream(fFolder + "/" + name) << "x";
	}

	// The report goes to the looper of fLog. When message is given, its code is the one reported,
	// such as 'load' in place of B_REFS_RECEIVED. A failed ASSERT returns from this helper alone,
	// and the test that called it goes on.
	void Open(file_panel_mode mode, BMessage* message = NULL, bool multiple = true)
	{
		BMessenger target(NULL, fLog.Looper());
		entry_ref start;
		ASSERT_EQ(get_ref_for_path(fFolder.c_str(), &start), B_OK);
		fPanel = std::make_unique<BFilePanel>(mode, &target, &start, 0, multiple, message);
		Show();
	}

	void Show()
	{
		fPanel->Show();
		ASSERT_TRUE(headless::wait_until_idle());
		ASSERT_TRUE(fPanel->IsShowing());
	}

	// Called inside locked() throughout, as the views belong to the window's thread. A view that
	// is missing and one of another type both give null and a recorded failure.
	template <typename View>
	View* Find(const char* name)
	{
		View* view = dynamic_cast<View*>(fPanel->Window()->FindView(name));
		EXPECT_NE(view, nullptr) << name;
		return view;
	}

	// The names as the list shows them, in its order; a folder carries a trailing slash.
	std::vector<std::string> Listing()
	{
		return locked(fPanel->Window(), [&] {
			std::vector<std::string> names;
			BListView* list = Find<BListView>("files");
			for (int32 i = 0; i < list->CountItems(); i++)
				names.push_back(static_cast<BStringItem*>(list->ItemAt(i))->Text());
			return names;
		});
	}

	// The centre of the row showing text, in screen coordinates, ready for Click. A folder must be
	// asked for with its slash, as "sub/". An unknown name records a failure with ADD_FAILURE,
	// because ASSERT cannot be used in a function that returns a value.
	BPoint Item(const std::string& text)
	{
		return locked(fPanel->Window(), [&] {
			BListView* list = Find<BListView>("files");
			for (int32 i = 0; i < list->CountItems(); i++) {
				if (text == static_cast<BStringItem*>(list->ItemAt(i))->Text())
					return center(list->ConvertToScreen(list->ItemFrame(i)));
			}
			ADD_FAILURE() << "no item " << text;
			return BPoint();
		});
	}

	// Somewhere inside a view; for a text control, in its field near the right end.
	BPoint Inside(const char* name)
	{
		return locked(fPanel->Window(), [&] {
			BView* view = Find<BView>(name);
			BRect bounds = view->Bounds();
			if (dynamic_cast<BTextControl*>(view) != NULL)
				return view->ConvertToScreen(BPoint(bounds.right - 10, center(bounds).y));
			return view->ConvertToScreen(center(bounds));
		});
	}

	std::string FieldText(const char* name)
	{
		return locked(fPanel->Window(),
			[&] { return std::string(Find<BTextControl>(name)->Text()); });
	}

	std::string MessageLine()
	{
		return locked(fPanel->Window(),
			[&] { return std::string(Find<BStringView>("message")->Text()); });
	}

	void Click(BPoint where, uint32 modifiers = 0, int32 clicks = 1)
	{
		// The modifiers stay down until the panel is idle again, so they still hold while it
		// handles the click.
		headless::hold_modifiers(modifiers);
		headless::click(where, 1, clicks);
		ASSERT_TRUE(headless::wait_until_idle());
		headless::hold_modifiers(0);
	}

	// Types text into the field, replacing what it holds, and presses Enter.
	void Type(const char* field, const char* text)
	{
		// The click gives the field the focus, and Command+A then selects its text, so that the
		// first typed letter replaces it.
		Click(Inside(field));
		headless::key("a", 0, B_COMMAND_KEY);
		headless::type_text(text);
		headless::key("\n", 0x47);
		ASSERT_TRUE(headless::wait_until_idle());
	}

	// A report reaches the log's looper, which draws nothing: wait_for, which looks
	// again after each composite, could miss it. Once all is idle it has arrived.
	std::vector<BMessage> WaitFor(uint32 what, size_t count = 1)
	{
		EXPECT_TRUE(headless::wait_until_idle());
		// Asks for at least count messages but returns all of that code since the log was last
		// cleared. Tests that want exactly one therefore check the size themselves.
		EXPECT_GE(fLog.Count(what), count);
		return fLog.Messages(what);
	}

	std::vector<std::string> RefPaths(const BMessage& message, const char* field = "refs")
	{
		std::vector<std::string> paths;
		entry_ref ref;
		// Stops at the first index without a ref, so a message lacking the field gives an empty
		// list. The order is that of the refs in the message.
		for (int32 i = 0; message.FindRef(field, i, &ref) == B_OK; i++)
			paths.push_back(BPath(&ref).Path());
		return paths;
	}

	std::string In(const std::string& name) { return fFolder + "/" + name; }

	// Members are destroyed in reverse order, so the panel goes before the log whose looper it
	// reports to and before the screen it is shown on. Keep fPanel below both.
	tmtest::HeadlessScreen fScreen;
	tmtest::MessageLog fLog;
	std::unique_ptr<BFilePanel> fPanel;
	std::string fFolder;
};

}  // namespace

TEST_F(FilePanelTest, ListsFoldersFirstThenFilesByName)
{
	Open(B_OPEN_PANEL);
	// "sub/" comes before "Zeta/" though "Z" is the smaller byte, which shows that case is ignored
	// for folders too.
	EXPECT_EQ(Listing(),
		(std::vector<std::string>{"sub/", "Zeta/", "a.txt", "b.txt", "c.txt", "d.txt"}));
	EXPECT_EQ(FieldText("folder"), fFolder);
	EXPECT_EQ(MessageLine(), "");
	headless::window_info info = tmtest::window_named("Open");
	EXPECT_FALSE(info.hidden);
}

// Case is folded for ASCII letters only, and names equal but for case keep their byte order,
// also where they agree beyond their first 16 bytes.
TEST_F(FilePanelTest, NamesSortRegardlessOfCaseThenByBytes)
{
	// Listed in the order expected. "_" sorts before the letters, so they are compared as lower
	// case; "colours 10" precedes "colours 9" because digits compare as characters, not as
	// numbers; the name starting with byte 0xC3 comes after all ASCII ones. The two long names
	// differ only after 22 characters, where plain bytes would put "Beta" first.
	std::vector<std::string> files{"_under", "a shared long prefix, alpha",
		"a shared long prefix, Beta", "APPLE", "Apple", "apple", "colours 10", "colours 9", "Zulu",
		"\xC3\xA4rger"};
	// Set before the files are made, since In builds on fFolder: from here on it names paths
	// inside the new folder.
	fFolder = In("names");
	std::filesystem::create_directory(fFolder);
	for (const std::string& name : files)
		std::ofstream(In(name));
	Open(B_OPEN_PANEL);
	EXPECT_EQ(Listing(), files);
}

// Links list as what they point to; one that points nowhere is a file. Hidden names stay out.
TEST_F(FilePanelTest, LinksListAsWhatTheyPointTo)
{
	std::filesystem::create_directory_symlink(fFolder + "/sub", fFolder + "/to-sub");
	std::filesystem::create_symlink(fFolder + "/a.txt", fFolder + "/to-a");
	// The target does not exist, so the name is listed among the files, between "b.txt" and
	// "c.txt".
	std::filesystem::create_symlink(fFolder + "/gone", fFolder + "/broken");
	std::ofstream(fFolder + "/.hidden") << "x";
	Open(B_OPEN_PANEL);
	EXPECT_EQ(Listing(),
		(std::vector<std::string>{"sub/", "to-sub/", "Zeta/", "a.txt", "b.txt", "broken", "c.txt",
			"d.txt", "to-a"}));
}

namespace {

// Hides the entries of one name.
class HideName : public BRefFilter {
public:
	bool Filter(const entry_ref* ref, BNode*, struct stat*, const char*) override
	{
		// True keeps the entry in the listing. While hidden is empty every entry passes, as no
		// file has an empty name.
		return hidden != ref->name;
	}
	std::string hidden;
};

}  // namespace

// Shown again, the panel lists the folder as it is then, with nothing selected, whatever
// changed while it was hidden: in the folder, in its place, where a link of it points, or
// what the panel's filter decides.
TEST_F(FilePanelTest, ShownAgainListsTheFolderAsItIsNow)
{
	namespace fs = std::filesystem;
	enum Setup { kPlain, kLink, kFilter };  // kLink: "link" to a file outside the folder
	struct Case {
		const char* what;
		Setup setup;
		// A plain function pointer, so the lambdas below capture nothing and are handed all they
		// change: the listed folder, the file outside it and the filter.
		void (*change)(const std::string& folder, const std::string& outside, HideName& filter);
		std::vector<std::string> listing;
	};
	const Case cases[] = {
		{"nothing", kPlain, [](const std::string&, const std::string&, HideName&) {},
			{"sub/", "a.txt", "b.txt"}},
		{"a file added", kPlain,
			[](const std::string& folder, const std::string&, HideName&) {
				std::ofstream(folder + "/c.txt");
			},
			{"sub/", "a.txt", "b.txt", "c.txt"}},
		{"a file removed", kPlain,
			[](const std::string& folder, const std::string&, HideName&) {
				fs::remove(folder + "/b.txt");
			},
			{"sub/", "a.txt"}},
		{"a file renamed", kPlain,
			[](const std::string& folder, const std::string&, HideName&) {
				fs::rename(folder + "/a.txt", folder + "/z.txt");
			},
			{"sub/", "b.txt", "z.txt"}},
		{"a file replaced by a folder", kPlain,
			[](const std::string& folder, const std::string&, HideName&) {
				fs::remove(folder + "/a.txt");
				fs::create_directory(folder + "/a.txt");
			},
			{"a.txt/", "sub/", "b.txt"}},
		{"another folder in its place, its parent renamed", kPlain,
			[](const std::string& folder, const std::string&, HideName&) {
				// The panel's path now leads to a different folder, while the one it listed lives
				// on under another name. Only a panel that goes by the path finds "new.txt".
				std::string parent = fs::path(folder).parent_path().string();
				fs::rename(parent, parent + " old");
				fs::create_directories(folder);
				std::ofstream(folder + "/new.txt");
			},
			{"new.txt"}},
		{"what a link points to became a folder", kLink,
			[](const std::string&, const std::string& outside, HideName&) {
				// Nothing in the listed folder itself is touched, so its modification time cannot
				// give this change away; the link has to be followed again.
				fs::remove(outside);
				fs::create_directory(outside);
			},
			{"link/", "sub/", "a.txt", "b.txt"}},
		{"the filter hides another name", kFilter,
			[](const std::string&, const std::string&, HideName& filter) {
				// Here nothing changes on disk at all, only the filter's answer.
				filter.hidden = "a.txt";
			},
			{"sub/", "b.txt"}},
	};
	int index = 0;
	for (const Case& test : cases) {
		SCOPED_TRACE(test.what);
		// Each case gets a folder and an outside file of its own, so that the renames and removals
		// of one do not reach the next.
		std::string name = fScreen.Home() + "/again " + std::to_string(index++);
		fFolder = name + "/listed";
		std::string outside = name + " target";
		fs::create_directories(In("sub"));
		for (const char* file : {"a.txt", "b.txt"})
			std::ofstream(In(file));
		std::ofstream(outside.c_str());
		if (test.setup == kLink)
			fs::create_symlink(outside, In("link"));
		HideName filter;
		Open(B_OPEN_PANEL);
		if (test.setup == kFilter)
			fPanel->SetRefFilter(&filter);
		// Something must be selected before hiding, or the check for no selection afterwards would
		// prove nothing.
		Click(Item("b.txt"));
		fPanel->Hide();
		ASSERT_TRUE(headless::wait_until_idle());
		test.change(fFolder, outside, filter);
		Show();
		EXPECT_EQ(Listing(), test.listing);
		// CurrentSelection gives a negative index when no item is selected.
		EXPECT_LT(locked(fPanel->Window(),
					  [&] { return Find<BListView>("files")->CurrentSelection(); }),
			0);
		// The panel was given a pointer to this round's filter, which goes out of scope here, so
		// the panel has to go first.
		fPanel.reset();
	}
}

TEST_F(FilePanelTest, OpenReportsEverySelectedEntry)
{
	Open(B_OPEN_PANEL);
	struct Step {
		const char* item;
		uint32 modifiers;
	};
	struct Case {
		const char* what;
		std::vector<Step> clicks;
		std::vector<std::string> chosen;
	};
	// The chosen names stand in listing order, whatever the order of the clicks: "d.txt" and then
	// "a.txt" are reported as a, d. In the last case the range runs over "sub/", "Zeta/", "a.txt"
	// and "b.txt", and the two folders are left out.
	const Case cases[] = {
		{"one click", {{"b.txt", 0}}, {"b.txt"}},
		{"Shift extends a range", {{"a.txt", 0}, {"c.txt", B_SHIFT_KEY}},
			{"a.txt", "b.txt", "c.txt"}},
		{"Control takes one out of the range",
			{{"a.txt", 0}, {"d.txt", B_SHIFT_KEY}, {"b.txt", B_CONTROL_KEY}},
			{"a.txt", "c.txt", "d.txt"}},
		{"Control adds one", {{"d.txt", 0}, {"a.txt", B_CONTROL_KEY}}, {"a.txt", "d.txt"}},
		{"a folder among the files is not chosen", {{"sub/", 0}, {"b.txt", B_SHIFT_KEY}},
			{"a.txt", "b.txt"}},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.what);
		fLog.Clear();
		// Confirming hides the panel, so each round after the first has to show it again. Its
		// first click, made without modifiers, replaces any earlier selection.
		if (!fPanel->IsShowing())
			Show();
		for (const Step& click : test.clicks)
			Click(Item(click.item), click.modifiers);
		Click(Inside("confirm"));
		std::vector<BMessage> reports = WaitFor(B_REFS_RECEIVED);
		ASSERT_EQ(reports.size(), 1u);
		std::vector<std::string> expected;
		for (const std::string& name : test.chosen)
			expected.push_back(In(name));
		EXPECT_EQ(RefPaths(reports[0]), expected);
		EXPECT_FALSE(fPanel->IsShowing());
	}
}

TEST_F(FilePanelTest, TypedPathOpensAFolderOrConfirmsAFile)
{
	BMessage load('load');
	Open(B_OPEN_PANEL, &load);
	struct Case {
		std::string from;  // the folder shown while typing
		std::string typed;
		std::string folder;  // shown afterwards, when the path was a folder
		std::string chosen;  // reported, when it was a file
	};
	// A relative path starts from the folder shown, so "../a.txt" typed in "sub" is the file one
	// level up, while an absolute one ignores that folder. "./sub/../Zeta/" must show as the plain
	// path of "Zeta", without dots or final slash.
	const Case cases[] = {
		{fFolder, "c.txt", "", In("c.txt")},
		{fFolder, "sub", In("sub"), ""},
		{In("sub"), "../a.txt", "", In("a.txt")},
		{In("Zeta"), In("sub/inner.txt"), "", In("sub/inner.txt")},
		{fFolder, "./sub/../Zeta/", In("Zeta"), ""},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.typed);
		fLog.Clear();
		fPanel->SetPanelDirectory(test.from.c_str());
		if (!fPanel->IsShowing())
			Show();
		Type("folder", test.typed.c_str());
		// An empty chosen marks the cases that open a folder, which keep the panel open and have
		// no report to wait for.
		if (test.chosen.empty()) {
			EXPECT_EQ(FieldText("folder"), test.folder);
			EXPECT_TRUE(fPanel->IsShowing());
			continue;
		}
		std::vector<BMessage> reports = WaitFor('load');
		ASSERT_EQ(reports.size(), 1u);
		EXPECT_EQ(RefPaths(reports[0]), std::vector<std::string>{test.chosen});
		// The panel's own message stands in for the usual report and does not come in addition to
		// it.
		EXPECT_EQ(fLog.Count(B_REFS_RECEIVED), 0u);
	}

	// A path to nothing is named in the panel, and nothing is reported.
	fLog.Clear();
	fPanel->SetPanelDirectory(fFolder.c_str());
	Show();
	Type("folder", "no-such-file");
	// The line names the full path, though only the last part was typed.
	EXPECT_EQ(MessageLine(), "Cannot open " + In("no-such-file") + ": no such file or directory");
	EXPECT_TRUE(fPanel->IsShowing());
	EXPECT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(fLog.Count('load'), 0u);
}

TEST_F(FilePanelTest, DoubleClickOrEnterOpensAFolderOrConfirmsAFile)
{
	Open(B_OPEN_PANEL);
	Click(Item("sub/"), 0, 2);
	EXPECT_EQ(Listing(), std::vector<std::string>{"inner.txt"});
	EXPECT_EQ(FieldText("folder"), In("sub"));
	entry_ref shown;
	// The folder the panel gives to the program must agree with the one in its field.
	fPanel->GetPanelDirectory(&shown);
	EXPECT_EQ(std::string(BPath(&shown).Path()), In("sub"));

	// A double click on a file confirms it.
	Click(Item("inner.txt"), 0, 2);
	std::vector<BMessage> reports = WaitFor(B_REFS_RECEIVED);
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(RefPaths(reports[0]), std::vector<std::string>{In("sub/inner.txt")});

	// Enter in the listing does what the double click does.
	fLog.Clear();
	Show();
	// The panel comes back in "sub", where it was confirmed, so the way to the first folder is the
	// parent button.
	Click(Inside("parent"));
	EXPECT_EQ(FieldText("folder"), fFolder);
	// Two folders and four files.
	EXPECT_EQ(Listing().size(), 6u);
	// One click selects the row and gives the listing the focus, so the Enter that follows goes to
	// the list and not to a field.
	Click(Item("Zeta/"));
	headless::key("\n", 0x47);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(FieldText("folder"), In("Zeta"));
	Click(Inside("parent"));
	Click(Item("d.txt"));
	headless::key("\n", 0x47);
	reports = WaitFor(B_REFS_RECEIVED);
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(RefPaths(reports[0]), std::vector<std::string>{In("d.txt")});
}

TEST_F(FilePanelTest, SaveReportsTheFolderAndTheName)
{
	Open(B_SAVE_PANEL);
	struct Case {
		const char* what;
		std::string doubleClicked;  // a folder to go into first, if any
		std::string typed;
		std::string directory, name;
	};
	// The report splits what was typed: "Zeta/other" gives the directory "Zeta" and the name
	// "other", even though the panel was showing its parent.
	const Case cases[] = {
		{"a name in the folder shown", "", "colours.tmk", fFolder, "colours.tmk"},
		{"a name in a folder opened by double click", "sub/", "set", In("sub"), "set"},
		{"a relative path in the name field", "", "Zeta/other", In("Zeta"), "other"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.what);
		fLog.Clear();
		// Needed in each round, as the second case leaves the panel in "sub".
		fPanel->SetPanelDirectory(fFolder.c_str());
		if (!fPanel->IsShowing())
			Show();
		if (!test.doubleClicked.empty())
			Click(Item(test.doubleClicked), 0, 2);
		Type("name", test.typed.c_str());
		std::vector<BMessage> reports = WaitFor(B_SAVE_REQUESTED);
		ASSERT_EQ(reports.size(), 1u);
		EXPECT_EQ(RefPaths(reports[0], "directory"), std::vector<std::string>{test.directory});
		const char* name = NULL;
		ASSERT_EQ(reports[0].FindString("name", &name), B_OK);
		EXPECT_STREQ(name, test.name.c_str());
		EXPECT_FALSE(fPanel->IsShowing());
	}

	// Choosing a file takes its name; the Save button saves under it, once the question
	// whether to replace it is answered.
	fLog.Clear();
	Show();
	Click(Item("b.txt"));
	EXPECT_EQ(FieldText("name"), "b.txt");
	Click(Inside("confirm"));
	ASSERT_TRUE(headless::wait_for([] { return tmtest::showing("Replace file"); }));
	// Enter presses the question's default button, which replaces the file.
	headless::key("\n", 0x47);
	std::vector<BMessage> reports = WaitFor(B_SAVE_REQUESTED);
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(RefPaths(reports[0], "directory"), std::vector<std::string>{fFolder});
}

// A place the panel cannot save in is named in the panel, which stays open with the folder
// and the name as they were; nothing is reported and nothing is made.
TEST_F(FilePanelTest, SaveRefusesAPlaceItCannotSaveInAndStaysOpen)
{
	namespace fs = std::filesystem;
	fs::create_directory(In("locked"));
	// Readable and searchable but not writable: the folder can be looked into, yet no file can be
	// made there.
	fs::permissions(In("locked"), fs::perms::owner_read | fs::perms::owner_exec);
	std::ofstream(In("kept.txt")) << "kept";
	fs::permissions(In("kept.txt"), fs::perms::owner_read);
	// Root may write anywhere, so the refusals for want of a right need another user.
	bool privileged = geteuid() == 0;
	Open(B_SAVE_PANEL);
	struct Case {
		const char* what;
		const char* field;
		std::string typed;
		std::string said;
		bool needsRights;
	};
	const std::string missing = ": no such file or directory";
	// The field decides how a missing path is read: in "name" the last part is the file and the
	// folder before it is at fault, in "folder" the whole path is. B_FILE_NAME_LENGTH includes the
	// terminating zero, so a name of that many letters is one too long.
	const Case cases[] = {
		{"a name in a missing folder", "name", "nosuch/set",
			"Cannot open folder " + In("nosuch") + missing, false},
		{"a missing folder typed as the folder", "folder", In("nosuch"),
			"Cannot open folder " + In("nosuch") + missing, false},
		{"a missing folder typed relative to the one shown", "folder", "nosuch/deeper",
			"Cannot open folder " + In("nosuch/deeper") + missing, false},
		{"a file as the folder", "name", "a.txt/set",
			"Cannot open folder " + In("a.txt") + ": not a directory", false},
		{"a name too long for a file", "name", std::string(B_FILE_NAME_LENGTH, 'n'),
			"Cannot save " + In(std::string(B_FILE_NAME_LENGTH, 'n')) + ": file name too long",
			false},
		{"a folder the user cannot write", "name", "locked/set",
			"Cannot save in " + In("locked") + ": permission denied", true},
		{"a file the user cannot write", "name", "kept.txt",
			"Cannot replace " + In("kept.txt") + ": permission denied", true},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.what);
		if (test.needsRights && privileged)
			continue;
		fLog.Clear();
		fPanel->SetPanelDirectory(fFolder.c_str());
		// A known name, to see whether a refusal in the folder field leaves the other field alone.
		fPanel->SetSaveText("before");
		Type(test.field, test.typed.c_str());
		EXPECT_EQ(MessageLine(), test.said);
		EXPECT_TRUE(fPanel->IsShowing());
		EXPECT_EQ(FieldText("folder"), fFolder);
		// Cases typed into the name field have overwritten "before" themselves, so only the others
		// can check it.
		if (std::string(test.field) == "folder") {
			EXPECT_EQ(FieldText("name"), "before");
		}
		EXPECT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(fLog.Count(B_SAVE_REQUESTED), 0u);
		// The missing folder must not be created on the way to the refusal.
		EXPECT_FALSE(fs::exists(In("nosuch")));
		// For "kept.txt" the refusal comes in place of the question, so the user is not asked
		// about a file that cannot be replaced.
		EXPECT_FALSE(tmtest::showing("Replace file"));
	}
	// Read back from disk, to show that the refused save did not empty or change the file.
	std::ifstream kept(In("kept.txt"));
	EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");

	// The panel goes on working, and what it said goes.
	fLog.Clear();
	Type("name", "fine.tmk");
	std::vector<BMessage> reports = WaitFor(B_SAVE_REQUESTED);
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(RefPaths(reports[0], "directory"), std::vector<std::string>{fFolder});
	EXPECT_FALSE(fPanel->IsShowing());
	Show();
	EXPECT_EQ(MessageLine(), "");
}

// Saving over an existing file asks first: Cancel leaves the panel open and nothing
// reported, Replace (the default button) reports the file. A folder's name opens it.
TEST_F(FilePanelTest, SaveOverAFileAsksBeforeReplacingIt)
{
	Open(B_SAVE_PANEL);
	// The question opens in a window of its own, so the tests wait for its title to appear, and
	// below for it to vanish, before going on.
	auto asked = [] { return headless::wait_for([] { return tmtest::showing("Replace file"); }); };
	auto answered = [] {
		return headless::wait_for([] { return !tmtest::showing("Replace file"); });
	};

	Type("name", "b.txt");
	ASSERT_TRUE(asked());
	EXPECT_TRUE(fPanel->IsShowing());
	// Escape answers with Cancel.
	headless::key("\x1b", 0x01);
	ASSERT_TRUE(answered());
	EXPECT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(fLog.Count(B_SAVE_REQUESTED), 0u);
	EXPECT_TRUE(fPanel->IsShowing());
	EXPECT_EQ(FieldText("name"), "b.txt");

	struct Case {
		const char* what;
		const char* field;
		std::string typed;
		std::string name;
	};
	// A file typed as the folder is split into its folder and its name. The link is reported under
	// its own name, "to-d", and not as the "d.txt" it points to.
	const Case cases[] = {
		{"a name in the folder shown", "name", "b.txt", "b.txt"},
		{"a file typed as the folder", "folder", In("c.txt"), "c.txt"},
		{"a link to a file", "name", "to-d", "to-d"},
	};
	std::filesystem::create_symlink(In("d.txt"), In("to-d"));
	for (const Case& test : cases) {
		SCOPED_TRACE(test.what);
		fLog.Clear();
		if (!fPanel->IsShowing())
			Show();
		Type(test.field, test.typed.c_str());
		ASSERT_TRUE(asked());
		EXPECT_TRUE(headless::wait_until_idle());
		// While the question is open nothing may have been sent; the report waits for the answer.
		EXPECT_EQ(fLog.Count(B_SAVE_REQUESTED), 0u);
		headless::key("\n", 0x47);
		ASSERT_TRUE(answered());
		std::vector<BMessage> reports = WaitFor(B_SAVE_REQUESTED);
		ASSERT_EQ(reports.size(), 1u);
		EXPECT_EQ(RefPaths(reports[0], "directory"), std::vector<std::string>{fFolder});
		const char* name = NULL;
		ASSERT_EQ(reports[0].FindString("name", &name), B_OK);
		EXPECT_EQ(std::string(name), test.name);
		EXPECT_FALSE(fPanel->IsShowing());
	}

	// The name of a folder opens it and asks nothing.
	fLog.Clear();
	Show();
	Type("name", "sub");
	EXPECT_EQ(FieldText("folder"), In("sub"));
	EXPECT_EQ(Listing(), std::vector<std::string>{"inner.txt"});
	// The name was used up by opening the folder, so the field is empty and does not offer "sub"
	// as a file name.
	EXPECT_EQ(FieldText("name"), "");
	EXPECT_FALSE(tmtest::showing("Replace file"));
	EXPECT_TRUE(fPanel->IsShowing());
	EXPECT_EQ(fLog.Count(B_SAVE_REQUESTED), 0u);
}

TEST_F(FilePanelTest, FolderThatCannotBeReadShowsWhyInThePanel)
{
	Open(B_OPEN_PANEL);
	struct Case {
		std::string folder;
		std::string reason;
	};
	const Case cases[] = {
		{In("gone"), "no such file or directory"},
		{In("a.txt"), "not a directory"},
	};
	// Set by the program, an unreadable folder becomes the one shown, with an empty listing and
	// the reason. That differs from typing one into a save panel, which keeps the old folder.
	for (const Case& test : cases) {
		SCOPED_TRACE(test.folder);
		fPanel->SetPanelDirectory(test.folder.c_str());
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(MessageLine(), "Cannot open folder " + test.folder + ": " + test.reason);
		EXPECT_TRUE(Listing().empty());
		EXPECT_TRUE(fPanel->IsShowing());
	}
	// The panel goes on working.
	Type("folder", fFolder.c_str());
	EXPECT_EQ(MessageLine(), "");
	EXPECT_EQ(Listing().size(), 6u);
}

TEST_F(FilePanelTest, CancelHidesThePanelAndSaysSo)
{
	Open(B_OPEN_PANEL);
	Click(Inside("cancel"));
	std::vector<BMessage> cancels = WaitFor(B_CANCEL);
	ASSERT_EQ(cancels.size(), 1u);
	int32 oldWhat = 0;
	// The cancel report carries in "old_what" the code that confirming would have sent.
	EXPECT_EQ(cancels[0].FindInt32("old_what", &oldWhat), B_OK);
	EXPECT_EQ((uint32)oldWhat, (uint32)B_REFS_RECEIVED);
	EXPECT_FALSE(fPanel->IsShowing());
	EXPECT_EQ(fLog.Count(B_REFS_RECEIVED), 0u);

	// The close box too; the panel can be shown again afterwards.
	Show();
	headless::window_info info = tmtest::window_named("Open");
	Click(center(info.close_box));
	// The log was not cleared, so the second message is the one from the close box.
	EXPECT_EQ(WaitFor(B_CANCEL, 2).size(), 2u);
	EXPECT_FALSE(fPanel->IsShowing());
	Show();
	EXPECT_EQ(Listing().size(), 6u);
}

TEST(FilePanel, WithoutTargetReportsToTheApplicationFromTheHomeFolder)
{
	// Declared before the panel, so it is still there when the panel is destroyed.
	tmtest::HeadlessScreen screen;
	BFilePanel panel(B_SAVE_PANEL);
	panel.Show();
	ASSERT_TRUE(headless::wait_until_idle());
	entry_ref shown;
	panel.GetPanelDirectory(&shown);
	EXPECT_EQ(std::string(BPath(&shown).Path()), screen.Home());
	// No target was given, and an invalid messenger is how the panel tells so.
	EXPECT_FALSE(panel.Messenger().IsValid());
	EXPECT_EQ(panel.PanelMode(), B_SAVE_PANEL);
}
