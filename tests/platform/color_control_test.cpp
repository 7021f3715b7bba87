// BColorControl as the colour picker uses it: every step of a drag on a ramp reported
// through the model message, components typed or pasted into its fields reported the same way,
// SetValue shown but never reported, and a preferred size that follows the cell layout
// and cell size.
#include <Clipboard.h>
#include <ColorControl.h>
#include <TextControl.h>
#include <Window.h>

#include "HeadlessScreen.h"
#include "MessageLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace tmtest;

namespace {

constexpr uint32 kPicked = 'pick';
constexpr float kFrame = 2;  // the sunken frame around the ramps

struct ColorWindow {
	BWindow* window;
	BColorControl* control;

	ColorWindow(MessageLog* log, color_control_layout layout, float cellSize, int32 value)
	{
		window = new BWindow(BRect(100, 100, 499, 299), "Colors", B_TITLED_WINDOW, B_NOT_ZOOMABLE);
		control = new BColorControl(BPoint(10, 10), layout, cellSize, "ColorControl",
			new BMessage(kPicked), true);
		if (log != NULL)
			control->SetTarget(log->Looper());
		control->SetValue(value);
		window->AddChild(control);
		window->Show();
		EXPECT_TRUE(headless::wait_for([] { return window_named("Colors").active; }));
		EXPECT_TRUE(headless::wait_until_idle());
	}

	// A point of the control in screen coordinates.
	BPoint Screen(float x, float y) const
	{
		return locked(window, [&] { return control->ConvertToScreen(BPoint(x, y)); });
	}

	rgb_color Pixel(float x, float y) const
	{
		BPoint p = Screen(x, y);
		return headless::pixel((int32)p.x, (int32)p.y);
	}

	// The field of one component, named by its label.
	BTextControl* Field(const char* label) const
	{
		return dynamic_cast<BTextControl*>(locked(window, [&] { return window->FindView(label); }));
	}

	std::string Text(const char* label) const
	{
		BTextControl* field = Field(label);
		return locked(window, [&] { return std::string(field->Text()); });
	}

	std::string Focused() const
	{
		return locked(window, [&] {
			BView* focus = window->CurrentFocus();
			return std::string(focus != NULL && focus->Name() != NULL ? focus->Name() : "");
		});
	}
};

constexpr int32 kTabKey = 0x26;
constexpr int32 kEnterKey = 0x47;

int32 red_of(const BMessage& message)
{
	int32 value = 0;
	message.FindInt32("be:value", &value);
	return (int32)((uint32)value >> 24);
}

}  // namespace

TEST(ColorControl, ADragReportsEveryChangeWithItsValue)
{
	HeadlessScreen screen;
	MessageLog log;
	// 32 x 8 cells of 4 pixels: the ramps span x 2..129, the red band y 2..11.
	ColorWindow w(&log, B_CELLS_32x8, 4, 0x00408000);
	headless::drag(w.Screen(kFrame, 6), w.Screen(kFrame + 127, 6), 8);

	// The press lands on red 0, which it was: no change, nothing sent. Each of the 8 moves
	// raises red and is reported.
	std::vector<BMessage> sent = log.Messages(kPicked);
	ASSERT_EQ(sent.size(), 8u);
	for (size_t i = 1; i < sent.size(); i++)
		EXPECT_GT(red_of(sent[i]), red_of(sent[i - 1])) << "message " << i;
	int32 last = 0;
	EXPECT_EQ(sent.back().FindInt32("be:value", &last), B_OK);
	EXPECT_EQ((uint32)last, 0xff408000u);
	EXPECT_EQ(locked(w.window, [&] { return w.control->Value(); }), (int32)0xff408000u);
	// The mark of red is now at the right end of its ramp.
	EXPECT_PRED2(same_rgb, w.Pixel(kFrame + 127, 6), make_color(255, 255, 255));
}

