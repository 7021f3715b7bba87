#pragma once
#include <GraphicsDefs.h>
#include <Rect.h>

struct B_EXPORT screen_id {
	int32 id;
};

B_EXPORT extern const screen_id B_MAIN_SCREEN_ID;

class BWindow;

// The screen that the window server shows. Not valid when the process has no screen.
class B_EXPORT BScreen {
public:
	explicit BScreen(screen_id id = B_MAIN_SCREEN_ID);
	explicit BScreen(BWindow* window);
	~BScreen();

	bool IsValid() const;
	status_t SetToNext();
	BRect Frame() const;  // (0, 0, 1023, 767) for 1024 x 768
	color_space ColorSpace() const;
	rgb_color DesktopColor() const;
	screen_id ID() const;

private:
	bool fValid;
	BRect fFrame;
	rgb_color fDesktopColor;
};
