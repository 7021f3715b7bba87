// BTextControl as someone typing a path sees it: UTF-8 typed and erased by whole characters,
// the insertion point moved and the selection extended with Shift or made with the pointer,
// Enter invoking the control (and not the window's default button), a change message per edit.
#include <Button.h>
#include <Clipboard.h>
#include <InterfaceDefs.h>
#include <TextControl.h>
#include <Window.h>

#include "HeadlessScreen.h"
#include "MessageLog.h"
#include "Waiting.h"

#include <cstring>
#include <string>

using namespace tmtest;

namespace {

constexpr uint32 kInvoked = 'txti';
constexpr uint32 kModified = 'txtm';
constexpr uint32 kDefault = 'dflt';

struct FieldWindow {
	BWindow* window;
	BTextControl* control;
	BButton* button;

	FieldWindow(MessageLog& log, const char* text)
	{
		window = new BWindow(BRect(100, 100, 499, 199), "Field", B_TITLED_WINDOW, B_NOT_ZOOMABLE);
		control = new BTextControl(BRect(10, 10, 380, 30), "path", "Path:", text,
			new BMessage(kInvoked));
		control->SetModificationMessage(new BMessage(kModified));
		control->SetTarget(log.Looper());
		button = new BButton(BRect(300, 50, 380, 74), "open", "Open", new BMessage(kDefault));
		button->SetTarget(log.Looper());
		button->MakeDefault(true);
		window->AddChild(control);
		window->AddChild(button);
		window->Show();
		EXPECT_TRUE(headless::wait_for([] { return window_named("Field").active; }));
		EXPECT_TRUE(headless::wait_until_idle());
	}

	std::string Text() const
	{
		return locked(window, [&] { return std::string(control->Text()); });
	}

	std::pair<int32, int32> Selection() const
	{
		return locked(window, [&] {
			int32 start, end;
			control->GetSelection(&start, &end);
			return std::make_pair(start, end);
		});
	}

	// The screen point of the boundary before byte offset, on the text's line.
	BPoint At(int32 offset) const
	{
		return locked(window, [&] {
			BRect bounds = control->Bounds();
			float x = control->Divider() + 4 + control->StringWidth(control->Text(), offset);
			return control->ConvertToScreen(BPoint(x, (bounds.top + bounds.bottom) / 2));
		});
	}
};

}  // namespace

TEST(TextControl, EditsUtf8ByWholeCharactersAndExtendsTheSelectionWithShift)
{
	HeadlessScreen screen;
	MessageLog log;
	FieldWindow w(log, "");
	headless::click(w.At(0));
	ASSERT_TRUE(headless::wait_until_idle());
	BRect field = locked(w.window, [&] {
		BRect bounds = w.control->Bounds();
		bounds.left = w.control->Divider();
		return w.control->ConvertToScreen(bounds);
	});
	// Focused: the inner ring of the field turns the navigation colour.
	EXPECT_PRED2(same_rgb, headless::pixel((int32)field.left + 1, (int32)center(field).y),
		keyboard_navigation_color());

	headless::type_text("Grüße/日本");
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(w.Text(), "Grüße/日本");
	EXPECT_EQ(log.Count(kModified), 8u) << "one change message per character typed";

	struct Step {
		const char* bytes;
		uint32 modifiers;
		const char* text;
		int32 selStart;
		int32 selEnd;
	} steps[] = {
		{"\x08", 0, "Grüße/日", 11, 11},  // Backspace takes the three bytes of 本
		{"\x01", 0, "Grüße/日", 0, 0},  // Home
		{"\x1d", 0, "Grüße/日", 1, 1},  // Right
		{"\x1d", 0, "Grüße/日", 2, 2},
		{"\x1d", 0, "Grüße/日", 4, 4},  // over both bytes of ü
		{"\x7f", 0, "Grüe/日", 4, 4},  // Delete takes ß
		{"\x1c", B_SHIFT_KEY, "Grüe/日", 2, 4},  // Shift-Left selects ü
		{"u", 0, "Grue/日", 3, 3},  // typing replaces the selection
		{"\x04", B_SHIFT_KEY, "Grue/日", 3, 8},  // Shift-End
		{"\x08", 0, "Gru", 3, 3},  // Backspace erases the selection
		{"\x01", B_SHIFT_KEY, "Gru", 0, 3},  // Shift-Home
		{"\x1d", 0, "Gru", 3, 3},  // Right collapses to the selection's end
		{"\x1c", 0, "Gru", 2, 2},
	};
	for (const Step& step : steps) {
		headless::key(step.bytes, 0, step.modifiers);
		ASSERT_TRUE(headless::wait_until_idle());
		SCOPED_TRACE(std::string("after key ") + std::to_string((uint8)step.bytes[0]));
		EXPECT_EQ(w.Text(), step.text);
		EXPECT_EQ(w.Selection(), std::make_pair(step.selStart, step.selEnd));
	}
	EXPECT_EQ(log.Count(kInvoked), 0u);
}

