// BeDemo: windows on the Be screen, to see and try the window server and the controls.
//   Demo One: coloured pads; click them, Tab between them, type on them, drop colours.
//   Demo Two: a palette to drag colours from.
//   Demo Controls: a colour control and an alert.
// Closing Demo One, or Alt+Q, ends the program.
#include <Application.h>
#include <Window.h>

#include "ControlsWindow.h"
#include "DemoViews.h"

namespace {

class DemoOne : public BWindow {
public:
	DemoOne()
		: BWindow(BRect(60, 80, 459, 379), "Demo One", B_TITLED_WINDOW, B_QUIT_ON_WINDOW_CLOSE)
	{
		BView* back = new BView(Bounds(), "background", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		back->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(back);
		const struct {
			const char* name;
			rgb_color color;
		} pads[] = {
			{"Red", {200, 40, 40, 255}},
			{"Green", {40, 150, 60, 255}},
			{"Blue", {40, 80, 200, 255}},
			{"Sun", {255, 203, 0, 255}},
		};
		for (int32 i = 0; i < 4; i++) {
			BRect frame(20 + (i % 2) * 190, 20 + (i / 2) * 140, 20 + (i % 2) * 190 + 169,
				20 + (i / 2) * 140 + 119);
			back->AddChild(new ColorPad(frame, pads[i].name, pads[i].color));
		}
		SetSizeLimits(200, 2000, 150, 2000);
	}
};

class DemoTwo : public BWindow {
public:
	DemoTwo()
		: BWindow(BRect(560, 80, 859, 159), "Demo Two", B_TITLED_WINDOW, B_NOT_ZOOMABLE)
	{
		AddChild(new Palette(Bounds()));
	}
};

}  // namespace

int main()
{
	BApplication app("application/x-vnd.Tintmark-BeDemo");
	(new DemoOne())->Show();
	(new ControlsWindow())->Show();
	(new DemoTwo())->Show();
	app.Run();
	return 0;
}
