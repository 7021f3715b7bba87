// The colour picker window: its title, size and place, the colours it shows and
// reports, and the one picker-closed message each way of closing it sends.
#include <ColorControl.h>
#include <Looper.h>
#include <Message.h>
#include <Window.h>

#include "ColorWindow.h"
#include "HeadlessScreen.h"
#include "MessageLog.h"

#include <cmath>
#include <string>
#include <vector>

using namespace tmtest;

namespace {

// The picker's target: a recorder looper.
using Target = MessageLog;

// Measures a loose BColorControl of 32 by 8 cells, 4 pixels each, that is attached to no window.
// The tests expect the picker's content to match this size exactly, so no size is hard-coded. The
// width comes back as x, the height as y.
BPoint preferred_size()
{
	BColorControl control(BPoint(0, 0), B_CELLS_32x8, 4.0, "ColorControl");
	float width, height;
	control.GetPreferredSize(&width, &height);
	return BPoint(width, height);
}

// Finds the control by view name. The cast gives null when the view is absent or of another class,
// and the callers use the result unchecked, inside the picker's lock.
BColorControl* control_of(ColorWindow* picker)
{
	return dynamic_cast<BColorControl*>(picker->FindView("ColorControl"));
}

// The value packs red, green and blue into the three upper bytes and leaves the lowest at zero:
// {10, 20, 30} reads as 0x0a141e00. It is read under the lock because the picker runs in its own
// thread.
int32 value_of(ColorWindow* picker)
{
	return locked(picker, [&] { return control_of(picker)->Value(); });
}

// Reads the pixels from the screen, not from the window, so the window must not be covered. Both
// edges of the frame count: a Width() of 10 gives 11 columns.
std::vector<rgb_color> content(const char* title)
{
	headless::window_info info = window_named(title);
	std::vector<rgb_color> pixels;
	for (int32 y = (int32)info.frame.top; y <= (int32)info.frame.bottom; y++) {
		for (int32 x = (int32)info.frame.left; x <= (int32)info.frame.right; x++)
			pixels.push_back(headless::pixel(x, y));
	}
	return pixels;
}

bool same_pixels(const std::vector<rgb_color>& a, const std::vector<rgb_color>& b)
{
	// Comparing the sizes first keeps the index below inside both vectors.
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); i++) {
		if (!same_rgb(a[i], b[i]))
			return false;
	}
	return true;
}

// True when some pixel of the border ring around the content shows the desktop through.
bool border_shows_desktop(const headless::window_info& info)
{
	// A negative inset grows the rectangle, here by 5 pixels on each side.
	BRect body = info.frame.InsetByCopy(-5, -5);
	for (int32 y = (int32)body.top; y <= (int32)body.bottom; y++) {
		for (int32 x = (int32)body.left; x <= (int32)body.right; x++) {
			// Points of the content are skipped, so a picker that shows the desktop's own colour
			// cannot be taken for a gap in the border.
			if (!info.frame.Contains(BPoint(x, y))
				&& same_rgb(headless::pixel(x, y), make_color(51, 102, 152)))
				return true;
		}
	}
	return false;
}

// Creates a picker and returns once it is on screen and all is idle. Nothing here calls Show(), so
// the wait relies on the constructor to do it. The window deletes itself when it quits, so the
// pointer must not be used after closing.
ColorWindow* open_picker(BPoint where, alignment align, rgb_color color, BHandler* target,
	const char* title)
{
	ColorWindow* picker = new ColorWindow(where, align, color, target, title);
	// A null title asks for the default one, and the wait has to look for that text.
	const char* shown = title != nullptr ? title : "Choose color";
	EXPECT_TRUE(headless::wait_for([&] { return showing(shown); }));
	EXPECT_TRUE(headless::wait_until_idle());
	return picker;
}

}  // namespace

