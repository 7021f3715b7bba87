// The editor window in a real run of the program: its tree, the message each
// control sends, what each command does to the two preference records, the
// swatches and the tool, the file panels, and what closing it leaves behind.
#include <Button.h>
#include <FilePanel.h>
#include <Message.h>
#include <StringView.h>
#include <TextControl.h>
#include <Window.h>

#include <HGroup.h>
#include <MBorder.h>
#include <MButton.h>
#include <MStringView.h>
#include <Space.h>
#include <VGroup.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProgramTest.h"

namespace {

using namespace tmtest;

// Indexed by colour slot. The same texts are the row labels and the titles of the pickers that the
// swatches open.
const char* const kLabels[TMGUIPrefs::kColorCount] = {"Active Tab", "Active Title", "Active Border",
	"Inactive Title", "Inactive Border", "Frame"};

// Checks the five layout limits one by one with EXPECT, so a single failure does not hide the
// others.
void expect_minimax(const minimax& m, float minX, float minY, float maxX, float maxY, float weight,
	const std::string& what)
{
	EXPECT_FLOAT_EQ(m.mini.x, minX) << what;
	EXPECT_FLOAT_EQ(m.mini.y, minY) << what;
	EXPECT_FLOAT_EQ(m.maxi.x, maxX) << what;
	EXPECT_FLOAT_EQ(m.maxi.y, maxY) << what;
	EXPECT_FLOAT_EQ(m.weight, weight) << what;
}

// Counts exact matches, which shows up a second panel with the same title where a plain search
// would stop at the first.
size_t windows_titled(const char* title)
{
	size_t count = 0;
	for (const headless::window_info& info : headless::windows())
		count += info.title == title;
	return count;
}

// Drives the editor by real clicks or by posted messages, and reads its members through Locked.
// The helpers that change something wait for idle, so a test can check the result at once. An
// ASSERT that fails in a helper leaves that helper, not the test that called it.
class MainWindowTest : public ProgramTest {
protected:
	TMGUIWindow* Window() { return run->App()->window; }

	// Runs f on the window inside the program's own Locked. The result is returned by value, so it
	// can be used after the call has ended.
	template <typename F>
	auto Locked(F f)
	{
		return run->Locked([&](TMGUIApp*) { return f(Window()); });
	}

	// The view is fetched under the lock first; its rectangle is then converted in a separate
	// call.
	BRect SwatchOnScreen(int32 slot)
	{
		return OnScreen(Locked([&](TMGUIWindow* w) { return (BView*)w->color_popups[slot]; }));
	}

	void ClickButton(MButton* button) { Click(center(OnScreen(button))); }

	// Posts to the window and waits until everything it set off has ended.
	void PostToWindow(BMessage message)
	{
		// PostMessage returns before the window has handled anything, hence the wait.
		ASSERT_EQ(Window()->PostMessage(&message), B_OK);
		ASSERT_TRUE(headless::wait_until_idle());
	}

	// A colour change as a swatch sends it.
	void ChangeSlot(int32 slot, rgb_color color)
	{
		// The slot number is added to the last character of the code: 'col0' + 2 is 'col2'.
		BMessage change('col0' + slot);
		change.AddData("RGBColor", B_RGB_COLOR_TYPE, &color, sizeof(color));
		PostToWindow(change);
	}

	// A colour picked in a swatch's picker, as the picker reports it to the swatch.
	void PickInSwatch(int32 slot, rgb_color color)
	{
		// This takes the longer way than ChangeSlot: the swatch gets the report, updates its own
		// colour and passes the change on to the window. The packed value has no alpha, so {2, 2,
		// 2, 2} travels as 0x02020200.
		BMessage report('!scl');
		report.AddInt32("be:value",
			(int32)((uint32)color.red << 24 | (uint32)color.green << 16 | (uint32)color.blue << 8));
		// The messenger addresses the swatch itself, not the window it sits in.
		BMessenger swatch(Locked([&](TMGUIWindow* w) { return w->color_popups[slot]; }));
		ASSERT_EQ(swatch.SendMessage(&report), B_OK);
		ASSERT_TRUE(headless::wait_until_idle());
	}

	// Null until Load Colors is first used; later uses show the same panel again.
	BFilePanel* OpenPanel()
	{
		return Locked([](TMGUIWindow* w) { return w->open_panel; });
	}
	// Null until Save Colors is first used, independently of the open panel.
	BFilePanel* SavePanel()
	{
		return Locked([](TMGUIWindow* w) { return w->save_panel; });
	}