TEST(ColorControl, SetValueShowsTheColourAndSendsNothing)
{
	HeadlessScreen screen;
	MessageLog log;
	ColorWindow w(&log, B_CELLS_32x8, 4, 0);
	locked(w.window, [&] {
		w.control->SetValue((int32)0x0a141e00);
		EXPECT_EQ(w.control->Value(), 0x0a141e00);
		w.control->SetValue(make_color(10, 20, 30, 77));
		EXPECT_EQ(w.control->Value(), 0x0a141e4d);
		rgb_color shown = w.control->ValueAsColor();
		EXPECT_PRED2(same_rgb, shown, make_color(10, 20, 30));
	});
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(log.Count(kPicked), 0u);

	// The ramps run from black to the full component; blue 30 is marked an eighth along.
	struct Probe {
		float x, y;
		rgb_color color;
	} probes[] = {
		{kFrame, 17, make_color(0, 0, 0)},  // green ramp, left cell
		{kFrame + 126, 17, make_color(0, 255, 0)},  // green ramp, right cell
		{kFrame + 126, 6, make_color(255, 0, 0)},  // red ramp, right cell
		{kFrame + 15, 28, make_color(255, 255, 255)},  // the blue mark: 30 * 127 / 255
	};
	for (const Probe& probe : probes) {
		SCOPED_TRACE("at " + std::to_string((int)probe.x) + ", " + std::to_string((int)probe.y));
		EXPECT_PRED2(same_rgb, w.Pixel(probe.x, probe.y), probe.color);
	}
	// The fields say the same.
	EXPECT_EQ(w.Text("Red"), "10");
	EXPECT_EQ(w.Text("Green"), "20");
	EXPECT_EQ(w.Text("Blue"), "30");
}

TEST(ColorControl, ATypedComponentTakesEffectOnEnterOrLeavingItsFieldAndIsReportedOnce)
{
	HeadlessScreen screen;
	const int32 start = 0x10203000;  // red 16, green 32, blue 48
	struct Case {
		const char* name;
		const char* field;  // reached with Tab from no focus: Red, Green, Blue
		const char* typed;  // replaces the text, which taking the focus selects
		bool backspace;  // then erases it
		const char* leave;  // "\n" Enter, "\t" Tab
		uint32 value;  // afterwards; start when nothing is to be reported
		const char* shown;  // in the field afterwards
		const char* pasted = nullptr;  // then put on the clipboard and pasted with Alt+V
	} cases[] = {
		{"a value, Enter", "Red", "64", false, "\n", 0x40203000, "64"},
		{"a value, Tab away", "Blue", "255", false, "\t", 0x1020ff00, "255"},
		{"leading zeros", "Green", "007", false, "\n", 0x10073000, "7"},
		{"above 255 clamped", "Green", "300", false, "\n", 0x10ff3000, "255"},
		{"a fourth digit refused", "Red", "1234", false, "\n", 0x7b203000, "123"},
		{"letters refused among digits", "Red", "1x5", false, "\n", 0x0f203000, "15"},
		{"no digit at all refused", "Blue", "abc", false, "\n", start, "48"},
		{"an empty field refused", "Green", "", true, "\t", start, "32"},
		{"the same value sends nothing", "Red", "16", false, "\n", start, "16"},
		// Pasting goes through the same filter as typing.
		{"a pasted value, Enter", "Red", "", false, "\n", 0x80203000, "128", "128\n"},
		{"a pasted colour refused whole", "Red", "", false, "\n", start, "16", "#ff8000"},
		{"a paste past three digits refused", "Green", "1", false, "\n", 0x10013000, "1", "234"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MessageLog log;
		ColorWindow w(&log, B_CELLS_32x8, 4, start);
		int32 tabs = std::string(c.field) == "Red" ? 1 : std::string(c.field) == "Green" ? 2 : 3;
		for (int32 i = 0; i < tabs; i++)
			headless::key("\t", kTabKey);
		headless::type_text(c.typed);
		if (c.backspace)
			headless::key("\b", 0x1e);
		if (c.pasted != nullptr) {
			ASSERT_TRUE(be_clipboard->Lock());
			be_clipboard->Clear();
			be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, c.pasted,
				(ssize_t)strlen(c.pasted));
			be_clipboard->Commit();
			be_clipboard->Unlock();
			headless::key("v", 0, B_COMMAND_KEY);
		}
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(w.Focused(), c.field);
		EXPECT_EQ(log.Count(kPicked), 0u) << "reported before Enter or leaving";

		headless::key(c.leave, std::string(c.leave) == "\n" ? kEnterKey : kTabKey);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ((uint32)locked(w.window, [&] { return w.control->Value(); }), c.value);
		std::vector<BMessage> sent = log.Messages(kPicked);
		ASSERT_EQ(sent.size(), c.value != (uint32)start ? 1u : 0u);
		if (!sent.empty()) {
			int32 reported = 0;
			EXPECT_EQ(sent[0].FindInt32("be:value", &reported), B_OK);
			EXPECT_EQ((uint32)reported, c.value);
		}
		EXPECT_EQ(w.Text(c.field), c.shown);

		// Leaving a field whose number has been taken reports nothing more.
		headless::key("\t", kTabKey);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(log.Count(kPicked), sent.size());
	}
}

