#pragma once
#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

struct entry_ref;

// What the program remembers: the six decoration colours, in colour-slot order
// (0 Active Tab ... 5 Frame), and the main window's frame. A plain record,
// copied whole by assignment. Alpha is carried along but means nothing here;
// colours that only SetToDefaults() has set keep the opaque alpha given below.
struct TMGUIPrefs {
	rgb_color active_tab_color = {0, 0, 0, 255};
	rgb_color active_title_color = {0, 0, 0, 255};
	rgb_color active_border_color = {0, 0, 0, 255};
	rgb_color inactive_title_color = {0, 0, 0, 255};
	rgb_color inactive_border_color = {0, 0, 0, 255};
	rgb_color frame_color = {0, 0, 0, 255};
	BRect win_frame = BRect(0, 0, -1, -1);

	// Reads the file; with withFrame also "win_frame", moved onto the main
	// screen. All or nothing: on a failure an alert tells the user and the
	// record is unchanged.
	void Load(const entry_ref* ref, bool withFrame);
	// Writes the colours (and with withFrame the frame first) as one flattened
	// message from the file's start. The file is not truncated.
	void Save(const entry_ref* ref, bool withFrame);
	// Red, green and blue of the six default colours; alpha and frame stay.
	void SetToDefaults();

	// The colour of a slot, 0 to 5, and its key in the files.
	rgb_color& ColorAt(int32 slot);
	const rgb_color& ColorAt(int32 slot) const;
	static const char* ColorKey(int32 slot);

	static constexpr int32 kColorCount = 6;
};