	// Types into a panel's text field and presses Enter.
	void TypeInPanel(BFilePanel* panel, const char* field, const std::string& text)
	{
		// The panel has a window of its own, so the field is looked up under that window's lock,
		// not the editor's.
		BWindow* window = panel->Window();
		// A point 10 pixels from the right end, at half height, keeps clear of a label at the
		// left.
		BPoint inside = locked(window, [&] {
			BView* view = window->FindView(field);
			EXPECT_NE(view, nullptr) << field;
			return view->ConvertToScreen(
				BPoint(view->Bounds().right - 10, center(view->Bounds()).y));
		});
		Click(inside);
		// Command-A selects the text already in the field, so what is typed replaces it.
		headless::key("a", 0, B_COMMAND_KEY);
		headless::type_text(text.c_str());
		headless::key("\n", 0x47);
		ASSERT_TRUE(headless::wait_until_idle());
	}
};

}  // namespace

TEST_F(MainWindowTest, BuildsTheTreeOfRowsAndButtonsAtTheFrameGiven)
{
	const TMGUIPrefs stored = stored_prefs();
	StartWith(stored);
	headless::window_info info = window_named(kWindowTitle);
	EXPECT_EQ(info.frame, stored.win_frame);
	EXPECT_FALSE(info.zoom_box.IsValid());
	EXPECT_EQ(Locked([](TMGUIWindow* w) { return w->Flags(); }), (uint32)B_NOT_ZOOMABLE);
	EXPECT_TRUE(same_colors(Swatches(), stored)) << "alphas included";

	Locked([&](TMGUIWindow* w) {
		// An ASSERT in this lambda leaves the lambda alone; the screen checks after it still run.
		ASSERT_EQ(w->CountChildren(), 1);
		VGroup* top = dynamic_cast<VGroup*>(w->ChildAt(0));
		ASSERT_NE(top, nullptr);
		ASSERT_EQ(top->CountChildren(), 3);

		// The colour panel: no line and 7 pixels, then an etched line of 2 and 5 pixels.
		MBorder* outer = dynamic_cast<MBorder*>(top->ChildAt(0));
		ASSERT_NE(outer, nullptr);
		ASSERT_EQ(outer->CountChildren(), 1);
		MBorder* inner = dynamic_cast<MBorder*>(outer->ChildAt(0));
		ASSERT_NE(inner, nullptr);
		// The outer border takes 0 pixels of line and 7 of space, 7 in all.
		EXPECT_EQ(inner->Frame(), outer->Bounds().InsetByCopy(7, 7));
		ASSERT_EQ(inner->CountChildren(), 1);
		VGroup* rows = dynamic_cast<VGroup*>(inner->ChildAt(0));
		ASSERT_NE(rows, nullptr);
		// The same inset comes about differently here: 2 pixels of line and 5 of space.
		EXPECT_EQ(rows->Frame(), inner->Bounds().InsetByCopy(7, 7));
		ASSERT_EQ(rows->CountChildren(), (int32)TMGUIPrefs::kColorCount);
		for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++) {
			SCOPED_TRACE(kLabels[slot]);
			HGroup* row = dynamic_cast<HGroup*>(rows->ChildAt(slot));
			ASSERT_NE(row, nullptr);
			ASSERT_EQ(row->CountChildren(), 2);
			MStringView* label = dynamic_cast<MStringView*>(row->ChildAt(0));
			ASSERT_NE(label, nullptr);
			EXPECT_STREQ(label->Text(), kLabels[slot]);
			EXPECT_EQ(label->Alignment(), B_ALIGN_LEFT);
			expect_minimax(label->mpm, 10, 10, 65536, 65536, 1.0, "label");
			EXPECT_EQ(row->ChildAt(1), static_cast<BView*>(w->color_popups[slot]));
			EXPECT_EQ(w->color_popups[slot]->Label(), nullptr);
			// The code is what tells the window which slot a change belongs to, so row and code
			// have to agree.
			EXPECT_EQ(w->color_popups[slot]->Message()->what, 'col0' + (uint32)slot);
			EXPECT_EQ(w->color_popups[slot]->Target(), w);
		}

		// Three lists run in parallel, in the order of the row's children. A null button marks the
		// place of the space, whose label and code are never read.
		struct Row {
			std::vector<MButton*> buttons;  // null for the space
			std::vector<const char*> labels;
			std::vector<uint32> codes;
		} buttonRows[] = {
			{{w->load_button, nullptr, w->save_button}, {"Load Colors", nullptr, "Save Colors"},
				{'load', 0, 'save'}},
			{{w->revert_button, w->defaults_button, nullptr, w->apply_button},
				{"Revert", "Defaults", nullptr, "Apply"}, {'revt', 'dflt', 0, 'aply'}},
		};
		for (int32 r = 0; r < 2; r++) {
			// Child 0 of the top group is the colour panel, so the button rows are children 1 and
			// 2.
			HGroup* group = dynamic_cast<HGroup*>(top->ChildAt(1 + r));
			ASSERT_NE(group, nullptr);
			const Row& expected = buttonRows[r];
			ASSERT_EQ(group->CountChildren(), (int32)expected.buttons.size());
			for (int32 i = 0; i < group->CountChildren(); i++) {
				BView* child = group->ChildAt(i);
				if (expected.buttons[i] == nullptr) {
					Space* space = dynamic_cast<Space*>(child);
					ASSERT_NE(space, nullptr);
					// With a weight of 0.25 against 1.0 for a button, the space has a smaller
					// share in the layout.
					expect_minimax(space->mpm, 20, 1, 100000, 100000, 0.25, "space");
					continue;
				}
				SCOPED_TRACE(expected.labels[i]);
				EXPECT_EQ(child, static_cast<BView*>(expected.buttons[i]));
				MButton* button = expected.buttons[i];
				EXPECT_STREQ(button->Label(), expected.labels[i]);
				EXPECT_EQ(button->Message()->what, expected.codes[i]);
				EXPECT_TRUE(button->Message()->IsEmpty());
				EXPECT_EQ(button->Target(), w);
				expect_minimax(button->mpm, -1, -1, 1000000, 1000000, 1.0, "button");
			}
		}
	});

	// Each swatch shows its colour and opens a picker titled with its row's label.
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++) {
		SCOPED_TRACE(kLabels[slot]);
		BRect swatch = SwatchOnScreen(slot);
		BPoint middle = center(swatch);
		EXPECT_PRED2(same_rgb, headless::pixel((int32)middle.x, (int32)middle.y),
			stored.ColorAt(slot));
		Click(middle);
		ASSERT_TRUE(headless::wait_for([&] { return showing(kLabels[slot]); }));
		// The picker's content starts at the swatch's top right corner.
		EXPECT_EQ(window_named(kLabels[slot]).frame.LeftTop(), swatch.RightTop());
		// Closing each picker keeps it from covering the swatches still to be clicked.
		headless::click(center(window_named(kLabels[slot]).close_box));
		ASSERT_TRUE(headless::wait_for([&] { return !showing(kLabels[slot]); }));
	}
	// The one run is that of the start: opening and closing pickers changes no colour.
	EXPECT_EQ(Tools().ToolRuns(), 1u);

	// Resizable: the rows keep their order at a new size.
	BPoint corner = info.decorated_frame.RightBottom() - BPoint(1, 1);
	headless::drag(corner, corner + BPoint(60, 80));
	ASSERT_TRUE(headless::wait_until_idle());
	headless::window_info larger = window_named(kWindowTitle);
	EXPECT_EQ(larger.frame.Width(), info.frame.Width() + 60);
	EXPECT_EQ(larger.frame.Height(), info.frame.Height() + 80);
	// Starts at 1 because each row is compared with the one above it.
	for (int32 slot = 1; slot < TMGUIPrefs::kColorCount; slot++)
		EXPECT_GT(SwatchOnScreen(slot).top, SwatchOnScreen(slot - 1).bottom);
}