TEST(ColorWindow, TitleSizeAndPlaceFollowTheArguments)
{
	HeadlessScreen screen;
	Target target;
	BPoint size = preferred_size();
	const BPoint where(500, 400);
	// B_ALIGN_CENTER alone shifts the window off the given point; left and right both put its top
	// left corner there. With a width of 271, for example, 500 - 135.5 = 364.5 rounds to 365.
	struct Case {
		const char* title;
		const char* shown;
		alignment align;
		BPoint leftTop;
	} cases[] = {
		// Centred on an odd size, the corner falls on half a pixel and is rounded.
		{nullptr, "Choose color", B_ALIGN_CENTER,
			BPoint(std::round(where.x - size.x * 0.5f), std::round(where.y - size.y * 0.5f))},
		{"Frame", "Frame", B_ALIGN_RIGHT, where},
		{"Inactive Border", "Inactive Border", B_ALIGN_LEFT, where},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.shown);
		ColorWindow* picker = open_picker(where, c.align, make_color(1, 2, 3), target.Looper(),
			c.title);
		headless::window_info info = window_named(c.shown);
		EXPECT_STREQ(locked(picker, [&] { return picker->Title(); }), c.shown);
		EXPECT_FLOAT_EQ(info.frame.left, c.leftTop.x);
		EXPECT_FLOAT_EQ(info.frame.top, c.leftTop.y);
		// The colour control fills the window exactly.
		EXPECT_FLOAT_EQ(info.frame.Width(), size.x);
		EXPECT_FLOAT_EQ(info.frame.Height(), size.y);
		// The control's frame is in window coordinates, so it starts at 0, 0 wherever the window
		// stands.
		EXPECT_EQ(locked(picker, [&] { return control_of(picker)->Frame(); }),
			BRect(0, 0, size.x, size.y));
		EXPECT_EQ(locked(picker, [&] { return picker->Flags(); }),
			(uint32)(B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS));
		EXPECT_FALSE(info.zoom_box.IsValid());
		EXPECT_FALSE(border_shows_desktop(info));

		// Pulling at the bottom-right corner of the border resizes nothing.
		BPoint corner = info.decorated_frame.RightBottom() - BPoint(1, 1);
		// The pull starts one pixel inside the decorated corner, where a resizable window would
		// grow by 40 and 30.
		headless::drag(corner, corner + BPoint(40, 30));
		ASSERT_TRUE(headless::wait_until_idle());
		headless::window_info after = window_named(c.shown);
		EXPECT_FLOAT_EQ(after.frame.Width(), size.x);
		EXPECT_FLOAT_EQ(after.frame.Height(), size.y);

		// Each case closes its picker before the next opens one at the same point. From here on
		// the pointer is dead.
		picker->PostMessage(B_QUIT_REQUESTED);
		ASSERT_TRUE(headless::wait_for([&] { return !showing(c.shown); }));
	}
}

TEST(ColorWindow, ShowsTheColourWithoutItsAlpha)
{
	HeadlessScreen screen;
	Target target;
	// The two pickers differ in nothing but alpha, 0 against 255, and stay open together for the
	// comparison of their pixels.
	ColorWindow* clear = open_picker(BPoint(100, 100), B_ALIGN_LEFT, {10, 20, 30, 0},
		target.Looper(), "Clear");
	ColorWindow* opaque = open_picker(BPoint(100, 300), B_ALIGN_LEFT, {10, 20, 30, 255},
		target.Looper(), "Opaque");
	EXPECT_EQ(value_of(clear), 0x0a141e00);
	EXPECT_EQ(value_of(opaque), 0x0a141e00);
	EXPECT_PRED2(same_pixels, content("Clear"), content("Opaque"));
	// Showing the initial colour is not a pick, so nothing may be reported.
	EXPECT_EQ(target.Count(kSetColorMessage), 0u);
}

TEST(ColorWindow, FollowsSetColourMessagesAndSendsNothingBack)
{
	HeadlessScreen screen;
	Target target;
	ColorWindow* picker = open_picker(BPoint(100, 100), B_ALIGN_LEFT, {200, 100, 50, 255},
		target.Looper(), "Picker");
	// This is {200, 100, 50} packed: 200 is c8, 100 is 64 and 50 is 32 in hexadecimal.
	const int32 before = 0xc8643200;
	ASSERT_EQ(value_of(picker), before);

	// A message without a colour of the right type changes nothing.
	struct Ignored {
		const char* name;
		std::function<void(BMessage*)> fill;
	} ignored[] = {
		{"no field", [](BMessage*) {}},
		{"another type", [](BMessage* m) { m->AddInt32("RGBColor", 0x0a141e00); }},
	};
	// The wrongly typed field carries the very value that the valid message sets further down, so
	// taking it by mistake would show in the value.
	for (const Ignored& c : ignored) {
		BMessage message(kSetColorMessage);
		c.fill(&message);
		picker->PostMessage(&message);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(value_of(picker), before) << c.name;
	}

	BMessage message(kSetColorMessage);
	// The alpha of 99 must vanish: the value ends in 00, not 63.
	const rgb_color color = {10, 20, 30, 99};
	message.AddData("RGBColor", B_RGB_COLOR_TYPE, &color, sizeof(color));
	picker->PostMessage(&message);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(value_of(picker), 0x0a141e00);
	// A picker opened with the same colour gives the expected pixels, which proves that the
	// message redraws the control as well as setting its value.
	ColorWindow* reference = open_picker(BPoint(100, 300), B_ALIGN_LEFT, color, target.Looper(),
		"Reference");
	EXPECT_PRED2(same_pixels, content("Picker"), content("Reference"));
	EXPECT_EQ(target.Count(kSetColorMessage), 0u);
	reference->PostMessage(B_QUIT_REQUESTED);
}

