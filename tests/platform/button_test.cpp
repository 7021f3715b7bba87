// BButton as a user meets it: pressed while held inside, invoked once per click released
// inside, by Enter or Space when focused, and as the default button by Enter from anywhere.
#include <Button.h>
#include <InterfaceDefs.h>
#include <Window.h>

#include "HeadlessScreen.h"
#include "MessageLog.h"

#include <cmath>

using namespace tmtest;

namespace {

constexpr uint32 kFirst = 'btn1';
constexpr uint32 kSecond = 'btn2';

const rgb_color kFace = make_color(232, 232, 232);
const rgb_color kPressedFace = make_color(184, 184, 184);
const rgb_color kShine = make_color(255, 255, 255);
const rgb_color kOutline = make_color(96, 96, 96);

struct ButtonWindow {
	BWindow* window;
	BButton* first;
	BButton* second;

	ButtonWindow(MessageLog& log)
	{
		window = new BWindow(BRect(100, 100, 399, 249), "Buttons", B_TITLED_WINDOW,
			B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS);
		first = new BButton(BRect(20, 20, 119, 43), "first", "Cancel", new BMessage(kFirst));
		second = new BButton(BRect(140, 20, 239, 43), "second", "OK", new BMessage(kSecond));
		first->SetTarget(log.Looper());
		second->SetTarget(log.Looper());
		window->AddChild(first);
		window->AddChild(second);
		window->Show();
		EXPECT_TRUE(headless::wait_for([] { return window_named("Buttons").active; }));
		EXPECT_TRUE(headless::wait_until_idle());
	}

	BRect OnScreen(BButton* button) const
	{
		return locked(window, [&] { return button->ConvertToScreen(button->Bounds()); });
	}
};

rgb_color at(float x, float y)
{
	return headless::pixel((int32)x, (int32)y);
}

// A point of the face left of the centred label.
BPoint face_point(BRect r)
{
	return BPoint(r.left + 7, center(r).y);
}

}  // namespace

TEST(Button, InvokesOncePerClickReleasedInside)
{
	HeadlessScreen screen;
	MessageLog log;
	ButtonWindow w(log);
	BRect r = w.OnScreen(w.first);
	BPoint inside = center(r);
	BPoint outside(r.right + 10, r.bottom + 30);

	headless::click(inside);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(log.Count(kFirst), 1u);

	// Pressed while held inside; released outside, nothing is sent.
	headless::move_pointer(inside);
	ASSERT_TRUE(headless::wait_until_idle());
	headless::press();
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_PRED2(same_rgb, at(face_point(r).x, face_point(r).y), kPressedFace);
	headless::move_pointer(outside);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_PRED2(same_rgb, at(face_point(r).x, face_point(r).y), kFace);
	headless::release();
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(log.Count(kFirst), 1u);

	// Leaving and coming back before the release still counts as a click. The driver presses
	// where the screen has the pointer, so every move is waited for.
	headless::move_pointer(inside);
	ASSERT_TRUE(headless::wait_until_idle());
	headless::press();
	for (BPoint p : {outside, inside}) {
		headless::move_pointer(p);
		ASSERT_TRUE(headless::wait_until_idle());
	}
	headless::release();
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(log.Count(kFirst), 2u);
	EXPECT_EQ(log.Count(kSecond), 0u);
	EXPECT_PRED2(same_rgb, at(face_point(r).x, face_point(r).y), kFace);
}

TEST(Button, EnterAndSpaceInvokeTheFocusedButton)
{
	HeadlessScreen screen;
	MessageLog log;
	ButtonWindow w(log);
	BRect r = w.OnScreen(w.first);

	// Without focus and without a default button the keys reach no button.
	headless::key("\n", 0x47);
	headless::key(" ", 0x5e);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(log.Count(kFirst), 0u);

	locked(w.window, [&] { w.first->MakeFocus(true); });
	ASSERT_TRUE(headless::wait_until_idle());
	// The focus ring runs just inside the bevel.
	EXPECT_PRED2(same_rgb, at(r.left + 4, center(r).y), keyboard_navigation_color());

	struct Case {
		const char* bytes;
		int32 code;
	} cases[] = {{"\n", 0x47}, {" ", 0x5e}};
	size_t expected = 0;
	for (const Case& c : cases) {
		headless::key(c.bytes, c.code);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(log.Count(kFirst), ++expected) << "key " << (int)c.bytes[0];
	}
	EXPECT_EQ(log.Count(kSecond), 0u);
}

TEST(Button, DefaultButtonTakesEnterAndHasAThickerOutline)
{
	HeadlessScreen screen;
	MessageLog log;
	ButtonWindow w(log);
	BRect normal = w.OnScreen(w.first);
	BRect preferred = w.OnScreen(w.second);

	locked(w.window, [&] { w.second->MakeDefault(true); });
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(locked(w.window,
		[&] { return w.window->DefaultButton() == w.second && w.second->IsDefault(); }));
	EXPECT_PRED2(same_rgb, at(preferred.left + 1, center(preferred).y), kOutline);
	EXPECT_PRED2(same_rgb, at(normal.left + 1, center(normal).y), kShine);

	headless::key("\n", 0x47);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(log.Count(kSecond), 1u);

	// A focused button keeps Enter for itself.
	locked(w.window, [&] { w.first->MakeFocus(true); });
	headless::key("\n", 0x47);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(log.Count(kFirst), 1u);
	EXPECT_EQ(log.Count(kSecond), 1u);

	// Making another button the default takes it from the first.
	locked(w.window, [&] { w.first->MakeDefault(true); });
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(locked(w.window,
		[&] { return w.window->DefaultButton() == w.first && !w.second->IsDefault(); }));
	EXPECT_PRED2(same_rgb, at(preferred.left + 1, center(preferred).y), kShine);
}

TEST(Button, PreferredSizeFitsTheLabelWithABeMinimum)
{
	HeadlessScreen screen;
	BWindow* window = new BWindow(BRect(50, 50, 549, 149), "Sizes", B_TITLED_WINDOW, 0);
	BButton* small = new BButton(BRect(10, 10, 20, 20), "small", "OK", NULL);
	BButton* wide = new BButton(BRect(10, 40, 20, 50), "wide", "Load Colors From Another File",
		NULL);
	window->AddChild(small);
	window->AddChild(wide);
	window->Show();
	locked(window, [&] {
		font_height fh;
		small->GetFontHeight(&fh);
		float lineHeight = fh.ascent + fh.descent + fh.leading;
		float width, height;
		small->GetPreferredSize(&width, &height);
		EXPECT_EQ(width, 75);
		EXPECT_GE(height, lineHeight + 8);

		float labelWidth = wide->StringWidth(wide->Label());
		float wideWidth, wideHeight;
		wide->GetPreferredSize(&wideWidth, &wideHeight);
		EXPECT_GE(wideWidth, labelWidth + 20);
		EXPECT_LT(wideWidth, labelWidth + 21);
		EXPECT_EQ(wideHeight, height);

		wide->ResizeToPreferred();
		EXPECT_EQ(wide->Bounds().Width(), wideWidth);
		EXPECT_EQ(wide->Bounds().Height(), wideHeight);
	});
}