TEST_F(MainWindowTest, EachButtonDeliversItsOwnCommand)
{
	const TMGUIPrefs stored = stored_prefs();
	StartWith(stored);
	const rgb_color changed = {9, 8, 7, 6};
	// One unsaved change makes the current colours differ from the applied ones, so that each
	// button has a visible effect. The tool has now run twice, at the start and for this change.
	ChangeSlot(0, changed);
	ASSERT_EQ(Tools().ToolRuns(), 2u);
	TMGUIPrefs current = run->Current();

	ClickButton(Window()->apply_button);
	EXPECT_EQ(Tools().ToolRuns(), 2u) << "Apply runs no tool";
	EXPECT_TRUE(same_prefs(run->Applied(), current));

	ClickButton(Window()->defaults_button);
	EXPECT_EQ(Tools().ToolRuns(), 3u);
	EXPECT_EQ(Tools().LastToolLine(), tool_line(default_prefs()));

	// Revert returns to the colours that Apply has just recorded, not to those the program started
	// with.
	ClickButton(Window()->revert_button);
	EXPECT_EQ(Tools().ToolRuns(), 4u);
	EXPECT_EQ(Tools().LastToolLine(), tool_line(current));

	ClickButton(Window()->load_button);
	EXPECT_TRUE(headless::wait_for([] { return showing("Open"); }));
	EXPECT_FALSE(showing("Save"));
	// Escape cancels the panel, which might cover the button.
	headless::key("\x1b", 0x01);
	ASSERT_TRUE(headless::wait_for([] { return !showing("Open"); }));
	ClickButton(Window()->save_button);
	EXPECT_TRUE(headless::wait_for([] { return showing("Save"); }));
	// Showing either panel runs no tool; the count is still that of Revert.
	EXPECT_EQ(Tools().ToolRuns(), 4u);
}

