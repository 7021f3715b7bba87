/*
 * Moves the six colours and the window frame between the record and a flattened BMessage in a
 * file. A single table ties each slot to its record member, its key in the file and its default,
 * and loading, saving and resetting all loop over it, so they agree on which colour is which.
 * Loading gathers every value in locals and assigns only once all are found. Alerts go through
 * be_app, so the application object must exist before a file is loaded or saved.
 */
#include "TMGUIPrefs.h"

#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Screen.h>

#include <cstring>

#include "TMGUIApp.h"

namespace {

struct ColorSlot {
	rgb_color TMGUIPrefs::*field;
	const char* key;
	uint8 standard[3];  // red, green, blue
};

// A row's position is its slot number, so the order must stay as it is. An extra row fails to
// compile, but a missing one would not: it would be filled with a null member pointer and a null
// key.
const ColorSlot kSlots[TMGUIPrefs::kColorCount] = {
	{&TMGUIPrefs::active_tab_color, "ActiveTabColor", {255, 203, 0}},
	{&TMGUIPrefs::active_title_color, "ActiveTitleColor", {0, 0, 0}},
	{&TMGUIPrefs::active_border_color, "ActiveBorderColor", {216, 216, 216}},
	{&TMGUIPrefs::inactive_title_color, "InactiveTitleColor", {128, 128, 128}},
	{&TMGUIPrefs::inactive_border_color, "InactiveBorderColor", {235, 235, 235}},
	{&TMGUIPrefs::frame_color, "FrameColor", {152, 152, 152}},
};

const char kFrameKey[] = "win_frame";

void show_error(const char* text)
{
	// The cast is unchecked: be_app must point to a TMGUIApp.
	static_cast<TMGUIApp*>(be_app)->ErrorAlert(text);
}

// A stored frame is used only when it lies wholly on the main screen; otherwise
// the window opens centred there.
BRect frame_on_screen(BRect stored)
{
	BScreen screen(B_MAIN_SCREEN_ID);
	if (!screen.IsValid())
		return BRect(0, 0, 250, 210);
	BRect s = screen.Frame();
	// On a 1024 x 768 screen the frame is (0, 0, 1023, 767), so left is (1023 - 250) / 2 = 386.5
	// and top is (767 - 210) / 2 = 278.5.
	float left = (s.right - s.left - 250) * 0.5f;
	float top = (s.bottom - s.top - 210) * 0.5f;
	BRect centred(left, top, left + 250, top + 210);
	if (stored.IsValid() && s.Contains(stored))
		return stored;
	return centred;
}

}  // namespace

rgb_color& TMGUIPrefs::ColorAt(int32 slot)
{
	return this->*kSlots[slot].field;
}

const rgb_color& TMGUIPrefs::ColorAt(int32 slot) const
{
	return this->*kSlots[slot].field;
}

const char* TMGUIPrefs::ColorKey(int32 slot)
{
	return kSlots[slot].key;
}

void TMGUIPrefs::Load(const entry_ref* ref, bool withFrame)
{
	BFile file;
	file.SetTo(ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK) {
		show_error("Can't read file.");
		return;
	}
	BMessage message;
	if (message.Unflatten(&file) != B_OK) {
		show_error("Invalid settings file.");
		return;
	}

	bool failed = false;
	// Filled in place of the record's own colours, so that a field missing further on leaves the
	// record untouched.
	rgb_color colors[kColorCount];
	for (int32 slot = 0; slot < kColorCount; slot++) {
		const void* data;
		ssize_t size;
		// A field shorter than a colour counts as missing: it is never read past its end.
		if (message.FindData(kSlots[slot].key, B_RGB_COLOR_TYPE, 0, &data, &size) != B_OK
			|| size < (ssize_t)sizeof(rgb_color)) {
			failed = true;
			continue;
		}
		memcpy(&colors[slot], data, sizeof(rgb_color));
	}
	BRect frame;
	if (withFrame && message.FindRect(kFrameKey, &frame) != B_OK)
		failed = true;
	// Checked once after all fields, so a file lacking several of them raises a single alert.
	if (failed) {
		show_error("Invalid settings file.");
		return;
	}

	for (int32 slot = 0; slot < kColorCount; slot++)
		ColorAt(slot) = colors[slot];
	if (withFrame)
		win_frame = frame_on_screen(frame);
}

void TMGUIPrefs::Save(const entry_ref* ref, bool withFrame)
{
	// Not truncated: a longer old file keeps its tail, which reading ignores.
	BFile file(ref, B_READ_WRITE | B_CREATE_FILE);
	if (file.InitCheck() != B_OK)
		return;
	BMessage message(0);
	if (withFrame)
		message.AddRect(kFrameKey, win_frame);
	for (int32 slot = 0; slot < kColorCount; slot++) {
		message.AddData(kSlots[slot].key, B_RGB_COLOR_TYPE, &ColorAt(slot), sizeof(rgb_color), true,
			1);
	}
	if (message.Flatten(&file) != B_OK)
		show_error("Can't write settings file.");
}

void TMGUIPrefs::SetToDefaults()
{
	for (int32 slot = 0; slot < kColorCount; slot++) {
		rgb_color& color = ColorAt(slot);
		color.red = kSlots[slot].standard[0];
		color.green = kSlots[slot].standard[1];
		color.blue = kSlots[slot].standard[2];
	}
}