TEST(ColorControl, TabAndShiftTabGoRoundTheFieldsAndARampFollowsAField)
{
	HeadlessScreen screen;
	MessageLog log;
	ColorWindow w(&log, B_CELLS_32x8, 4, 0);
	struct Step {
		uint32 modifiers;
		const char* focused;
	} steps[] = {{0, "Red"}, {0, "Green"}, {0, "Blue"}, {0, "Red"}, {B_SHIFT_KEY, "Blue"},
		{B_SHIFT_KEY, "Green"}};
	for (const Step& step : steps) {
		headless::key("\t", kTabKey, step.modifiers);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(w.Focused(), step.focused);
	}

	// Green 128 typed, and before Enter a click at the right end of the red ramp: the Red
	// field shows it, and the Green one keeps the focus and what was typed.
	headless::type_text("128");
	headless::click(w.Screen(kFrame + 127, 6));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(w.Text("Red"), "255");
	EXPECT_EQ(w.Text("Green"), "128");
	EXPECT_EQ(w.Focused(), "Green");
	EXPECT_EQ(log.Count(kPicked), 1u);
	// Enter: the mark moves to the middle of the green ramp.
	headless::key("\n", kEnterKey);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ((uint32)locked(w.window, [&] { return w.control->Value(); }), 0xff800000u);
	EXPECT_PRED2(same_rgb, w.Pixel(kFrame + 64, 17), make_color(255, 255, 255));
	EXPECT_EQ(log.Count(kPicked), 2u);

	// Disabled, the fields take nothing: not the click, nor what is typed after it.
	locked(w.window, [&] { w.control->SetEnabled(false); });
	BTextControl* red = w.Field("Red");
	headless::click(center(locked(w.window, [&] { return red->ConvertToScreen(red->Bounds()); })));
	headless::key("a", 0x3c, B_COMMAND_KEY);
	headless::type_text("5");
	headless::key("\n", kEnterKey);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(w.Text("Red"), "255");
	EXPECT_EQ(log.Count(kPicked), 2u);
}

TEST(ColorControl, PreferredSizeFollowsLayoutAndCellSize)
{
	HeadlessScreen screen;
	struct Case {
		color_control_layout layout;
		float cellSize;
		int32 columns;
		int32 rows;
	} cases[] = {{B_CELLS_32x8, 4, 32, 8}, {B_CELLS_16x16, 6, 16, 16}};

	float fixedPart = -1;
	for (const Case& c : cases) {
		SCOPED_TRACE("layout " + std::to_string(c.columns));
		ColorWindow w(NULL, c.layout, c.cellSize, 0);
		locked(w.window, [&] {
			float width, height;
			w.control->GetPreferredSize(&width, &height);
			// The control starts at its preferred size, which ResizeTo takes as it is.
			EXPECT_EQ(w.control->Bounds().Width(), width);
			EXPECT_EQ(w.control->Bounds().Height(), height);

			// Across, only the ramps change with the layout; down, the ramps or the fields.
			float ramps = c.columns * c.cellSize;
			if (fixedPart < 0)
				fixedPart = width - ramps;
			EXPECT_EQ(width - ramps, fixedPart);
			BRect fields[3];
			const char* labels[3] = {"Red", "Green", "Blue"};
			for (int32 i = 0; i < 3; i++)
				fields[i] = w.window->FindView(labels[i])->Frame();
			EXPECT_EQ(height + 1, std::max(c.rows * c.cellSize + 2 * kFrame, fields[2].bottom + 1));
			// The fields, one under another, fill the column right of the ramps.
			for (int32 i = 0; i < 3; i++) {
				SCOPED_TRACE(labels[i]);
				EXPECT_GT(fields[i].left, ramps + 2 * kFrame);
				EXPECT_EQ(fields[i].right, width);
				EXPECT_EQ(fields[i].Height(), fields[0].Height());
				if (i > 0) {
					EXPECT_EQ(fields[i].left, fields[0].left);
					EXPECT_GT(fields[i].top, fields[i - 1].bottom);
				}
			}
			EXPECT_EQ(fields[0].top, 0);
		});
		// The ramp area is exactly columns x cellSize wide: the frame's shine follows it.
		float right = kFrame + c.columns * c.cellSize - 1;
		EXPECT_PRED2(same_rgb, w.Pixel(right, 6), make_color(255, 0, 0));
		EXPECT_PRED2(same_rgb, w.Pixel(right + kFrame, 6), make_color(255, 255, 255));
		// Quit from outside gives up the lock and returns once the window is gone.
		if (w.window->Lock())
			w.window->Quit();
	}
}