TEST_F(MainWindowTest, AColourPickedInRowNChangesSlotNAndIsApplied)
{
	const TMGUIPrefs stored = stored_prefs();
	StartWith(stored);
	// Gathers the picks: after slot 2, slots 0 to 2 hold new colours and the rest the stored ones.
	TMGUIPrefs expected = stored;
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++) {
		SCOPED_TRACE(kLabels[slot]);
		// Each slot gets its own colour, {21, 42, 253} for slot 2, so a change that lands in the
		// wrong row cannot pass.
		const rgb_color picked = {uint8(10 * slot + 1), uint8(20 * slot + 2), uint8(255 - slot), 0};
		PickInSwatch(slot, picked);
		// The swatch keeps its alpha; red, green and blue are the picked ones.
		expected.ColorAt(
			slot) = {picked.red, picked.green, picked.blue, stored.ColorAt(slot).alpha};
		EXPECT_TRUE(same_prefs(run->Current(), expected));
		// Picking changes the current record alone; the point of return stays until Apply.
		EXPECT_TRUE(same_prefs(run->Applied(), stored));
		// One run at the start and one for each pick: 2 after slot 0, 7 after slot 5.
		EXPECT_EQ(Tools().ToolRuns(), 2u + slot);
		EXPECT_EQ(Tools().LastToolLine(), tool_line(expected));
		EXPECT_TRUE(same_colors(Swatches(), expected));
	}
}

TEST_F(MainWindowTest, AColourTypedInAPickerIsAppliedOnceAsARampClickIs)
{
	const TMGUIPrefs stored = stored_prefs();
	StartWith(stored);
	Click(center(SwatchOnScreen(0)));
	ASSERT_TRUE(headless::wait_for([] { return showing("Active Tab"); }));
	// Keys go to the active window, so the picker must be active before anything is typed.
	ASSERT_TRUE(window_named("Active Tab").active);

	// Tab into Red, 64, Enter: one report to the swatch, one run of the tool.
	headless::key("\t", 0x26);
	headless::type_text("64");
	headless::key("\n", 0x47);
	ASSERT_TRUE(headless::wait_until_idle());
	TMGUIPrefs expected = stored;
	// The field takes decimal numbers: 64 is 0x40. Green, blue and alpha stay as stored.
	expected.active_tab_color.red = 0x40;
	EXPECT_EQ(Tools().ToolRuns(), 2u);
	EXPECT_EQ(Tools().LastToolLine(), tool_line(expected));
	EXPECT_TRUE(same_prefs(run->Current(), expected));
	EXPECT_TRUE(same_colors(Swatches(), expected));

	// Leaving the field it was entered in runs nothing more; a click in a ramp, one run.
	headless::key("\t", 0x26);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(Tools().ToolRuns(), 2u);
	BRect picker = window_named("Active Tab").frame;
	Click(BPoint(picker.left + 60, picker.top + 8));
	EXPECT_EQ(Tools().ToolRuns(), 3u);
}