TEST(ColorWindow, ReportsEachColourPickedToItsTarget)
{
	HeadlessScreen screen;
	Target target;
	ColorWindow* picker = open_picker(BPoint(100, 100), B_ALIGN_LEFT, {200, 100, 50, 255},
		target.Looper(), "Picker");
	BRect frame = window_named("Picker").frame;

	// The click lands in one of the control's ramps, measured from the top left corner of the
	// content.
	headless::click(BPoint(frame.left + 40, frame.top + 8));
	ASSERT_TRUE(headless::wait_until_idle());
	ASSERT_EQ(target.Count(kSetColorMessage), 1u);
	BMessage report = target.Messages(kSetColorMessage)[0];
	int32 value = 0;
	// BControl puts its new value under "be:value" when it is invoked.
	ASSERT_EQ(report.FindInt32("be:value", &value), B_OK);
	EXPECT_EQ(value, value_of(picker));
	// A value different from the opening one proves that the click really picked something.
	EXPECT_NE(value, 0xc8643200);
	EXPECT_EQ(target.Count(kPickerClosedMessage), 0u);
}

TEST(ColorWindow, EachWayOfClosingSendsOnePickerClosedMessage)
{
	enum Way { kCloseBox, kQuitRequest, kShutDown };
	struct Case {
		const char* name;
		Way way;
	} cases[] = {{"close box", kCloseBox}, {"quit request", kQuitRequest},
		{"application shut-down", kShutDown}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// Each case needs a screen of its own, because the shut-down case ends the application.
		HeadlessScreen screen;
		// The target starts after the picker, so at shut-down the picker ends first.
		Target target(false);
		ColorWindow* picker = new ColorWindow(BPoint(100, 100), B_ALIGN_LEFT, make_color(1, 2, 3),
			target.Looper(), c.name);
		target.Start();
		ASSERT_TRUE(headless::wait_for([&] { return showing(c.name); }));
		switch (c.way) {
			case kCloseBox: headless::click(center(window_named(c.name).close_box)); break;
			case kQuitRequest: picker->PostMessage(B_QUIT_REQUESTED); break;
			case kShutDown: screen.Quit(); break;
		}
		if (c.way != kShutDown) {
			ASSERT_TRUE(headless::wait_for([&] { return !showing(c.name); }));
		}
		// Idle, every looper has handled what was posted to it.
		ASSERT_TRUE(headless::wait_until_idle());
		// Zero would mean a lost message, two that one close was reported twice.
		EXPECT_EQ(target.Count(kPickerClosedMessage), 1u);
	}
}

TEST(ColorWindow, AClosingMessageForATargetThatIsGoneGoesNowhere)
{
	HeadlessScreen screen;
	Target target;
	// The handler lives in the log's looper, so the picker starts with a valid target that is then
	// taken away.
	BHandler* handler = new BHandler("swatch stand-in");
	locked(target.Looper(), [&] { target.Looper()->AddHandler(handler); });
	open_picker(BPoint(100, 100), B_ALIGN_LEFT, make_color(1, 2, 3), handler, "Orphan");
	// A handler has to leave its looper, under the looper's lock, before it is deleted.
	locked(target.Looper(), [&] { target.Looper()->RemoveHandler(handler); });
	delete handler;

	headless::click(center(window_named("Orphan").close_box));
	ASSERT_TRUE(headless::wait_for([] { return !showing("Orphan"); }));
	ASSERT_TRUE(headless::wait_until_idle());
	// The log's looper is still running, so a message that fell back from the dead handler to its
	// looper would be counted here.
	EXPECT_EQ(target.Count(kPickerClosedMessage), 0u);
}
