// The colour swatch as a user meets it on the headless screen: clicks, drags and keys
// that open its picker, drops, picker reports, the program's own colour changes, its
// drawing, and the values it gives the layout.
#include <ColorControl.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <MDividable.h>
#include <Message.h>
#include <Window.h>

#include "ColorWindow.h"
#include "HeadlessScreen.h"
#include "MColorPopup.h"
#include "MessageLog.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

using namespace tmtest;

namespace {

// The code of the model message, and so of each notification a swatch sends. MessageLog and
// RecordingWindow are asked for this code only, which keeps other traffic out of the counts.
constexpr uint32 kChanged = 'tst0';
const rgb_color kPanel = make_color(216, 216, 216);
// An alpha of 77 is neither clear nor opaque, so a step that drops or resets alpha is noticed.
const rgb_color kShown = {10, 120, 200, 77};
// Where the swatch is laid out in its window: 51 x 21 pixels.
const BRect kPlace(10, 20, 60, 40);

// Each swatch gets a message of its own from the heap. The "slot" field is there to show that a
// notification carries the model's fields as well as the swatch's.
BMessage* model_message()
{
	BMessage* message = new BMessage(kChanged);
	message->AddInt32("slot", 7);
	return message;
}

// Packs a colour as "be:value" has it, with red on top and the lowest byte zero: {1, 2, 3} becomes
// 0x01020300. Alpha is lost. The shifts are unsigned so that a red of 128 or more does not run
// into a sign bit.
int32 encode(rgb_color c)
{
	return (int32)(((uint32)c.red << 24) | ((uint32)c.green << 16) | ((uint32)c.blue << 8));
}

bool same_rgba(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// A missing field, or one that is not four bytes long, gives all zeros, which differs from the
// colours the tests expect. The bytes are copied out because data points into the message.
rgb_color message_color(const BMessage& message)
{
	const void* data = nullptr;
	ssize_t size = 0;
	rgb_color c = {0, 0, 0, 0};
	if (message.FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) == B_OK && size == 4)
		c = *static_cast<const rgb_color*>(data);
	return c;
}

int32 value_of(const BMessage& message)
{
	int32 value = 0;
	message.FindInt32("be:value", &value);
	return value;
}

// press() and release() act where the pointer is, once the move has arrived.
void move_to(BPoint where)
{
	// The move is only queued at first. A press sent before it has arrived would act at the old
	// place.
	headless::move_pointer(where);
	EXPECT_TRUE(headless::wait_until_idle());
}

// Windows on screen with this title (a closed window leaves the screen before the list).
size_t windows_titled(const char* title)
{
	std::vector<headless::window_info> all = headless::windows();
	return (size_t)std::count_if(all.begin(), all.end(),
		[&](const headless::window_info& w) { return w.title == title && !w.hidden; });
}

bool is_open(const char* title)
{
	return windows_titled(title) > 0;
}

// The content pixels of a window, row by row.
std::vector<uint32> content_pixels(const char* title)
{
	// The frame's right and bottom are inclusive, hence <=. The pixels come from the screen, so
	// the window must not be covered. No width is recorded, so two results can be compared only
	// for windows of the same size.
	headless::window_info info = window_named(title);
	std::vector<uint32> pixels;
	for (int32 y = (int32)info.frame.top; y <= (int32)info.frame.bottom; y++) {
		for (int32 x = (int32)info.frame.left; x <= (int32)info.frame.right; x++) {
			rgb_color c = headless::pixel(x, y);
			pixels.push_back((uint32)c.red << 16 | (uint32)c.green << 8 | c.blue);
		}
	}
	return pixels;
}

// A window that keeps the notifications sent to it.
class RecordingWindow : public BWindow {
public:
	// With B_ASYNCHRONOUS_CONTROLS a control can follow the mouse through messages instead of a
	// loop that holds up the window's thread.
	explicit RecordingWindow(BRect frame)
		: BWindow(frame, "Swatches", B_TITLED_WINDOW, B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS)
	{}