TEST_F(MainWindowTest, AColourChangeTakesAllFourBytesOfRGBColorOrNothing)
{
	const TMGUIPrefs stored = stored_prefs();
	StartWith(stored);
	// Sent straight to the window, past the swatch, so all four bytes reach the record, alpha
	// included.
	ChangeSlot(2, {10, 20, 30, 40});
	TMGUIPrefs expected = stored;
	expected.active_border_color = {10, 20, 30, 40};
	EXPECT_TRUE(same_prefs(run->Current(), expected));
	// Comparing the whole list of lines also rules out an extra run between the two.
	EXPECT_EQ(Tools().ToolLines(),
		(std::vector<std::string>{tool_line(stored), tool_line(expected)}));
	// The tool gets six hexadecimal digits; the alpha of 40, which would be 28, is left out.
	EXPECT_NE(Tools().LastToolLine().find(" -activeborder 0a141e "), std::string::npos);
	EXPECT_TRUE(same_prefs(run->Applied(), stored));
	EXPECT_TRUE(same_colors(Swatches(), stored)) << "the window sets no swatch";

	struct Case {
		const char* name;
		std::function<void(BMessage*)> fill;
	} ignored[] = {
		{"no RGBColor", [](BMessage*) {}},
		{"RGBColor of another type", [](BMessage* m) { m->AddInt32("RGBColor", 0x0a141e28); }},
	};
	for (const Case& c : ignored) {
		BMessage change('col3');
		c.fill(&change);
		PostToWindow(change);
		EXPECT_TRUE(same_prefs(run->Current(), expected)) << c.name;
		EXPECT_EQ(Tools().ToolRuns(), 2u) << c.name;
	}
}

TEST_F(MainWindowTest, DefaultsApplyRevertFollowTheRuleTable)
{
	const TMGUIPrefs stored = stored_prefs();
	StartWith(stored);
	// Slot 5 gets an alpha of 4, which must outlast Defaults.
	ChangeSlot(5, {1, 2, 3, 4});
	const TMGUIPrefs changed = run->Current();

	// Defaults: red, green and blue of the defaults, alphas kept; the applied copy stays.
	PostToWindow(BMessage('dflt'));
	TMGUIPrefs defaults = changed;
	// Working on a copy of the changed record gives the expected mix: default colours with the
	// alphas from before.
	defaults.SetToDefaults();
	EXPECT_TRUE(same_prefs(run->Current(), defaults));
	EXPECT_TRUE(same_colors(Swatches(), defaults));
	EXPECT_TRUE(same_prefs(run->Applied(), stored));
	EXPECT_EQ(Tools().ToolRuns(), 3u);
	// The line carries no alphas, so that of the plain defaults matches although the records
	// differ in alpha.
	EXPECT_EQ(Tools().LastToolLine(), tool_line(default_prefs()));

	// Revert: back to the applied copy, applied once; the swatches' new colours come
	// back as no colour change (which would run the tool again).
	PostToWindow(BMessage('revt'));
	EXPECT_TRUE(same_prefs(run->Current(), stored));
	EXPECT_TRUE(same_colors(Swatches(), stored));
	EXPECT_EQ(Tools().ToolRuns(), 4u);
	EXPECT_EQ(Tools().LastToolLine(), tool_line(stored));

	// Apply: the present colours become the point of return, nothing else happens.
	ChangeSlot(1, {5, 6, 7, 8});
	// The swatches still show the stored colours here, because ChangeSlot goes past them; the
	// check after Apply depends on that.
	const TMGUIPrefs applied = run->Current();
	PostToWindow(BMessage('aply'));
	EXPECT_TRUE(same_prefs(run->Applied(), applied));
	EXPECT_TRUE(same_prefs(run->Current(), applied));
	EXPECT_EQ(Tools().ToolRuns(), 5u);
	EXPECT_TRUE(same_colors(Swatches(), stored)) << "Apply sets no swatch";

	// A second Revert proves that Apply moved the point of return: slot 1 keeps {5, 6, 7}, and its
	// swatch now catches up. This is run 6, after the start, two changes, Defaults and the first
	// Revert.
	PostToWindow(BMessage('revt'));
	EXPECT_TRUE(same_prefs(run->Current(), applied));
	EXPECT_TRUE(same_colors(Swatches(), applied));
	EXPECT_EQ(Tools().ToolRuns(), 6u);
	EXPECT_EQ(Tools().LastToolLine(), tool_line(applied));
}

