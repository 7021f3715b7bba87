#include "Connection.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace BPrivate::x11 {

namespace {

// Xlib's handlers are the process's; these look after the hosts' displays and leave any
// other display to the handlers that were there before.
std::mutex sOpenLock;
std::vector<Connection*> sOpen;
XErrorHandler sPreviousError = nullptr;
XIOErrorHandler sPreviousIOError = nullptr;
std::once_flag sHandlersOnce;

// A lost display cannot be closed without talking to it; it stays allocated, and reachable,
// until the process ends.
void KeepLost(Display* display)
{
	static auto* lost = new std::vector<Display*>;
	std::lock_guard<std::mutex> lock(sOpenLock);
	lost->push_back(display);
}

Connection* Find(Display* display)
{
	std::lock_guard<std::mutex> lock(sOpenLock);
	auto it = std::find_if(sOpen.begin(), sOpen.end(),
		[display](Connection* each) { return each->XDisplay() == display; });
	return it != sOpen.end() ? *it : nullptr;
}

#ifndef HAVE_XSETIOERROREXITHANDLER
thread_local std::jmp_buf* tEscape = nullptr;
#endif

}  // namespace

#ifndef HAVE_XSETIOERROREXITHANDLER
IOErrorEscape::IOErrorEscape(std::jmp_buf* jump)
	: previous(tEscape)
{
	tEscape = jump;
}

IOErrorEscape::~IOErrorEscape()
{
	tEscape = previous;
}
#endif

struct ConnectionHandlers {
	static int OnError(Display* display, XErrorEvent* error)
	{
		Connection* connection = Find(display);
		if (connection != nullptr && connection->Ignores(*error))
			return 0;
		return sPreviousError != nullptr ? sPreviousError(display, error) : 0;
	}

	// Xlib's own handler would say the connection broke on a line of its own; the host says so
	// once, in its own words.
	static int OnIOError(Display* display)
	{
		if (Find(display) == nullptr)
			return sPreviousIOError != nullptr ? sPreviousIOError(display) : 0;
#ifndef HAVE_XSETIOERROREXITHANDLER
		if (tEscape != nullptr)
			std::longjmp(*tEscape, 1);
		// Outside a call the host made: nothing to return to but Xlib's exit.
		return sPreviousIOError != nullptr ? sPreviousIOError(display) : 0;
#else
		return 0;
#endif
	}

#ifdef HAVE_XSETIOERROREXITHANDLER
	// Returning, rather than exiting, leaves the failed call to return too.
	static void OnIOErrorExit(Display*, void* data)
	{
		static_cast<Connection*>(data)->fLost = true;
	}
#endif
};

std::unique_ptr<Connection> Connection::Open()
{
	if (getenv("DISPLAY") == nullptr)
		return nullptr;
	std::call_once(sHandlersOnce, [] {
		sPreviousError = XSetErrorHandler(ConnectionHandlers::OnError);
		sPreviousIOError = XSetIOErrorHandler(ConnectionHandlers::OnIOError);
	});
	Display* display = XOpenDisplay(nullptr);
	if (display == nullptr)
		return nullptr;
	return std::unique_ptr<Connection>(new Connection(display));
}

Connection::Connection(Display* display)
	: fDisplay(display),
	  fName(DisplayString(display))
{
#ifdef HAVE_XSETIOERROREXITHANDLER
	XSetIOErrorExitHandler(display, ConnectionHandlers::OnIOErrorExit, this);
#endif
	std::lock_guard<std::mutex> lock(sOpenLock);
	sOpen.push_back(this);
}

Connection::~Connection()
{
	// Closing talks to the server, so it too may find the connection lost.
	bool wasLost = fLost;
	if (!wasLost)
		Use([](Display* display) { XCloseDisplay(display); });
	{
		std::lock_guard<std::mutex> lock(sOpenLock);
		sOpen.erase(std::find(sOpen.begin(), sOpen.end(), this));
	}
	if (wasLost)
		KeepLost(fDisplay);
}

bool Connection::TakeEvent(XEvent* event)
{
	// Only what has come is taken: a call that waits for the server would not come back from
	// a connection that breaks meanwhile.
	bool taken = false;
	Use([&](Display* display) {
		if (XPending(display) > 0 && !fLost) {
			XNextEvent(display, event);
			taken = true;
		}
	});
	return taken;
}

bool Connection::Ignores(const XErrorEvent& error) const
{
	if (fIgnoreErrors)
		return true;
	if (fOwnWindows.count(error.resourceid) != 0) {
		return error.error_code == BadWindow || error.error_code == BadDrawable
			|| error.error_code == BadMatch;
	}
	return fPeerWindows.count(error.resourceid) != 0
		&& (error.error_code == BadWindow || error.error_code == BadDrawable);
}

bool Connection::EventsQueued()
{
	int queued = 0;
	Use([&](Display* display) { queued = XEventsQueued(display, QueuedAlready); });
	return queued > 0;
}

bool Connection::SayLoss()
{
	if (!fLost || fLossSaid)
		return false;
	fLossSaid = true;
	fprintf(stderr, "%s: the X display %s went away; quitting\n", program_invocation_short_name,
		fName.c_str());
	return true;
}

}  // namespace BPrivate::x11