	// Runs in the window's thread while the test asks Received() from its own, hence the lock. The
	// message is copied because the looper deletes its own after dispatch. Anything but a
	// notification has to go on to BWindow.
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kChanged) {
			std::lock_guard<std::mutex> hold(fLock);
			fReceived.push_back(*message);
			return;
		}
		BWindow::MessageReceived(message);
	}

	size_t Received() const
	{
		std::lock_guard<std::mutex> hold(fLock);
		return fReceived.size();
	}

private:
	mutable std::mutex fLock;
	std::vector<BMessage> fReceived;
};

// One window with swatches in it, each laid out at its rectangle unless told otherwise.
struct SwatchWindow {
	// A BWindow deletes itself and its children when it quits, so after Close neither this pointer
	// nor those in swatches may be used.
	RecordingWindow* window;
	std::vector<MColorPopup*> swatches;

	SwatchWindow() { window = new RecordingWindow(BRect(100, 100, 299, 199)); }

	MColorPopup* Add(rgb_color color, BHandler* target, const char* pickerTitle,
		BRect place = kPlace, bool layOut = true)
	{
		// The swatch joins the window before it is laid out, and the layout runs under the
		// window's lock. With layOut false it stays as constructed, which is how a test gets a
		// swatch before its first layout.
		MColorPopup* swatch = new MColorPopup(NULL, color, model_message(), target, pickerTitle);
		window->AddChild(swatch);
		if (layOut)
			locked(window, [&] { swatch->layout(place); });
		swatches.push_back(swatch);
		return swatch;
	}

	void Show()
	{
		window->Show();
		// Keys and clicks sent later must find the window active, so Show waits for that as well
		// as for the queues to empty.
		EXPECT_TRUE(headless::wait_for([] { return window_named("Swatches").active; }));
		EXPECT_TRUE(headless::wait_until_idle());
	}

	// Closes the window, and with the swatches their pickers.
	void Close()
	{
		// Posting only queues the request. Without the wait, the next case could find this window
		// under the title it shares with its own.
		window->PostMessage(B_QUIT_REQUESTED);
		EXPECT_TRUE(headless::wait_for([] { return !is_open("Swatches"); }));
	}

	// Brings the window to the front by its tab, which no picker covers.
	void Activate() const
	{
		headless::window_info info = window_named("Swatches");
		// Twelve pixels right of the close box is still on the tab, so the click neither closes
		// the window nor lands on a swatch.
		headless::click(BPoint(info.close_box.right + 12, center(info.tab).y));
		EXPECT_TRUE(headless::wait_for([] { return window_named("Swatches").active; }));
	}

	BRect OnScreen(MColorPopup* swatch) const
	{
		return locked(window, [&] { return swatch->ConvertToScreen(swatch->Bounds()); });
	}

	rgb_color ColorOf(MColorPopup* swatch) const
	{
		return locked(window, [&] { return swatch->Color(); });
	}

	// A point of the window that belongs to no swatch.
	BPoint Empty() const
	{
		// The content is 200 by 100 pixels and the swatches sit at its upper left, so five pixels
		// in from the lower right corner is clear of them.
		BRect frame = window_named("Swatches").frame;
		return BPoint(frame.right - 5, frame.bottom - 5);
	}
};

// Measures a colour control that belongs to no window. The positions computed from it hold only as
// long as the picker's control is made with the same layout and cell size.
BPoint picker_size()
{
	BColorControl control(BPoint(0, 0), B_CELLS_32x8, 4.0, "ColorControl");
	float width, height;
	control.GetPreferredSize(&width, &height);
	return BPoint(width, height);
}

}  // namespace

