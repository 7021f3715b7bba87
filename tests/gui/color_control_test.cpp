// BColorControl as the colour picker uses it: every step of a drag on a ramp reported
// through the model message, SetValue shown but never reported, and a preferred size that
// follows the cell layout and cell size.
#include <ColorControl.h>
#include <Window.h>

#include "HeadlessScreen.h"
#include "MessageLog.h"

#include <algorithm>
#include <cmath>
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
		window = new BWindow(BRect(100, 100, 499, 299), "Colors", B_TITLED_WINDOW,
			B_NOT_ZOOMABLE);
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
};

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
		{kFrame, 17, make_color(0, 0, 0)},              // green ramp, left cell
		{kFrame + 126, 17, make_color(0, 255, 0)},      // green ramp, right cell
		{kFrame + 126, 6, make_color(255, 0, 0)},       // red ramp, right cell
		{kFrame + 15, 28, make_color(255, 255, 255)},   // the blue mark: 30 * 127 / 255
	};
	for (const Probe& probe : probes) {
		SCOPED_TRACE("at " + std::to_string((int)probe.x) + ", " + std::to_string((int)probe.y));
		EXPECT_PRED2(same_rgb, w.Pixel(probe.x, probe.y), probe.color);
	}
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

			// Across, only the ramps change with the layout; down, the ramps or three lines.
			float ramps = c.columns * c.cellSize;
			if (fixedPart < 0)
				fixedPart = width - ramps;
			EXPECT_EQ(width - ramps, fixedPart);
			font_height fh;
			w.control->GetFontHeight(&fh);
			float lines = 3 * std::ceil(fh.ascent + fh.descent + fh.leading);
			EXPECT_EQ(height + 1, std::max(c.rows * c.cellSize + 2 * kFrame, lines));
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
