// The program's headers first: Xlib's macros (None, Bool) would break them.
#include "ProgramRun.h"

#include "EditorOnX.h"

#include <cmath>

namespace tmbench {

namespace {

rgb_color rgb(uint32 color)
{
	return {uint8(color >> 16), uint8(color >> 8), uint8(color), 255};
}

}  // namespace

TMGUIPrefs editor_settings(uint32 inactiveTab)
{
	TMGUIPrefs prefs;
	prefs.SetToDefaults();
	prefs.active_tab_color = rgb(kActiveTab);
	prefs.inactive_border_color = rgb(inactiveTab);
	prefs.win_frame = kEditorFrame;
	return prefs;
}

bool open_picker(ScreenWatch& screen, Show show, benchmark::State& state, OpenPicker* picker)
{
	// The editor in front: its tab just above the frame, the Inactive Border swatch in it.
	const BRect frame = kEditorFrame;
	const BRect tabArea(frame.left, frame.top - 25, frame.right, frame.top - 6);
	BRect tab, swatch;
	if (!screen.WaitForWindow(show == Show::kWindows ? tmtest::kWindowTitle : nullptr)
		|| !screen.WaitUntil([&] {
			   return screen.Find(kActiveTab, tabArea, &tab)
				   && screen.Find(kInactiveTab, frame, &swatch);
		   })) {
		state.SkipWithError("the editor never showed");
		return false;
	}
	// Right of the title, clear of its letters.
	picker->tab = BPoint(tab.right - 3, std::round((tab.top + tab.bottom) / 2));
	picker->swatch = BPoint(std::round((swatch.left + swatch.right) / 2),
		std::round((swatch.top + swatch.bottom) / 2));
	// The picker opens at the swatch's right-top corner, 4 pixels outside its colour; its
	// ramp area starts 2 pixels inside, 127 pixels wide, red in its top rows.
	picker->ramp = BPoint(swatch.right + 4 + 2, swatch.top - 4 + 2 + 4);
	screen.MoveTo(picker->swatch);
	screen.Click();
	// The editor's tab goes inactive behind it.
	if (!screen.WaitUntil([&] { return screen.Pixel(picker->tab) == kInactiveTab; })) {
		state.SkipWithError("no picker came up");
		return false;
	}
	return true;
}

}  // namespace tmbench
