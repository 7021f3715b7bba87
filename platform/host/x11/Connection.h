#pragma once
// A connection of the host's to the X display (its screen's, its clipboard's), and its going
// away. Xlib answers a broken connection with exit() from whatever thread noticed, which would
// end the program without its windows' last word; here the loss is only noted, and from then
// on nothing calls Xlib on that display again, so that the host can go on without it until the
// application has quit.
#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <unordered_set>

#ifndef HAVE_XSETIOERROREXITHANDLER
#include <csetjmp>
#endif

namespace BPrivate::x11 {

class Connection {
public:
	// Null when no display opens.
	static std::unique_ptr<Connection> Open();
	~Connection();
	Connection(const Connection&) = delete;
	Connection& operator=(const Connection&) = delete;

	// Runs call, which uses the display, unless the connection is lost; false once it is,
	// whether before or during the call. Every Xlib call on the display goes through here.
	template <typename Call>
	bool Use(Call&& call);
	bool Lost() const { return fLost; }
	// The next event, if one has come: false when none has, or the connection is lost.
	bool TakeEvent(XEvent* event);
	// Whether events read already wait to be taken; false once the connection is lost.
	bool EventsQueued();
	// Once the connection is lost, says so on standard error, the first time only; true then.
	bool SayLoss();

	Display* XDisplay() const { return fDisplay; }
	const std::string& Name() const { return fName; }
	// Errors about these windows are ignored: another client may destroy one at any time, and
	// requests sent before its destruction was heard of fail (a focus asked for one that a
	// window manager has just unmapped, too).
	void AddOwnWindow(Window window) { fOwnWindows.insert(window); }
	void RemoveOwnWindow(Window window) { fOwnWindows.erase(window); }
	// The same for windows of other programs this connection talks to, which may go at any
	// time too; kept for the connection's life, since errors come back after the requests.
	void AddPeerWindow(Window window) { fPeerWindows.insert(window); }
	// Every error is ignored: the connection's requests are about other clients' windows and
	// properties, which may go, or be refused, at any time, and it learns how they went
	// otherwise (an answer, or none in time).
	void IgnoreErrors() { fIgnoreErrors = true; }
	bool Ignores(const XErrorEvent& error) const;

private:
	explicit Connection(Display* display);
	friend struct ConnectionHandlers;

	Display* fDisplay;
	std::string fName;
	std::unordered_set<Window> fOwnWindows;
	std::unordered_set<Window> fPeerWindows;
	bool fIgnoreErrors = false;
	bool fLost = false;
	bool fLossSaid = false;
};

#ifndef HAVE_XSETIOERROREXITHANDLER
// Without an exit handler, Xlib exits once its I/O error handler returns; so that handler
// does not return but jumps back here, out of the Xlib call (which holds nothing of ours).
struct IOErrorEscape {
	explicit IOErrorEscape(std::jmp_buf* jump);
	~IOErrorEscape();
	std::jmp_buf* previous;
};
#endif

template <typename Call>
bool Connection::Use(Call&& call)
{
	if (fLost)
		return false;
#ifndef HAVE_XSETIOERROREXITHANDLER
	std::jmp_buf jump;
	IOErrorEscape escape(&jump);
	if (setjmp(jump) != 0) {
		fLost = true;
		return false;
	}
#endif
	call(fDisplay);
	return !fLost;
}

}  // namespace BPrivate::x11