TEST_F(MainWindowTest, LoadColorsShowsOnePanelWhoseFileIsLoadedAndCanBeReverted)
{
	const TMGUIPrefs stored = stored_prefs();
	StartWith(stored);
	EXPECT_EQ(OpenPanel(), nullptr);
	EXPECT_EQ(SavePanel(), nullptr);

	ClickButton(Window()->load_button);
	ASSERT_TRUE(headless::wait_for([] { return showing("Open"); }));
	BFilePanel* panel = OpenPanel();
	ASSERT_NE(panel, nullptr);
	// Escape hides the panel without deleting it, so the next click must bring back the same
	// object.
	headless::key("\x1b", 0x01);
	ASSERT_TRUE(headless::wait_for([] { return !showing("Open"); }));
	ClickButton(Window()->load_button);
	ASSERT_TRUE(headless::wait_for([] { return showing("Open"); }));
	EXPECT_EQ(OpenPanel(), panel);
	EXPECT_EQ(windows_titled("Open"), 1u);
	EXPECT_EQ(SavePanel(), nullptr);

	// A colour set file chosen in the panel goes to the application, which loads it.
	TMGUIPrefs file = stored;
	// Every slot differs from the others in each channel, alpha included, so swapped slots in the
	// loaded file would be noticed.
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
		file.ColorAt(slot) = {uint8(slot), uint8(100 + slot), uint8(200 + slot), uint8(slot * 3)};
	const std::string path = home->Root() + "/colors";
	write_message(path, prefs_message(file, false));
	TypeInPanel(panel, "folder", path);
	// The load passes through the application before the tool runs, so the run count is awaited
	// first and idleness after it.
	ASSERT_TRUE(eventually([&] { return Tools().ToolRuns() == 2; }));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_FALSE(showing("Open"));
	EXPECT_TRUE(same_colors(run->Current(), file));
	EXPECT_TRUE(same_colors(Swatches(), file));
	// Loading counts as a change like any other and leaves the applied copy alone, which is why
	// Revert can undo it.
	EXPECT_TRUE(same_prefs(run->Applied(), stored));
	EXPECT_EQ(Tools().LastToolLine(), tool_line(file));

	ClickButton(Window()->revert_button);
	EXPECT_TRUE(same_colors(run->Current(), stored));
	EXPECT_TRUE(same_colors(Swatches(), stored));
	EXPECT_EQ(Tools().ToolRuns(), 3u);
}

TEST_F(MainWindowTest, SaveColorsWritesTheCurrentColoursToTheNameTyped)
{
	StartWith(stored_prefs());
	// An unapplied change, alpha included, shows that the file gets the current colours and not
	// the applied ones.
	ChangeSlot(4, {44, 55, 66, 77});
	const TMGUIPrefs current = run->Current();
	ClickButton(Window()->save_button);
	ASSERT_TRUE(headless::wait_for([] { return showing("Save"); }));
	BFilePanel* panel = SavePanel();
	ASSERT_NE(panel, nullptr);
	TypeInPanel(panel, "name", "My Colors");

	// The save panel starts in the home folder.
	const std::string path = home->Home() + "/My Colors";
	TMGUIPrefs written;
	// Starts as true so that the false expected below has to come from reading the file.
	bool hasFrame = true;
	ASSERT_TRUE(eventually([&] { return read_prefs_file(path, &written, &hasFrame); }));
	EXPECT_FALSE(hasFrame);
	EXPECT_TRUE(same_colors(written, current));
	EXPECT_EQ(OpenPanel(), nullptr);
}

