/*
 * Takes a snapshot of the screen's frame and desktop colour from the server link when constructed;
 * the getters return those stored values, so a later change needs a new object.
 */
#include <Screen.h>

#include "ServerLink.h"

const screen_id B_MAIN_SCREEN_ID = {0};

BScreen::BScreen(screen_id id)
	: fValid(false),
	  fDesktopColor(make_color(0, 0, 0))
{
	std::shared_ptr<BPrivate::ServerLink> server = BPrivate::ServerLink::Current();
	// Without a server or with another id, the object stays invalid, with an invalid frame and
	// black as its colour.
	if (server && id.id == B_MAIN_SCREEN_ID.id) {
		fValid = true;
		fFrame = server->ScreenFrame();
		fDesktopColor = server->DesktopColor();
	}
}

// The window is ignored; the main screen is used.
BScreen::BScreen(BWindow*)
	: BScreen(B_MAIN_SCREEN_ID)
{}

BScreen::~BScreen() = default;

bool BScreen::IsValid() const
{
	return fValid;
}

status_t BScreen::SetToNext()
{
	return B_ERROR;
}

BRect BScreen::Frame() const
{
	return fFrame;
}

color_space BScreen::ColorSpace() const
{
	return fValid ? B_RGB32 : B_NO_COLOR_SPACE;
}

rgb_color BScreen::DesktopColor() const
{
	return fDesktopColor;
}

screen_id BScreen::ID() const
{
	return B_MAIN_SCREEN_ID;
}