TEST(TextControl, EnterInvokesTheControlNotTheDefaultButton)
{
	HeadlessScreen screen;
	MessageLog log;
	FieldWindow w(log, "/boot/home");
	headless::click(w.At(3));
	ASSERT_TRUE(headless::wait_until_idle());
	headless::type_text("/config");
	headless::key("\n", 0);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(w.Text(), "/bo/configot/home");
	ASSERT_EQ(log.Count(kInvoked), 1u);
	EXPECT_EQ(log.Count(kDefault), 0u);
	BMessage invoked = log.Messages(kInvoked).front();
	void* source = NULL;
	EXPECT_EQ(invoked.FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, (void*)w.control);

	// Without the focus in the field, Enter goes to the default button.
	locked(w.window, [&] { w.control->MakeFocus(false); });
	headless::key("\n", 0);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(log.Count(kInvoked), 1u);
	EXPECT_EQ(log.Count(kDefault), 1u);
}

TEST(TextControl, PointerPlacesTheCaretDragsSelectAndDoubleClickSelectsAWord)
{
	HeadlessScreen screen;
	MessageLog log;
	FieldWindow w(log, "/boot/home/config");
	const int32 length = 17;

	headless::drag(w.At(0), w.At(length) + BPoint(30, 0));
	EXPECT_EQ(w.Selection(), std::make_pair(0, length));
	headless::drag(w.At(length), w.At(6));
	EXPECT_EQ(w.Selection(), std::make_pair(6, length));

	headless::click(w.At(10));
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(w.Selection(), std::make_pair(10, 10));

	// A double click takes the word between slashes.
	headless::click(w.At(8), 1, 2);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(w.Selection(), std::make_pair(6, 10));
	headless::type_text("user");
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(w.Text(), "/boot/user/config");
}

TEST(TextControl, CommandXCAndVCutCopyAndPasteThroughTheClipboard)
{
	HeadlessScreen screen;
	MessageLog log;
	FieldWindow w(log, "/boot/home");
	auto clip = [] {
		std::string text = "(none)";
		if (be_clipboard->Lock()) {
			const void* data = nullptr;
			ssize_t length = 0;
			if (be_clipboard->Data()->FindData("text/plain", B_MIME_TYPE, &data, &length) == B_OK)
				text.assign((const char*)data, length);
			be_clipboard->Unlock();
		}
		return text;
	};
	// An empty text makes a clip without text.
	auto set_clip = [](const char* text) {
		ASSERT_TRUE(be_clipboard->Lock());
		be_clipboard->Clear();
		if (text[0] != '\0')
			be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, text, (ssize_t)strlen(text));
		be_clipboard->Commit();
		be_clipboard->Unlock();
	};
	set_clip("untouched");
	locked(w.window, [&] { w.control->MakeFocus(true); });

	struct Step {
		int32 selStart, selEnd;  // selected before the key
		const char* key;
		const char* setClip;  // what the clipboard holds before, null to leave it
		const char* text;  // after the key
		const char* clip;
		std::pair<int32, int32> selection;
		size_t changes;  // modification messages sent
	} steps[] = {
		// Copying or cutting nothing leaves the clipboard alone.
		{3, 3, "c", nullptr, "/boot/home", "untouched", {3, 3}, 0},
		{3, 3, "x", nullptr, "/boot/home", "untouched", {3, 3}, 0},
		{1, 5, "c", nullptr, "/boot/home", "boot", {1, 5}, 0},
		{10, 10, "v", nullptr, "/boot/homeboot", "boot", {14, 14}, 1},
		{6, 10, "x", nullptr, "/boot/boot", "home", {6, 6}, 1},
		{0, 10, "V", nullptr, "home", "home", {4, 4}, 1},
		// Pasted on one line: a final line break dropped, others and tabs as spaces.
		{4, 4, "v", "/a\r\nb\tc\n", "home/a b c", "/a\r\nb\tc\n", {10, 10}, 1},
		// A clip without text pastes nothing.
		{0, 4, "v", "", "home/a b c", "(none)", {0, 4}, 0},
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(std::string("Alt+") + step.key + " over " + std::to_string(step.selStart)
			+ ".." + std::to_string(step.selEnd));
		if (step.setClip != nullptr)
			set_clip(step.setClip);
		locked(w.window, [&] { w.control->Select(step.selStart, step.selEnd); });
		log.Clear();
		headless::key(step.key, 0, B_COMMAND_KEY);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(w.Text(), step.text);
		EXPECT_EQ(clip(), step.clip);
		EXPECT_EQ(w.Selection(), step.selection);
		EXPECT_TRUE(eventually([&] { return log.Count(kModified) == step.changes; }));
	}
}