// Near the screen's edges a picker still opens beside its swatch, though part of it lies
// off the screen; only a picker whose tab would be out of reach moves, just far enough.
TEST_F(MainWindowTest, APickerNearTheScreenEdgeOpensBesideItsSwatch)
{
	StartWith(stored_prefs());
	// Frames include their last pixel, so a screen of 1024 by 768 ends at 1023 and 767.
	const BRect screen(0, 0, 1023, 767);
	// The starting frame serves every case, as each one puts the editor back where it was.
	const BRect editor = window_named(kWindowTitle).frame;
	struct Case {
		const char* name;
		int32 slot;
		// Where the editor's content goes, from its frame and the swatch's rectangle in it.
		std::function<BPoint(BRect frame, BRect swatch)> place;
		// True where the picker cannot stay beside its swatch. The editor's right edge lands at
		// 1023 - 5 = 1018 in the first case and at 1038, beyond the screen, in the last; the
		// swatch's top lands at 767 - 20 = 747 in the second.
		bool moved;
	} cases[] = {
		{"editor at the right edge", 0,
			[&](BRect frame, BRect) { return BPoint(screen.right - 5 - frame.Width(), 300); },
			false},
		{"swatch at the bottom edge", 5,
			[&](BRect, BRect swatch) { return BPoint(300, screen.bottom - 20 - swatch.top); },
			false},
		{"editor past the right edge", 0,
			[&](BRect frame, BRect) { return BPoint(screen.right + 15 - frame.Width(), 300); },
			true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// Taking off the editor's corner turns the swatch's screen rectangle into one within the
		// content, which stays the same when the window moves.
		BRect inside = SwatchOnScreen(c.slot).OffsetByCopy(-editor.left, -editor.top);
		BPoint where = c.place(editor, inside);
		Locked([&](TMGUIWindow* w) { w->MoveTo(where); });
		ASSERT_TRUE(headless::wait_until_idle());
		BRect swatch = SwatchOnScreen(c.slot);
		// The swatch may run past the right edge, so the click goes 10 pixels in from its left
		// side instead of to its middle.
		Click(BPoint(swatch.left + 10, center(swatch).y));
		ASSERT_TRUE(headless::wait_for([&] { return showing(kLabels[c.slot]); }));
		headless::window_info picker = window_named(kLabels[c.slot]);
		EXPECT_FALSE(screen.Contains(picker.decorated_frame));
		if (c.moved) {
			// Just far enough means that the close box ends on the last column of the screen. The
			// shift is sideways, so the top still lines up with the swatch.
			EXPECT_EQ(picker.close_box.right, screen.right);
			EXPECT_EQ(picker.frame.top, swatch.top);
		} else {
			EXPECT_EQ(picker.frame.LeftTop(), swatch.RightTop());
		}
		headless::click(center(picker.close_box));
		ASSERT_TRUE(headless::wait_for([&] { return !showing(kLabels[c.slot]); }));
		// Going back to the start keeps the subtraction of the editor's corner right for the next
		// case.
		Locked([&](TMGUIWindow* w) { w->MoveTo(editor.LeftTop()); });
	}
}

TEST_F(MainWindowTest, ClosingReturnsToTheAppliedColoursAndRecordsTheFrame)
{
	const TMGUIPrefs stored = stored_prefs();
	StartWith(stored);
	// Two unapplied changes, one straight to the window and one through a swatch, both have to be
	// undone by closing.
	ChangeSlot(0, {1, 1, 1, 1});
	PickInSwatch(3, {2, 2, 2, 2});
	ASSERT_EQ(Tools().ToolRuns(), 3u);

	// Moved by the tab and resized by the corner, with no Apply at all.
	headless::window_info info = window_named(kWindowTitle);
	// 30 pixels to the right of the close box the drag takes hold of the tab and does not press
	// the box.
	BPoint tab(info.close_box.right + 30, center(info.tab).y);
	headless::drag(tab, tab + BPoint(40, 25));
	// The move has shifted the corner by 40 and 25, so the frame is read again before resizing.
	info = window_named(kWindowTitle);
	BPoint corner = info.decorated_frame.RightBottom() - BPoint(1, 1);
	headless::drag(corner, corner + BPoint(30, 20));
	ASSERT_TRUE(headless::wait_until_idle());
	const BRect last = window_named(kWindowTitle).frame;
	// Pulling the bottom right corner leaves the top left one in place, so the position shows the
	// move alone and the width the resizing alone.
	EXPECT_EQ(last.LeftTop(), stored.win_frame.LeftTop() + BPoint(40, 25));
	EXPECT_EQ(last.Width(), stored.win_frame.Width() + 30);

	// The close box ends the program: the settings file it writes last proves it.
	headless::click(center(window_named(kWindowTitle).close_box));
	TMGUIPrefs saved;
	// The wait asks for the new frame as well as a readable file, so a settings file with the old
	// frame does not end it.
	ASSERT_TRUE(eventually(
		[&] { return read_prefs_file(home->SettingsPath(), &saved) && saved.win_frame == last; }));
	// The colours saved are the applied ones, although the frame saved with them is new.
	EXPECT_TRUE(same_colors(saved, stored));
	// The fourth run is the return to the applied colours, after the start and the two changes.
	EXPECT_EQ(Tools().ToolRuns(), 4u);
	EXPECT_EQ(Tools().LastToolLine(), tool_line(stored));
	// The script holds the same command that the tool ran last, so both agree on the colours.
	EXPECT_EQ(read_whole(home->ScriptPath()), "#!/bin/sh\n" + tool_line(stored));
	run->Quit();
}
