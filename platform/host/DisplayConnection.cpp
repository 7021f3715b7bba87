// Connects an application to a screen: the in-memory one when a test asked for it or
// BE_HOST=headless is set, else an X11 window when $DISPLAY opens. BE_SCREEN_SIZE=WxH
// changes the size of either.
#include <DisplayLink.h>

#include <ThreadFailure.h>

#include "Desktop.h"
#include "Typeface.h"
#include "headless/HeadlessHost.h"
#include "x11/X11Clipboard.h"
#include "x11/X11Host.h"

#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace BPrivate {

namespace {

// Setting up fontconfig, loading the faces and readying their hinting (set up by a face's first
// glyph) takes milliseconds. Begun before anything else of the screen, it runs beside the
// host's set-up and the program's own start-up work, so that the first window's text measures
// at once: the bold face first, for its tab, then the plain one, for its views. The fixed face
// is looked up when something first uses it. Only Connect and Disconnect touch the thread.
std::thread sFontLookup;

void StartFontLookup()
{
	try {
		sFontLookup = std::thread([] {
			for (const FontSpec& font : {kBoldFont, kPlainFont}) {
				Typeface face = Typeface::For(font);
				face.Metrics();
				face.StringWidth("a");
			}
		});
	} catch (const std::system_error& error) {
		exit_without_thread("the window server", error.code().value());
	}
	pthread_setname_np(sFontLookup.native_handle(), "font_lookup");
}

void EndFontLookup()
{
	if (sFontLookup.joinable())
		sFontLookup.join();
}

void ScreenSize(int32* width, int32* height)
{
	const char* size = getenv("BE_SCREEN_SIZE");
	int w, h;
	if (size != nullptr && sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
		*width = w;
		*height = h;
	}
}

status_t Connect()
{
	if (Desktop::Current())
		return B_OK;
	headless::screen_request request = headless::current_request();
	const char* host = getenv("BE_HOST");
	bool headless = request.requested || (host != nullptr && strcmp(host, "headless") == 0);
	int32 width = request.width, height = request.height;
	if (!request.requested)
		ScreenSize(&width, &height);

	if (headless && request.noScreen)
		return B_OK;

	StartFontLookup();
	std::unique_ptr<Host> screenHost;
	if (headless) {
		screenHost = std::make_unique<headless::HeadlessHost>();
	} else {
		screenHost = x11::X11Host::Open(width, height);
		if (!screenHost) {
			// The caller ends the process, which no running thread may race.
			EndFontLookup();
			fprintf(stderr, "%s: no display: set DISPLAY or run headless\n",
				program_invocation_short_name);
			return B_ERROR;
		}
		ClipboardLink::SetSystem(std::make_shared<x11::X11Clipboard>());
	}
	auto desktop = std::make_shared<Desktop>(std::move(screenHost), width, height);
	try {
		desktop->Start();
	} catch (const std::system_error& error) {
		exit_without_thread("the window server", error.code().value());
	}
	Desktop::SetCurrent(desktop);
	return B_OK;
}

void Disconnect()
{
	std::shared_ptr<Desktop> desktop = Desktop::Current();
	Desktop::SetCurrent(nullptr);
	if (desktop)
		desktop->Stop();
	ClipboardLink::SetSystem(nullptr);
	EndFontLookup();
}

const bool sRegistered = [] {
	set_display_hooks({Connect, Disconnect});
	return true;
}();

}  // namespace

}  // namespace BPrivate
