#pragma once
// Shows every Be window as an X window of its own on the user's desktop, its Be decorations
// drawn around its content and the window's shape (XShape) cut to them, with no frame of the
// window manager's. Where a window manager runs it stacks, moves (_NET_WM_MOVERESIZE),
// activates and minimises the windows, and the Be windows follow it; where none runs this host
// moves nothing itself and the desktop's window list, a small window of its own, keeps the
// minimised ones. The X screen is the Be screen, the work area the part windows are kept in
// reach of. A drag's outline is a window above all the others; drags cross to other programs
// both ways (X11Dnd). When the display goes away the application is asked to quit.
#include "Connection.h"
#include "Host.h"
#include "X11Dnd.h"
#include "XImageBuffer.h"

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <vector>

namespace BPrivate::x11 {

class X11WindowsHost : public Host {
public:
	// Null when no display opens, or it cannot show true colour.
	static std::unique_ptr<X11WindowsHost> Open();
	~X11WindowsHost() override;

	// The X screen's size, the Be screen's.
	int32 ScreenWidth() const { return fScreenWidth; }
	int32 ScreenHeight() const { return fScreenHeight; }

	// What the windows share: the window that leads them (and speaks for drags), the atoms,
	// whether a window manager runs.
	void Prepare() override;
	int FileDescriptor() const override;
	void ReadEvents(std::vector<InputEvent>* events) override;
	bool HasQueuedEvents() override;
	void Present(const BRegion&) override {}
	void WaitUntilPresented() override;
	// The active window to the front, as a pager asks.
	void Raise() override;
	void DragStarted(const BMessage& message) override;

	bool ShowsWindows() const override { return true; }
	bool KeepsMinimized() const override;
	void SetWindows(const std::vector<HostedWindow>& windows) override;
	PixelBuffer* WindowPixels(int32 id) override;
	void PresentWindow(int32 id, const BRegion& changed) override;
	void ShowDragOutline(BRect outline) override;
	bool BeginMoveResize(int32 id, uint32 edges) override;

private:
	struct Toplevel {
		explicit Toplevel(Connection& connection)
			: image(connection)
		{}
		Window window = 0;
		HostedWindow shown;  // as the X window was last set up
		XImageBuffer image;  // the frame's size
		PixelBuffer pixels;  // the image's
		bool mapped = false;  // as the X server last said
		bool iconic = false;  // as the window manager last said
		bool destroyed = false;  // by another client
		// Minimised with no window manager to keep it: the window list's until one takes it.
		bool listKeeps = false;
		// Geometries asked for whose configure notices are still to come: those are no news.
		std::vector<XRectangle> asked;
	};

	X11WindowsHost(std::unique_ptr<Connection> connection, int32 width, int32 height);
	void InternAtoms();
	bool WindowManagerRuns();
	// A window manager started or ended since the last look.
	void WindowManagerChanged();
	void TakeInMinimized();
	// Takes the keyboard, is one of the program's group, and starts as an icon or not.
	void SetWMHints(Display* display, Window window, bool iconic);
	void ReadWorkArea(std::vector<InputEvent>* events);

	void Create(Toplevel* toplevel, const HostedWindow& window);
	void Update(Toplevel* toplevel, const HostedWindow& window);
	void Destroy(Toplevel* toplevel);
	void SetShape(const Toplevel& toplevel, const HostedWindow& window);
	void SetHints(const Toplevel& toplevel, const HostedWindow& window);
	void SetRole(const Toplevel& toplevel, const HostedWindow& window);
	void MoveResize(Toplevel* toplevel, BRect frame);
	void MakeImage(Toplevel* toplevel);
	void AskActive(Window window, long source);
	void SendMoveResize(Window window, long direction);
	void PutImage(Toplevel* toplevel, int32 x, int32 y, int32 width, int32 height);

	Toplevel* ByWindow(Window window);
	void Translate(const XEvent& event, std::vector<InputEvent>* events);
	void Configured(Toplevel* toplevel, const XConfigureEvent& event,
		std::vector<InputEvent>* events);
	void StateChanged(Toplevel* toplevel, std::vector<InputEvent>* events);
	// Reports the release of buttons the X server says are up (state) but were held here.
	void ReleaseLost(unsigned int state, std::vector<InputEvent>* events);
	// Whether the display is still there; once not, says so on standard error, once.
	bool Showing();

	std::unique_ptr<Connection> fConnection;
	Display* fDisplay;
	Window fRoot;
	int32 fScreenWidth;
	int32 fScreenHeight;
	Window fLeader = 0;  // unmapped, at the root's origin
	GC fGC = 0;
	bool fWindowManager = false;
	Window fWindowManagerCheck = 0;  // the window a running window manager names
	bool fMoveResize = false;  // the window manager moves and resizes on request
	Window fMoveResizeAsked = 0;  // handed to the window manager, no press or release seen since
	struct Atoms {
		Atom deleteWindow, protocols, motifHints, windowType, typeNormal, typeUtility, typeDialog,
			state, stateModal, activeWindow, moveResize, workArea, currentDesktop, wmState,
			clientLeader, supported, supportingCheck;
	} fAtoms{};

	std::map<int32, std::unique_ptr<Toplevel>> fToplevels;
	int32 fActive = 0;  // the window last set up as active
	int32 fFocused = 0;  // the window that has the keyboard, as the X server last said
	bool fFocusMoved = false;  // since the last ReadEvents
	Window fOutline = 0;  // a drag's outline, made when the first one shows

	uint32 fButtons = 0;
	BPoint fPointer;  // root coordinates
	BPoint fPressed;  // where the last press was
	Time fLastTime = CurrentTime;  // of the last input, for requests that need one
	std::vector<InputEvent> fPending;  // made here rather than read, for the next ReadEvents
	bool fPresented = false;  // images put since the last wait
	bool fCloseDue = false;
	std::unique_ptr<X11Dnd> fDnd;
};

}  // namespace BPrivate::x11