TEST(Swatch, APressMovedMoreThanTwoPixelsDragsItsColourInsteadOfOpening)
{
	// Declared first and so destroyed last: the log and the windows need the screen for as long as
	// they live.
	HeadlessScreen screen;
	// The distance counts along each axis alone. Two pixels both ways is about 2.8 along the
	// diagonal and still a click, while three pixels on either axis make a drag.
	struct Case {
		const char* name;
		float dx, dy;
		bool drags;
	} cases[] = {
		{"left 2", -2, 0, false},
		{"right 2", 2, 0, false},
		{"up 2", 0, -2, false},
		{"down 2", 0, 2, false},
		{"diagonal 2", 2, -2, false},
		{"left 3", -3, 0, true},
		{"right 3", 3, 0, true},
		{"up 3", 0, -3, true},
		{"down 3", 0, 3, true},
		{"diagonal 3", -3, 3, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MessageLog log;
		SwatchWindow w;
		// The case's name is also the picker's title, so counting windows by that name finds this
		// case's picker and not one left by another.
		MColorPopup* swatch = w.Add(kShown, log.Looper(), c.name);
		w.Show();
		BPoint start = center(w.OnScreen(swatch));

		move_to(start);
		headless::press();
		move_to(start + BPoint(c.dx, c.dy));
		headless::release();
		ASSERT_TRUE(headless::wait_until_idle());

		// A drag ends on the swatch itself, which takes its own colour as a drop.
		std::vector<BMessage> notes = log.Messages(kChanged);
		// The two outcomes exclude each other: a drag gives one notification and no picker, a
		// click gives a picker and no notification.
		EXPECT_EQ(notes.size(), c.drags ? 1u : 0u);
		if (!notes.empty()) {
			EXPECT_PRED2(same_rgba, message_color(notes[0]), kShown);
		}
		EXPECT_EQ(windows_titled(c.name), c.drags ? 0u : 1u);
		w.Close();
	}
}

TEST(Swatch, SecondaryAndTertiaryClicksOpenAtOnceOnlyInsideTheSwatchRectangle)
{
	HeadlessScreen screen;
	struct Case {
		const char* name;
		BPoint where;  // in the view
		uint32 buttons;
		bool layOut;
		bool opensOnPress;
	} cases[] = {
		{"secondary inside", BPoint(25, 10), B_SECONDARY_MOUSE_BUTTON, true, true},
		{"tertiary inside", BPoint(25, 10), B_TERTIARY_MOUSE_BUTTON, true, true},
		{"secondary at the corner", BPoint(4, 4), B_SECONDARY_MOUSE_BUTTON, true, true},
		{"secondary at the far corner", BPoint(46, 16), B_SECONDARY_MOUSE_BUTTON, true, true},
		{"secondary on the rim", BPoint(3, 3), B_SECONDARY_MOUSE_BUTTON, true, false},
		{"tertiary on the far rim", BPoint(47, 17), B_TERTIARY_MOUSE_BUTTON, true, false},
		{"primary inside", BPoint(25, 10), B_PRIMARY_MOUSE_BUTTON, true, false},
		// Before the first layout the swatch rectangle holds no point.
		{"secondary before layout", BPoint(5, 5), B_SECONDARY_MOUSE_BUTTON, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MessageLog log;
		SwatchWindow w;
		MColorPopup* swatch = w.Add(kShown, log.Looper(), c.name, kPlace, c.layOut);
		w.Show();
		BPoint where = w.OnScreen(swatch).LeftTop() + c.where;

		move_to(where);
		headless::press(c.buttons);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(windows_titled(c.name), c.opensOnPress ? 1u : 0u) << "after the press";
		headless::release(c.buttons);
		ASSERT_TRUE(headless::wait_until_idle());
		// One picker in every case: those opened by the press do not get a second one from the
		// release.
		EXPECT_EQ(windows_titled(c.name), 1u) << "after the release";
		EXPECT_EQ(log.Count(kChanged), 0u);
		w.Close();
	}
}

TEST(Swatch, AClickOpensThePickerAtItsRightTopCornerAndLaterClicksActivateIt)
{
	HeadlessScreen screen;
	MessageLog log;
	SwatchWindow w;
	MColorPopup* swatch = w.Add(kShown, log.Looper(), "Frame");
	w.Show();
	BRect r = w.OnScreen(swatch);

	headless::click(center(r));
	ASSERT_TRUE(headless::wait_for([] { return is_open("Frame"); }));
	headless::window_info picker = window_named("Frame");
	// The picker's content corner meets the swatch's upper right corner: with the window at (100,
	// 100) and the swatch at (10, 20) to (60, 40) in it, that is (160, 120). The middle of the
	// swatch stays uncovered for the second click.
	EXPECT_EQ(picker.frame.LeftTop(), r.RightTop());
	EXPECT_TRUE(picker.active);

	// Back to the swatch's window, then a second click brings the same picker forward.
	w.Activate();
	headless::click(center(r));
	ASSERT_TRUE(headless::wait_for([] { return window_named("Frame").active; }));
	EXPECT_EQ(windows_titled("Frame"), 1u);

	// Once closed, the next click opens a new one.
	headless::click(center(window_named("Frame").close_box));
	// The old picker has to be gone before the next click, or the count below could include it.
	ASSERT_TRUE(headless::wait_for([] { return !is_open("Frame"); }));
	headless::click(center(r));
	ASSERT_TRUE(headless::wait_for([] { return is_open("Frame"); }));
	EXPECT_EQ(windows_titled("Frame"), 1u);
	EXPECT_EQ(log.Count(kChanged), 0u);
}

TEST(Swatch, EnterAndSpaceOpenThePickerCentredOnThePointer)
{
	HeadlessScreen screen;
	BPoint size = picker_size();
	struct Case {
		const char* name;
		const char* bytes;
		int32 code;
	} cases[] = {{"Enter", "\n", 0x47}, {"Space", " ", 0x5e}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MessageLog log;
		SwatchWindow w;
		MColorPopup* swatch = w.Add(kShown, log.Looper(), c.name);
		w.Show();
		// Keys go to the focus view of the active window, and changing the focus needs the
		// window's lock.
		locked(w.window, [&] { swatch->MakeFocus(true); });

		// Other keys go to the control and open nothing.
		headless::key("x", 0x4d);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_FALSE(is_open(c.name));

		// The pointer is put away from the swatch, so a picker placed by the swatch's own frame
		// would fail the position checks.
		BPoint pointer = w.Empty();
		move_to(pointer);
		headless::key(c.bytes, c.code);
		ASSERT_TRUE(headless::wait_for([&] { return is_open(c.name); }));
		headless::window_info picker = window_named(c.name);
		// Half the picker's size is taken off and the result rounded to a whole pixel, halves
		// going away from zero: with the pointer at 294, a width of 277 would give 155.5 and so
		// 156.
		EXPECT_EQ(picker.frame.left, std::round(pointer.x - size.x * 0.5f));
		EXPECT_EQ(picker.frame.top, std::round(pointer.y - size.y * 0.5f));

		// The key again, from the swatch's window: the open picker comes forward.
		w.Activate();
		headless::key(c.bytes, c.code);
		ASSERT_TRUE(headless::wait_for([&] { return window_named(c.name).active; }));
		EXPECT_EQ(windows_titled(c.name), 1u);
		EXPECT_EQ(log.Count(kChanged), 0u);
		w.Close();
	}
}

TEST(Swatch, ADropTakesAllFourBytesAndNotifiesButLeavesThePickerAlone)
{
	HeadlessScreen screen;
	MessageLog log;
	SwatchWindow w;
	const rgb_color dropped = {1, 2, 3, 4};
	// Both swatches report to the same log, so the single notification counted after the drag also
	// shows that the source sends none.
	MColorPopup* target = w.Add(kShown, log.Looper(), "Target", BRect(10, 10, 60, 30));
	MColorPopup* source = w.Add(dropped, log.Looper(), "Source", BRect(10, 50, 60, 70));
	w.Show();

	headless::click(center(w.OnScreen(target)));
	ASSERT_TRUE(headless::wait_for([] { return is_open("Target"); }));
	ASSERT_TRUE(headless::wait_until_idle());
	// Taken while the picker is in front and before the drop, to prove at the end that the drop
	// did not reach it.
	std::vector<uint32> pickerBefore = content_pixels("Target");
	w.Activate();

	headless::drag(center(w.OnScreen(source)), center(w.OnScreen(target)));
	ASSERT_TRUE(headless::wait_until_idle());
	ASSERT_EQ(log.Count(kChanged), 1u);
	EXPECT_PRED2(same_rgba, w.ColorOf(target), dropped);
	EXPECT_PRED2(same_rgb,
		headless::pixel((int32)center(w.OnScreen(target)).x, (int32)center(w.OnScreen(target)).y),
		dropped);

	// The notification: the model message's own field, then the five the swatch adds.
	BMessage note = log.Messages(kChanged)[0];
	struct Field {
		const char* name;
		type_code type;
	} expected[] = {{"slot", B_INT32_TYPE}, {"when", B_INT64_TYPE}, {"source", B_POINTER_TYPE},
		{"be:value", B_INT32_TYPE}, {"RGBColor", B_RGB_COLOR_TYPE},
		{"be:sender", B_MESSENGER_TYPE}};
	// B_ANY_TYPE walks the names in the order in which they were added, so this checks order as
	// well as names and types. The request for index 6 must then fail, which proves that there are
	// no more than six.
	for (int32 i = 0; i < (int32)(sizeof(expected) / sizeof(expected[0])); i++) {
		char* name = nullptr;
		type_code type = 0;
		ASSERT_EQ(note.GetInfo(B_ANY_TYPE, i, &name, &type), B_OK) << i;
		EXPECT_STREQ(name, expected[i].name);
		EXPECT_EQ(type, expected[i].type) << expected[i].name;
	}
	char* extra = nullptr;
	type_code extraType = 0;
	EXPECT_NE(note.GetInfo(B_ANY_TYPE, 6, &extra, &extraType), B_OK);
	void* sender = nullptr;
	note.FindPointer("source", &sender);
	// The pointer in the message is only compared, never followed.
	EXPECT_EQ(sender, target);
	// {1, 2, 3, 4} appears here without its alpha, as 0x01020300. The full four bytes travel in
	// "RGBColor" alone.
	EXPECT_EQ(value_of(note), 0x01020300);
	EXPECT_PRED2(same_rgba, message_color(note), dropped);
	BMessenger messenger;
	note.FindMessenger("be:sender", &messenger);
	EXPECT_EQ(messenger, locked(w.window, [&] { return target->Messenger(); }));
	EXPECT_PRED2(same_rgba, w.ColorOf(source), dropped);

	// A click on the swatch brings its picker forward again.
	headless::click(center(w.OnScreen(target)));
	ASSERT_TRUE(headless::wait_for([] { return window_named("Target").active; }));
	ASSERT_TRUE(headless::wait_until_idle());
	// The swatch now has the dropped colour while its picker still shows the old one. Clicking
	// brings the picker forward but does not bring it up to date.
	EXPECT_EQ(content_pixels("Target"), pickerBefore);
}

TEST(Swatch, APickerReportSetsRedGreenBlueKeepsAlphaAndIsPassedOnUnchanged)
{
	HeadlessScreen screen;
	MessageLog log;
	SwatchWindow w;
	MColorPopup* swatch = w.Add(kShown, log.Looper(), "Picker");
	w.Show();
	BMessenger toSwatch(swatch);

	// Without "be:value" the report is ignored.
	BMessage empty(kSetColorMessage);
	// Both reports are sent without waiting in between. They are handled in order, so a count of
	// one after the second shows that the first was ignored.
	toSwatch.SendMessage(&empty);
	BMessage report(kSetColorMessage);
	// The value is 0x0A141E5A. Its lowest byte belongs to no colour: the swatch must neither take
	// it as alpha, which stays 77, nor clear it in the notification.
	const int32 value = (int32)(10u << 24 | 20u << 16 | 30u << 8 | 0x5a);
	report.AddInt32("be:value", value);
	toSwatch.SendMessage(&report);
	ASSERT_TRUE(headless::wait_until_idle());
	ASSERT_EQ(log.Count(kChanged), 1u);
	const rgb_color reported = {10, 20, 30, kShown.alpha};
	EXPECT_PRED2(same_rgba, w.ColorOf(swatch), reported);
	BMessage note = log.Messages(kChanged)[0];
	EXPECT_EQ(value_of(note), value);
	EXPECT_PRED2(same_rgba, message_color(note), reported);
	BPoint middle = center(w.OnScreen(swatch));
	EXPECT_PRED2(same_rgb, headless::pixel((int32)middle.x, (int32)middle.y), reported);

	// A colour picked in a real picker takes the same road.
	log.Clear();
	headless::click(middle);
	ASSERT_TRUE(headless::wait_for([] { return is_open("Picker"); }));
	BRect picker = window_named("Picker").frame;
	headless::click(BPoint(picker.left + 60, picker.top + 8));
	ASSERT_TRUE(headless::wait_until_idle());
	// At least one, because a single click may make the picker report more than once. The last
	// notification is the one that must match the swatch.
	ASSERT_GE(log.Count(kChanged), 1u);
	note = log.Messages(kChanged).back();
	rgb_color now = w.ColorOf(swatch);
	EXPECT_NE(now.red, reported.red);
	EXPECT_PRED2(same_rgba, message_color(note), now);
	// The shift drops the lowest byte, which need not be zero in a picker's report. The casts keep
	// a red of 128 or more from being filled up with sign bits.
	EXPECT_EQ((uint32)value_of(note) >> 8, (uint32)encode(now) >> 8);
}

TEST(Swatch, SetColorTellsAnOpenPickerAndNotifiesNoOne)
{
	HeadlessScreen screen;
	MessageLog log;
	SwatchWindow w;
	MColorPopup* swatch = w.Add(kShown, log.Looper(), "Active Tab");
	w.Show();
	BPoint middle = center(w.OnScreen(swatch));

	// Without a picker: the colour and the screen only.
	const rgb_color first = {50, 60, 70, 80};
	locked(w.window, [&] { swatch->SetColor(first); });
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_PRED2(same_rgba, w.ColorOf(swatch), first);
	EXPECT_PRED2(same_rgb, headless::pixel((int32)middle.x, (int32)middle.y), first);

	// Pointers to members let one loop go through the three setters and another through the
	// getters.
	struct Component {
		void (MColorPopup::*set)(uint8);
		uint8 (MColorPopup::*get)() const;
		uint8 value;
	} components[] = {{&MColorPopup::SetRed, &MColorPopup::Red, 11},
		{&MColorPopup::SetGreen, &MColorPopup::Green, 22},
		{&MColorPopup::SetBlue, &MColorPopup::Blue, 33}};
	for (const Component& c : components)
		locked(w.window, [&] { (swatch->*c.set)(c.value); });
	// Each setter changes its own component only, so after all three the alpha of 80 from the
	// first colour is still there.
	const rgb_color second = {11, 22, 33, 80};
	EXPECT_PRED2(same_rgba, w.ColorOf(swatch), second);
	for (const Component& c : components)
		EXPECT_EQ(locked(w.window, [&] { return (swatch->*c.get)(); }), c.value);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_PRED2(same_rgb, headless::pixel((int32)middle.x, (int32)middle.y), second);

	// With a picker open: it shows what a picker opened on that colour shows.
	headless::click(middle);
	ASSERT_TRUE(headless::wait_for([] { return is_open("Active Tab"); }));
	const rgb_color third = {200, 100, 0, 0};
	locked(w.window, [&] { swatch->SetColor(third); });
	// The picker of the swatch had to follow a change, while this one starts out with the colour.
	// Equal pixels mean that the change arrived whole. It stands apart so that neither covers the
	// other.
	new ColorWindow(BPoint(600, 500), B_ALIGN_LEFT, third, log.Looper(), "Reference");
	ASSERT_TRUE(headless::wait_for([] { return is_open("Reference"); }));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(content_pixels("Active Tab"), content_pixels("Reference"));
	EXPECT_EQ(log.Count(kChanged), 0u);
}

TEST(Swatch, WithoutAUsableTargetItNotifiesItsWindow)
{
	HeadlessScreen screen;
	// A handler that belongs to no looper has no thread to receive messages, so it must count as
	// no target, just as a null pointer does. It is declared outside the loop to outlive the
	// swatch that was given it.
	BHandler loose("outside any looper");
	struct Case {
		const char* name;
		BHandler* target;
	} cases[] = {{"no target", nullptr}, {"target outside a looper", &loose}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SwatchWindow w;
		MColorPopup* swatch = w.Add(kShown, c.target, c.name);
		w.Show();
		BMessage report(kSetColorMessage);
		report.AddInt32("be:value", encode(make_color(1, 2, 3)));
		BMessenger(swatch).SendMessage(&report);
		ASSERT_TRUE(headless::wait_until_idle());
		// Exactly one: the report itself went to the swatch, and only the notification it caused
		// reaches the window.
		EXPECT_EQ(w.window->Received(), 1u);
		w.Close();
	}
}

TEST(Swatch, DrawsTheFocusRingTheBevelAndTheColour)
{
	HeadlessScreen screen;
	MessageLog log;
	SwatchWindow w;
	const rgb_color shown = make_color(10, 120, 200);
	MColorPopup* swatch = w.Add(shown, log.Looper(), "Drawing");
	w.Show();
	BPoint origin = w.OnScreen(swatch).LeftTop();
	// Takes points in the view's coordinates, so the table below can be read against the bounds of
	// the view.
	auto at = [&](float x, float y) {
		return headless::pixel((int32)(origin.x + x), (int32)(origin.y + y));
	};

	// The view's bounds are (0, 0, 50, 20).
	const rgb_color dark = make_color(96, 96, 96), light = make_color(220, 220, 220);
	const rgb_color shade = make_color(184, 184, 184), white = make_color(255, 255, 255);
	struct Pixel {
		float x, y;
		rgb_color expected;
	} pixels[] = {
		{0, 10, kPanel},
		{25, 0, kPanel},
		{50, 20, kPanel},
		// Outer bevel ring, inset 2: dark bottom and right, light top and left and the
		// two corners where they meet.
		{25, 18, dark},
		{48, 10, dark},
		{48, 18, dark},
		{25, 2, light},
		{2, 10, light},
		{2, 2, light},
		{48, 2, light},
		{2, 18, light},
		// Inner ring, inset 3.
		{25, 17, shade},
		{47, 10, shade},
		{47, 17, shade},
		{25, 3, white},
		{3, 10, white},
		{3, 3, white},
		{47, 3, white},
		{3, 17, white},
		// The colour, inset 4.
		{4, 4, shown},
		{46, 16, shown},
		{25, 10, shown},
	};
	for (const Pixel& p : pixels)
		EXPECT_PRED2(same_rgb, at(p.x, p.y), p.expected) << p.x << ", " << p.y;

	// The ring at inset 1 marks the focus.
	struct Focus {
		bool focused;
		rgb_color ring;
	} focus[] = {{false, kPanel}, {true, keyboard_navigation_color()}, {false, kPanel}};
	for (const Focus& f : focus) {
		locked(w.window, [&] { swatch->MakeFocus(f.focused); });
		ASSERT_TRUE(headless::wait_until_idle());
		for (BPoint p : {BPoint(1, 10), BPoint(25, 1), BPoint(49, 19), BPoint(1, 1)})
			EXPECT_PRED2(same_rgb, at(p.x, p.y), f.ring) << f.focused << " " << p.x << ", " << p.y;
		// The pixels on both sides of the ring, at insets 0 and 2, must stay as they are, so the
		// ring is one pixel wide.
		EXPECT_PRED2(same_rgb, at(0, 10), kPanel);
		EXPECT_PRED2(same_rgb, at(2, 10), light);
	}
}

TEST(Swatch, LayoutPreferencesFollowTheLabelAndTheFont)
{
	HeadlessScreen screen;
	struct Case {
		const char* label;
		float size;
	} cases[] = {{nullptr, 6}, {nullptr, 40}, {"Frame", 6}, {"Frame", 12}, {"Inactive Border", 20},
		{"Inactive Border", 36}};
	// Which height wins depends on the installed font, so the loop records it. Without the check
	// at the end, the cases could all take one branch unnoticed.
	bool heightFromMinimum = false, heightFromFont = false;
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.label != nullptr ? c.label : "no label") + " at "
			+ std::to_string(c.size));
		MColorPopup swatch(c.label, kShown, nullptr, nullptr, nullptr);
		swatch.SetFontSize(c.size);
		// Set before layoutprefs() is called, and expected unchanged afterwards: the call works
		// out sizes but must keep a weight chosen by the caller.
		swatch.mpm.weight = 2.5;

		BFont font(be_plain_font);
		font.SetSize(c.size);
		font_height height;
		font.GetHeight(&height);
		// Without a label the least size is 16 by 14. A label adds its width and a gap of 4, so
		// one 30 wide gives 16 + 30 + 4 = 50.
		float minWidth = 16, minHeight = 14;
		if (c.label != nullptr) {
			minWidth = 16 + font.StringWidth(c.label) + 4;
			// Ascent and descent are rounded up separately: 10.2 and 2.1 give 11 + 3 = 14, where
			// rounding their sum would give 13.
			float text = std::ceil(height.ascent) + std::ceil(height.descent);
			minHeight = std::max(14.0f, text);
			(text > 14 ? heightFromFont : heightFromMinimum) = true;
		}

		minimax prefs = swatch.layoutprefs();
		// The limits are returned and also kept in two members, and the three copies must agree.
		for (const minimax& m : {prefs, swatch.mpm, swatch.ct_mpm}) {
			EXPECT_FLOAT_EQ(m.mini.x, minWidth);
			EXPECT_FLOAT_EQ(m.mini.y, minHeight);
			EXPECT_FLOAT_EQ(m.maxi.x, 100000);
			EXPECT_FLOAT_EQ(m.maxi.y, 100000);
			EXPECT_FLOAT_EQ(m.weight, 2.5);
		}
		// Until a width is shared, the label column is the label's own width.
		EXPECT_FLOAT_EQ(swatch.LabelWidth(), c.label != nullptr ? font.StringWidth(c.label) : 0);
	}
	EXPECT_TRUE(heightFromMinimum && heightFromFont) << "the cases cover both heights";
}

