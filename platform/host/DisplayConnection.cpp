// Connects an application to a screen: the in-memory one when a test asked for it or
// BE_HOST=headless is set, else the X display $DISPLAY names, where each window is an X window
// of its own; or, with BE_SCREEN=WxH (1 for the 1024 x 768 default; BE_SCREEN_SIZE=WxH, its
// older spelling), the whole Be screen in one X window. The size is also the in-memory one's.
#include <DisplayLink.h>

#include <ThreadFailure.h>

#include "ScreenServer.h"
#include "Typeface.h"
#include "headless/HeadlessHost.h"
#include "headless/HeadlessWindowsHost.h"
#include "x11/X11Clipboard.h"
#include "x11/X11Host.h"
#include "x11/X11WindowsHost.h"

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
// is looked up when something first uses it. Only Connect and Disconnect touch the thread, and
// an exit() that comes before Disconnect waits for it rather than ending the process from
// std::thread's destructor.
struct FontLookup {
	std::thread thread;
	void Join()
	{
		if (thread.joinable())
			thread.join();
	}
	~FontLookup() { Join(); }
};
FontLookup sFontLookup;

// Wider or higher than any display, and small enough that a screen's pixels can be counted.
constexpr int32 kMaxScreenSide = 16384;

void StartFontLookup()
{
	try {
		sFontLookup.thread = std::thread([] {
			for (const FontSpec& font : {kBoldFont, kPlainFont}) {
				Typeface face = Typeface::For(font);
				face.Metrics();
				face.StringWidth("a");
			}
		});
	} catch (const std::system_error& error) {
		exit_without_thread("the window server", error.code().value());
	}
	pthread_setname_np(sFontLookup.thread.native_handle(), "font_lookup");
}

// The size the variable names: WxH, or 1 for the default one. A value that is neither is
// named on standard error and passed over.
void ScreenSize(const char* variable, int32* width, int32* height)
{
	const char* size = getenv(variable);
	if (size == nullptr || size[0] == '\0' || strcmp(size, "1") == 0)
		return;
	int w, h, end = 0;
	if (sscanf(size, "%dx%d%n", &w, &h, &end) == 2 && size[end] == '\0' && w > 0 && h > 0
		&& w <= kMaxScreenSide && h <= kMaxScreenSide) {
		*width = w;
		*height = h;
		return;
	}
	fprintf(stderr, "%s: %s=%s is not WxH (up to %d each way) or 1; passed over\n",
		program_invocation_short_name, variable, size, int(kMaxScreenSide));
}

const char* ScreenVariable()
{
	return getenv("BE_SCREEN") != nullptr ? "BE_SCREEN" : "BE_SCREEN_SIZE";
}

// BE_SCREEN when set, else its older spelling.
void ScreenSize(int32* width, int32* height)
{
	ScreenSize(ScreenVariable(), width, height);
}

// Whether the user asked for the Be screen rather than windows of their own.
bool ScreenAsked()
{
	const char* value = getenv(ScreenVariable());
	return value != nullptr && value[0] != '\0';
}

// The host for the X display, or null when it does not open.
std::unique_ptr<Host> OpenX11(int32* width, int32* height)
{
	if (ScreenAsked())
		return x11::X11Host::Open(*width, *height);
	std::unique_ptr<x11::X11WindowsHost> host = x11::X11WindowsHost::Open();
	if (host) {
		*width = host->ScreenWidth();
		*height = host->ScreenHeight();
	}
	return host;
}

status_t Connect()
{
	if (screen_server_running())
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
		if (request.windows)
			screenHost = std::make_unique<headless::HeadlessWindowsHost>(request.windowManager);
		else
			screenHost = std::make_unique<headless::HeadlessHost>();
	} else {
		screenHost = OpenX11(&width, &height);
		if (!screenHost) {
			// The caller ends the process, which no running thread may race.
			sFontLookup.Join();
			fprintf(stderr, "%s: no display: set DISPLAY or run headless\n",
				program_invocation_short_name);
			return B_ERROR;
		}
		ClipboardLink::SetSystem(std::make_shared<x11::X11Clipboard>());
	}
	try {
		start_screen_server(std::move(screenHost), width, height);
	} catch (const std::system_error& error) {
		exit_without_thread("the window server", error.code().value());
	}
	return B_OK;
}

void Disconnect()
{
	stop_screen_server();
	ClipboardLink::SetSystem(nullptr);
	sFontLookup.Join();
}

const bool sRegistered = [] {
	set_display_hooks({Connect, Disconnect});
	return true;
}();

}  // namespace

}  // namespace BPrivate