TEST(Swatch, LayoutPlacesTheViewAndSharesALabelWidth)
{
	HeadlessScreen screen;
	MColorPopup swatch("Frame", kShown, nullptr, nullptr, nullptr);
	EXPECT_EQ(swatch.layout(BRect(10, 20, 60, 40)), BRect(10, 20, 60, 40));
	EXPECT_EQ(swatch.Frame(), BRect(10, 20, 60, 40));
	EXPECT_EQ(swatch.Bounds(), BRect(0, 0, 50, 20));

	// Stands in for another row of a column, with a label width that the test chooses.
	struct Column : MDividable {
		float width;
		float LabelWidth() override { return width; }
	};
	// The label's own width is noted before any sharing, to compare with at the end.
	swatch.layoutprefs();
	float own = swatch.LabelWidth();
	EXPECT_GT(own, 0);
	Column wide;
	wide.width = 42.5;
	swatch.DivideSameAs(&wide);
	EXPECT_FLOAT_EQ(swatch.LabelWidth(), 42.5);
	Column none;
	// A shared width of zero counts as none, so the swatch goes back to its own width instead of a
	// column without room.
	none.width = 0;
	swatch.DivideSameAs(&none);
	EXPECT_FLOAT_EQ(swatch.LabelWidth(), own);
}

TEST(Swatch, DestroyedWithItsPickerOpenItClosesThePicker)
{
	HeadlessScreen screen;
	MessageLog log;
	SwatchWindow w;
	MColorPopup* swatch = w.Add(kShown, log.Looper(), "Orphaned");
	w.Show();
	headless::click(center(w.OnScreen(swatch)));
	ASSERT_TRUE(headless::wait_for([] { return is_open("Orphaned"); }));

	// The picker's closing message then goes to a swatch that is gone, and nowhere.
	locked(w.window, [&] {
		// Taking the view out of the window hands it back to the caller, who may then delete it.
		// Both steps happen under one lock, so the window's thread cannot handle a message for the
		// swatch in between.
		w.window->RemoveChild(swatch);
		delete swatch;
	});
	EXPECT_TRUE(headless::wait_for([] { return !is_open("Orphaned"); }));
	ASSERT_TRUE(headless::wait_until_idle());
	// Only the picker closes. The window that held the swatch stays, and the target hears nothing.
	EXPECT_TRUE(is_open("Swatches"));
	EXPECT_EQ(log.Count(kChanged), 0u);
}
