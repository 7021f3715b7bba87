#include "X11WindowsHost.h"

#include "WindowProperties.h"
#include "XInput.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace BPrivate::x11 {

namespace {

constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask
	| ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask
	| StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
constexpr int32 kMaxWindowSide = 32767;
// Configure notices a window manager may still owe for geometries asked for; older asks it
// passed over are forgotten.
constexpr size_t kMaxAsked = 16;

// _NET_WM_MOVERESIZE's directions.
constexpr long kMoveResizeMove = 8;
constexpr long kMoveResizeCancel = 11;

long MoveResizeDirection(uint32 edges)
{
	bool left = edges & EDGE_LEFT, right = edges & EDGE_RIGHT;
	bool top = edges & EDGE_TOP, bottom = edges & EDGE_BOTTOM;
	if (top)
		return left ? 0 : right ? 2 : 1;
	if (bottom)
		return left ? 6 : right ? 4 : 5;
	if (right)
		return 3;
	if (left)
		return 7;
	return kMoveResizeMove;
}

XRectangle Rectangle(BRect frame)
{
	return XRectangle{(short)frame.left, (short)frame.top,
		(unsigned short)(frame.IntegerWidth() + 1), (unsigned short)(frame.IntegerHeight() + 1)};
}

bool Same(const XRectangle& a, const XRectangle& b)
{
	return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

int32 Side(float length)
{
	return std::clamp<int32>((int32)length + 1, 1, kMaxWindowSide);
}

}  // namespace

std::unique_ptr<X11WindowsHost> X11WindowsHost::Open()
{
	std::unique_ptr<Connection> connection = XImageBuffer::OpenDisplay();
	if (!connection)
		return nullptr;
	Display* display = connection->XDisplay();
	int screen = DefaultScreen(display);
	int32 width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
	return std::unique_ptr<X11WindowsHost>(
		new X11WindowsHost(std::move(connection), width, height));
}

X11WindowsHost::X11WindowsHost(std::unique_ptr<Connection> connection, int32 width, int32 height)
	: fConnection(std::move(connection)),
	  fDisplay(fConnection->XDisplay()),
	  fRoot(DefaultRootWindow(fDisplay)),
	  fScreenWidth(width),
	  fScreenHeight(height)
{}

X11WindowsHost::~X11WindowsHost()
{
	for (auto& [id, toplevel] : fToplevels)
		Destroy(toplevel.get());
	fDnd.reset();
	fConnection->Use([this](Display* display) {
		if (fOutline != 0)
			XDestroyWindow(display, fOutline);
		if (fLeader != 0)
			XDestroyWindow(display, fLeader);
		XFlush(display);
	});
}

void X11WindowsHost::InternAtoms()
{
	const char* names[] = {"WM_DELETE_WINDOW", "WM_PROTOCOLS", "_MOTIF_WM_HINTS",
		"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_UTILITY",
		"_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE", "_NET_WM_STATE_MODAL", "_NET_ACTIVE_WINDOW",
		"_NET_WM_MOVERESIZE", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "WM_STATE",
		"WM_CLIENT_LEADER", "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK"};
	Atom atoms[std::size(names)];
	fConnection->Use([&](Display* display) {
		XInternAtoms(display, const_cast<char**>(names), (int)std::size(names), False, atoms);
	});
	fAtoms = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7],
		atoms[8], atoms[9], atoms[10], atoms[11], atoms[12], atoms[13], atoms[14], atoms[15],
		atoms[16]};
}

namespace {

// A property of 32-bit items, as longs; empty when it is not there or not of that type.
std::vector<long> ReadLongs(Connection& connection, Window window, Atom property, Atom type)
{
	std::vector<long> items;
	connection.Use([&](Display* display) {
		Atom actual = None;
		int format = 0;
		unsigned long count = 0, after = 0;
		unsigned char* data = nullptr;
		if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format,
				&count, &after, &data)
				== Success
			&& actual == type && format == 32 && data != nullptr) {
			const long* values = reinterpret_cast<const long*>(data);
			items.assign(values, values + count);
		}
		if (data != nullptr)
			XFree(data);
	});
	return items;
}

}  // namespace

bool X11WindowsHost::KeepsMinimized() const
{
	// Not while a window minimised before it came is not its icon yet: the window list keeps
	// that one reachable.
	return fWindowManager
		&& std::none_of(fToplevels.begin(), fToplevels.end(),
			[](const auto& entry) { return entry.second->listKeeps; });
}

bool X11WindowsHost::WindowManagerRuns()
{
	// The window a window manager names on the root names itself too, while it runs; one that
	// is starting may name it before it is set up, which its changes then say.
	std::vector<long> check = ReadLongs(*fConnection, fRoot, fAtoms.supportingCheck, XA_WINDOW);
	if (check.empty()) {
		fWindowManagerCheck = 0;
		return false;
	}
	Window named = (Window)check[0];
	if (named != fWindowManagerCheck) {
		fWindowManagerCheck = named;
		fConnection->AddPeerWindow(named);
		fConnection->Use([&](Display* display) {
			XSelectInput(display, named, StructureNotifyMask | PropertyChangeMask);
		});
	}
	std::vector<long> self = ReadLongs(*fConnection, named, fAtoms.supportingCheck, XA_WINDOW);
	if (self.empty() || self[0] != check[0])
		return false;
	std::vector<long> supported = ReadLongs(*fConnection, fRoot, fAtoms.supported, XA_ATOM);
	fMoveResize = std::find(supported.begin(), supported.end(), (long)fAtoms.moveResize)
		!= supported.end();
	return true;
}

void X11WindowsHost::Prepare()
{
	InternAtoms();
	bool made = fConnection->Use([this](Display* display) {
		int screen = DefaultScreen(display);
		// Leads the program's windows as one group, and speaks for them in drags.
		fLeader = XCreateSimpleWindow(display, fRoot, 0, 0, 1, 1, 0, 0, 0);
		set_owner_properties(display, fLeader);
		XSelectInput(display, fRoot, PropertyChangeMask | StructureNotifyMask);
		// Held keys repeat as presses only, as a Be keyboard does.
		XkbSetDetectableAutoRepeat(display, True, nullptr);
		fGC = DefaultGC(display, screen);
	});
	if (!made)
		return;
	fConnection->AddOwnWindow(fLeader);
	fWindowManager = WindowManagerRuns();
	fDnd = std::make_unique<X11Dnd>(*fConnection, fLeader);
	fDnd->Prepare();
	ReadWorkArea(&fPending);
}

void X11WindowsHost::SetWMHints(Display* display, Window window, bool iconic)
{
	XWMHints* hints = XAllocWMHints();
	hints->flags = InputHint | StateHint | WindowGroupHint;
	hints->input = True;
	hints->initial_state = iconic ? IconicState : NormalState;
	hints->window_group = fLeader;
	XSetWMHints(display, window, hints);
	XFree(hints);
}

void X11WindowsHost::WindowManagerChanged()
{
	fWindowManager = WindowManagerRuns();
	TakeInMinimized();
}

void X11WindowsHost::TakeInMinimized()
{
	// The minimised windows were the window list's, unmapped: the window manager that keeps
	// them from now on takes them in as icons. Asked again at each change of the root's while
	// one is not taken in yet: a window manager still starting up passes over a map.
	if (!fWindowManager)
		return;
	fConnection->Use([&](Display* display) {
		for (auto& [id, toplevel] : fToplevels) {
			if (!toplevel->listKeeps || toplevel->mapped)
				continue;
			SetWMHints(display, toplevel->window, true);
			XMapWindow(display, toplevel->window);
		}
		XFlush(display);
	});
}

void X11WindowsHost::ReadWorkArea(std::vector<InputEvent>* events)
{
	std::vector<long> areas = ReadLongs(*fConnection, fRoot, fAtoms.workArea, XA_CARDINAL);
	std::vector<long> current = ReadLongs(*fConnection, fRoot, fAtoms.currentDesktop, XA_CARDINAL);
	size_t desktop = current.empty() ? 0 : (size_t)current[0];
	if (areas.size() < 4 * (desktop + 1))
		desktop = 0;
	InputEvent area;
	area.kind = InputEvent::WORK_AREA;
	if (areas.size() >= 4) {
		area.where = BPoint(areas[4 * desktop], areas[4 * desktop + 1]);
		area.width = (int32)areas[4 * desktop + 2];
		area.height = (int32)areas[4 * desktop + 3];
	}
	// Without one published, the whole screen.
	if (area.width <= 0 || area.height <= 0) {
		area.where = BPoint(0, 0);
		area.width = fScreenWidth;
		area.height = fScreenHeight;
	}
	events->push_back(area);
}

X11WindowsHost::Toplevel* X11WindowsHost::ByWindow(Window window)
{
	for (auto& [id, toplevel] : fToplevels) {
		if (toplevel->window == window)
			return toplevel.get();
	}
	return nullptr;
}

void X11WindowsHost::SetWindows(const std::vector<HostedWindow>& windows)
{
	if (!Showing())
		return;
	// Those no longer shown go; the others are made or brought up to date, all of them before
	// any is mapped, so that each names the window it belongs to from the start.
	for (auto it = fToplevels.begin(); it != fToplevels.end();) {
		bool kept = std::any_of(windows.begin(), windows.end(),
			[&](const HostedWindow& window) { return window.id == it->first; });
		if (kept && !it->second->destroyed) {
			++it;
			continue;
		}
		Destroy(it->second.get());
		it = fToplevels.erase(it);
	}
	std::vector<Toplevel*> made;
	for (const HostedWindow& window : windows) {
		std::unique_ptr<Toplevel>& toplevel = fToplevels[window.id];
		if (toplevel == nullptr) {
			toplevel = std::make_unique<Toplevel>(*fConnection);
			Create(toplevel.get(), window);
			made.push_back(toplevel.get());
		} else {
			Update(toplevel.get(), window);
		}
	}
	fConnection->Use([&](Display* display) {
		for (const HostedWindow& window : windows) {
			Toplevel& toplevel = *fToplevels[window.id];
			auto owner = fToplevels.find(window.transientFor);
			if (owner != fToplevels.end() && window.transientFor != 0)
				XSetTransientForHint(display, toplevel.window, owner->second->window);
			else
				XDeleteProperty(display, toplevel.window, XA_WM_TRANSIENT_FOR);
		}
		for (Toplevel* toplevel : made) {
			// A window manager takes a minimised one in as an icon (its hints say so).
			if (!toplevel->shown.minimized || fWindowManager) {
				XMapWindow(display, toplevel->window);
				toplevel->mapped = !fWindowManager;
			}
		}
		// Where no window manager stacks them, the desktop's order holds.
		if (!fWindowManager) {
			std::vector<Window> order;
			for (const HostedWindow& window : windows)
				order.push_back(fToplevels[window.id]->window);
			if (fOutline != 0)
				order.insert(order.begin(), fOutline);
			XRestackWindows(display, order.data(), (int)order.size());
		}
	});

	int32 active = 0;
	for (const HostedWindow& window : windows) {
		if (window.active)
			active = window.id;
	}
	if (active != fActive) {
		fActive = active;
		if (active != 0 && active != fFocused)
			AskActive(fToplevels[active]->window, 1);
	}
	fConnection->Use([](Display* display) { XFlush(display); });
}

void X11WindowsHost::Create(Toplevel* toplevel, const HostedWindow& window)
{
	fConnection->Use([&](Display* display) {
		XSetWindowAttributes attributes{};
		// The window list is the platform's own, where no window manager is.
		attributes.override_redirect = window.role == HostedWindow::WINDOW_LIST;
		attributes.background_pixmap = None;
		attributes.bit_gravity = NorthWestGravity;
		attributes.event_mask = kEventMask;
		toplevel->window = XCreateWindow(display, fRoot, (int)window.frame.left,
			(int)window.frame.top, Side(window.frame.Width()), Side(window.frame.Height()), 0,
			CopyFromParent, InputOutput, CopyFromParent,
			CWOverrideRedirect | CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
		Window xwindow = toplevel->window;
		fConnection->AddOwnWindow(xwindow);
		set_owner_properties(display, xwindow);
		set_window_title(display, xwindow, window.title.c_str());
		XSetWMProtocols(display, xwindow, &fAtoms.deleteWindow, 1);
		XChangeProperty(display, xwindow, fAtoms.clientLeader, XA_WINDOW, 32, PropModeReplace,
			reinterpret_cast<unsigned char*>(&fLeader), 1);
		SetWMHints(display, xwindow, window.minimized);
		// The decorations are the Be decorator's, drawn in the window: none of the window
		// manager's around them.
		long motif[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
		XChangeProperty(display, xwindow, fAtoms.motifHints, fAtoms.motifHints, 32, PropModeReplace,
			reinterpret_cast<unsigned char*>(motif), 5);
	});
	toplevel->shown = window;
	toplevel->listKeeps = window.minimized && !fWindowManager;
	SetRole(*toplevel, window);
	SetHints(*toplevel, window);
	SetShape(*toplevel, window);
	MakeImage(toplevel);
	if (fDnd != nullptr)
		fDnd->AddWindow(toplevel->window);
}

void X11WindowsHost::Update(Toplevel* toplevel, const HostedWindow& window)
{
	const HostedWindow was = toplevel->shown;
	toplevel->shown = window;
	if (window.title != was.title) {
		fConnection->Use([&](Display* display) {
			set_window_title(display, toplevel->window, window.title.c_str());
		});
	}
	if (window.role != was.role)
		SetRole(*toplevel, window);
	if (window.frame != was.frame)
		MoveResize(toplevel, window.frame);
	if (toplevel->image.Valid()
		&& (toplevel->image.Width() != Side(window.frame.Width())
			|| toplevel->image.Height() != Side(window.frame.Height())))
		MakeImage(toplevel);
	if (window.shape != was.shape)
		SetShape(*toplevel, window);
	if (window.resizable != was.resizable || window.minWidth != was.minWidth
		|| window.maxWidth != was.maxWidth || window.minHeight != was.minHeight
		|| window.maxHeight != was.maxHeight || window.frame != was.frame)
		SetHints(*toplevel, window);
	if (window.minimized && !was.minimized) {
		fConnection->Use([&](Display* display) {
			if (fWindowManager)
				XIconifyWindow(display, toplevel->window, DefaultScreen(display));
			else
				XUnmapWindow(display, toplevel->window);
		});
		toplevel->mapped = false;
		toplevel->listKeeps = !fWindowManager;
	} else if (!window.minimized && (was.minimized || toplevel->iconic)) {
		fConnection->Use([&](Display* display) { XMapWindow(display, toplevel->window); });
		toplevel->mapped = !fWindowManager;
		toplevel->listKeeps = false;
		// A window manager shows it again, but gives it the keyboard only when asked.
		if (window.active && fWindowManager)
			AskActive(toplevel->window, 1);
	}
}

void X11WindowsHost::Destroy(Toplevel* toplevel)
{
	if (fDnd != nullptr)
		fDnd->RemoveWindow(toplevel->window);
	toplevel->image.Destroy();
	if (!toplevel->destroyed) {
		fConnection->Use([&](Display* display) { XDestroyWindow(display, toplevel->window); });
	}
	if (fFocused == toplevel->shown.id)
		fFocused = 0;
	if (fActive == toplevel->shown.id)
		fActive = 0;
}

void X11WindowsHost::SetRole(const Toplevel& toplevel, const HostedWindow& window)
{
	Atom type = window.role == HostedWindow::FLOATING ? fAtoms.typeUtility
		: window.role == HostedWindow::MODAL          ? fAtoms.typeDialog
													  : fAtoms.typeNormal;
	fConnection->Use([&](Display* display) {
		XChangeProperty(display, toplevel.window, fAtoms.windowType, XA_ATOM, 32, PropModeReplace,
			reinterpret_cast<unsigned char*>(&type), 1);
		if (window.role == HostedWindow::MODAL) {
			XChangeProperty(display, toplevel.window, fAtoms.state, XA_ATOM, 32, PropModeReplace,
				reinterpret_cast<unsigned char*>(&fAtoms.stateModal), 1);
		} else {
			XDeleteProperty(display, toplevel.window, fAtoms.state);
		}
	});
}

void X11WindowsHost::SetHints(const Toplevel& toplevel, const HostedWindow& window)
{
	XSizeHints* hints = XAllocSizeHints();
	// Where the program puts it, the content's corner where the frame's is: no frame moves it.
	hints->flags = PPosition | USPosition | PWinGravity | PMinSize | PMaxSize;
	hints->x = (int)window.frame.left;
	hints->y = (int)window.frame.top;
	hints->win_gravity = StaticGravity;
	if (window.resizable) {
		hints->min_width = Side(window.minWidth);
		hints->min_height = Side(window.minHeight);
		hints->max_width = Side(window.maxWidth);
		hints->max_height = Side(window.maxHeight);
	} else {
		hints->min_width = hints->max_width = Side(window.frame.Width());
		hints->min_height = hints->max_height = Side(window.frame.Height());
	}
	fConnection->Use([&](Display* display) { XSetWMNormalHints(display, toplevel.window, hints); });
	XFree(hints);
}

void X11WindowsHost::SetShape(const Toplevel& toplevel, const HostedWindow& window)
{
	std::vector<XRectangle> rects;
	for (int32 i = 0; i < window.shape.CountRects(); i++)
		rects.push_back(Rectangle(window.shape.RectAt(i)));
	fConnection->Use([&](Display* display) {
		int event, error;
		if (!XShapeQueryExtension(display, &event, &error))
			return;
		XShapeCombineRectangles(display, toplevel.window, ShapeBounding, 0, 0, rects.data(),
			(int)rects.size(), ShapeSet, Unsorted);
	});
}

void X11WindowsHost::MoveResize(Toplevel* toplevel, BRect frame)
{
	XRectangle asked = Rectangle(frame);
	fConnection->Use([&](Display* display) {
		XMoveResizeWindow(display, toplevel->window, asked.x, asked.y, asked.width, asked.height);
	});
	toplevel->asked.push_back(asked);
	if (toplevel->asked.size() > kMaxAsked)
		toplevel->asked.erase(toplevel->asked.begin());
}

void X11WindowsHost::MakeImage(Toplevel* toplevel)
{
	const BRect& frame = toplevel->shown.frame;
	if (!toplevel->image.Create(Side(frame.Width()), Side(frame.Height()))) {
		toplevel->pixels.Attach(nullptr, 0, 0, 0);
		return;
	}
	toplevel->pixels.Attach(toplevel->image.Bits(), toplevel->image.Width(),
		toplevel->image.Height(), toplevel->image.Stride());
}

PixelBuffer* X11WindowsHost::WindowPixels(int32 id)
{
	auto it = fToplevels.find(id);
	if (it == fToplevels.end() || !it->second->image.Valid())
		return nullptr;
	return &it->second->pixels;
}

void X11WindowsHost::PutImage(Toplevel* toplevel, int32 x, int32 y, int32 width, int32 height)
{
	XImageBuffer& image = toplevel->image;
	if (!image.Valid() || toplevel->destroyed)
		return;
	x = std::max<int32>(x, 0);
	y = std::max<int32>(y, 0);
	width = std::min(width, image.Width() - x);
	height = std::min(height, image.Height() - y);
	if (width <= 0 || height <= 0)
		return;
	image.Put(toplevel->window, fGC, x, y, width, height, false);
	fPresented = true;
}

void X11WindowsHost::PresentWindow(int32 id, const BRegion& changed)
{
	auto it = fToplevels.find(id);
	if (it == fToplevels.end() || !Showing())
		return;
	for (int32 i = 0; i < changed.CountRects(); i++) {
		clipping_rect r = changed.RectAtInt(i);
		PutImage(it->second.get(), r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
	}
	fConnection->Use([](Display* display) { XFlush(display); });
}

void X11WindowsHost::WaitUntilPresented()
{
	// The images' pixels may change once the X server has read them, which it has once a
	// round trip returns.
	if (std::exchange(fPresented, false))
		fConnection->Use([](Display* display) { XSync(display, False); });
}

void X11WindowsHost::ShowDragOutline(BRect outline)
{
	fConnection->Use([&](Display* display) {
		if (!outline.IsValid()) {
			if (fOutline != 0)
				XUnmapWindow(display, fOutline);
			XFlush(display);
			return;
		}
		if (fOutline == 0) {
			XSetWindowAttributes attributes{};
			attributes.override_redirect = True;
			attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
			attributes.save_under = True;
			fOutline = XCreateWindow(display, fRoot, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
				CopyFromParent, CWOverrideRedirect | CWBackPixel | CWSaveUnder, &attributes);
			fConnection->AddOwnWindow(fOutline);
			if (fDnd != nullptr)
				fDnd->AddWindow(fOutline);
			// The pointer goes through it, to the windows under it.
			XShapeCombineRectangles(display, fOutline, ShapeInput, 0, 0, nullptr, 0, ShapeSet,
				Unsorted);
		}
		// A frame one pixel wide.
		unsigned short width = (unsigned short)Side(outline.Width());
		unsigned short height = (unsigned short)Side(outline.Height());
		XRectangle ring[4] = {{0, 0, width, 1}, {0, (short)(height - 1), width, 1},
			{0, 0, 1, height}, {(short)(width - 1), 0, 1, height}};
		XMoveResizeWindow(display, fOutline, (int)outline.left, (int)outline.top, width, height);
		XShapeCombineRectangles(display, fOutline, ShapeBounding, 0, 0, ring, 4, ShapeSet,
			Unsorted);
		XMapRaised(display, fOutline);
		XFlush(display);
	});
}

void X11WindowsHost::SendMoveResize(Window window, long direction)
{
	XEvent event{};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = fAtoms.moveResize;
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)fPressed.x;
	event.xclient.data.l[1] = (long)fPressed.y;
	event.xclient.data.l[2] = direction;
	event.xclient.data.l[3] = Button1;
	event.xclient.data.l[4] = 1;  // asked by the application
	fConnection->Use([&](Display* display) {
		// The window manager takes the pointer from here.
		XUngrabPointer(display, CurrentTime);
		XSendEvent(display, fRoot, False, SubstructureRedirectMask | SubstructureNotifyMask,
			&event);
		XFlush(display);
	});
}

bool X11WindowsHost::BeginMoveResize(int32 id, uint32 edges)
{
	auto it = fToplevels.find(id);
	// A press already let go (a quick click, read with its release) is no drag: a window
	// manager handed it would take the pointer with no button down and keep it, moving the
	// window, until the next click.
	if (!fWindowManager || !fMoveResize || it == fToplevels.end() || fButtons == 0)
		return false;
	SendMoveResize(it->second->window, MoveResizeDirection(edges));
	fMoveResizeAsked = it->second->window;
	// The release goes to the window manager, which does not say when it comes: the button is
	// up as far as the windows are concerned.
	fButtons = 0;
	InputEvent released;
	released.kind = InputEvent::BUTTONS_CHANGED;
	released.where = fPointer;
	released.when = system_time();
	fPending.push_back(released);
	return true;
}

void X11WindowsHost::AskActive(Window window, long source)
{
	fConnection->Use([&](Display* display) {
		if (!fWindowManager) {
			XRaiseWindow(display, window);
			XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
			return;
		}
		XEvent event{};
		event.xclient.type = ClientMessage;
		event.xclient.window = window;
		event.xclient.message_type = fAtoms.activeWindow;
		event.xclient.format = 32;
		event.xclient.data.l[0] = source;
		event.xclient.data.l[1] = (long)fLastTime;
		XSendEvent(display, fRoot, False, SubstructureRedirectMask | SubstructureNotifyMask,
			&event);
		XFlush(display);
	});
}

void X11WindowsHost::Raise()
{
	auto it = fToplevels.find(fActive);
	if (it == fToplevels.end())
		it = std::find_if(fToplevels.begin(), fToplevels.end(), [](const auto& entry) {
			return entry.second->shown.role != HostedWindow::WINDOW_LIST;
		});
	// Asked for as a pager asks: the user started the program again to see it.
	if (it != fToplevels.end())
		AskActive(it->second->window, 2);
}

void X11WindowsHost::DragStarted(const BMessage& message)
{
	if (fDnd != nullptr && fButtons != 0)
		fDnd->DragStarted(message);
}

int X11WindowsHost::FileDescriptor() const
{
	return fConnection->Lost() ? -1 : ConnectionNumber(fDisplay);
}

bool X11WindowsHost::Showing()
{
	if (!fConnection->Lost())
		return true;
	if (fConnection->SayLoss())
		fCloseDue = true;
	return false;
}

bool X11WindowsHost::HasQueuedEvents()
{
	if (!fPending.empty())
		return true;
	if (!Showing())
		return fCloseDue;
	return fConnection->EventsQueued() || !Showing();
}

void X11WindowsHost::ReadEvents(std::vector<InputEvent>* events)
{
	events->insert(events->end(), fPending.begin(), fPending.end());
	fPending.clear();
	while (Showing()) {
		XEvent event;
		if (!fConnection->TakeEvent(&event))
			break;
		Translate(event, events);
	}
	// Of the focus moves read, only where it ended matters; even where it ended where it
	// was, since the desktop may have activated a window the focus never reached.
	if (std::exchange(fFocusMoved, false)) {
		InputEvent focused;
		focused.kind = InputEvent::WINDOW_FOCUSED;
		focused.window = fFocused;
		events->push_back(focused);
	}
	if (std::exchange(fCloseDue, false)) {
		InputEvent close;
		close.kind = InputEvent::CLOSE_SCREEN;
		events->push_back(close);
	}
}

void X11WindowsHost::Configured(Toplevel* toplevel, const XConfigureEvent& event,
	std::vector<InputEvent>* events)
{
	// Where it is on the root: a window manager's own notice says so, as does a real one with
	// none running; a real one from inside a window manager's frame is asked after.
	int x = event.x, y = event.y;
	Window child;
	if (!event.send_event && fWindowManager && !fConnection->Use([&](Display* display) {
			XTranslateCoordinates(display, toplevel->window, fRoot, 0, 0, &x, &y, &child);
		}))
		return;
	XRectangle now = {(short)x, (short)y, (unsigned short)event.width,
		(unsigned short)event.height};
	// The answer to a geometry asked for is no news, and the asks before it are done with.
	auto asked = std::find_if(toplevel->asked.begin(), toplevel->asked.end(),
		[&](const XRectangle& rect) { return Same(rect, now); });
	if (asked != toplevel->asked.end()) {
		toplevel->asked.erase(toplevel->asked.begin(), asked + 1);
		return;
	}
	BRect frame(x, y, x + event.width - 1, y + event.height - 1);
	if (frame == toplevel->shown.frame)
		return;
	// What the desktop answers with asks for nothing more.
	toplevel->shown.frame = frame;
	InputEvent configured;
	configured.kind = InputEvent::WINDOW_CONFIGURED;
	configured.window = toplevel->shown.id;
	configured.where = frame.LeftTop();
	configured.width = event.width;
	configured.height = event.height;
	configured.when = system_time();
	events->push_back(configured);
}

void X11WindowsHost::StateChanged(Toplevel* toplevel, std::vector<InputEvent>* events)
{
	std::vector<long> state = ReadLongs(*fConnection, toplevel->window, fAtoms.wmState,
		fAtoms.wmState);
	bool iconic = !state.empty() && state[0] == IconicState;
	if (iconic == toplevel->iconic)
		return;
	toplevel->iconic = iconic;
	if (iconic)
		toplevel->listKeeps = false;
	// Minimised or brought back by the window manager (a taskbar): the window hears of it.
	if (iconic != toplevel->shown.minimized && (iconic || state[0] == NormalState)) {
		InputEvent minimized;
		minimized.kind = InputEvent::WINDOW_MINIMIZED;
		minimized.window = toplevel->shown.id;
		minimized.minimized = iconic;
		minimized.when = system_time();
		events->push_back(minimized);
	}
}

void X11WindowsHost::ReleaseLost(unsigned int state, std::vector<InputEvent>* events)
{
	// A window unmapped while a button was held in it (minimised by that very press) hears
	// no release; the next event says the button is up.
	uint32 held = be_buttons(state);
	if ((fButtons & ~held) == 0)
		return;
	fButtons &= held;
	InputEvent released;
	released.kind = InputEvent::BUTTONS_CHANGED;
	released.where = fPointer;
	released.buttons = fButtons;
	released.when = system_time();
	events->push_back(released);
}

void X11WindowsHost::Translate(const XEvent& event, std::vector<InputEvent>* events)
{
	if (fDnd != nullptr && fDnd->Handle(event, events))
		return;
	Window window = event.xany.window;
	if (window == fRoot) {
		if (event.type == PropertyNotify)
			TakeInMinimized();
		if (event.type == PropertyNotify && event.xproperty.atom == fAtoms.workArea) {
			ReadWorkArea(events);
		} else if (event.type == PropertyNotify
			&& (event.xproperty.atom == fAtoms.supportingCheck
				|| event.xproperty.atom == fAtoms.supported)) {
			WindowManagerChanged();
		} else if (event.type == ConfigureNotify) {
			fScreenWidth = event.xconfigure.width;
			fScreenHeight = event.xconfigure.height;
			InputEvent resized;
			resized.kind = InputEvent::SCREEN_RESIZED;
			resized.width = fScreenWidth;
			resized.height = fScreenHeight;
			events->push_back(resized);
		}
		return;
	}
	if (window == fWindowManagerCheck && window != 0) {
		if (event.type == DestroyNotify)
			fWindowManagerCheck = 0;
		if (event.type == DestroyNotify
			|| (event.type == PropertyNotify && event.xproperty.atom == fAtoms.supportingCheck))
			WindowManagerChanged();
		return;
	}
	Toplevel* toplevel = ByWindow(window);
	if (toplevel == nullptr)
		return;
	int32 id = toplevel->shown.id;
	InputEvent input;
	input.window = id;
	switch (event.type) {
		case Expose:
			PutImage(toplevel, event.xexpose.x, event.xexpose.y, event.xexpose.width,
				event.xexpose.height);
			return;
		case MotionNotify:
			fLastTime = event.xmotion.time;
			fPointer = BPoint(event.xmotion.x_root, event.xmotion.y_root);
			ReleaseLost(event.xmotion.state, events);
			input.kind = InputEvent::POINTER_MOVED;
			input.where = fPointer;
			input.modifiers = be_modifiers(event.xmotion.state);
			input.buttons = fButtons;
			if (fButtons != 0 && fDnd != nullptr)
				fDnd->PointerMoved(event.xmotion.x_root, event.xmotion.y_root, false,
					event.xmotion.time);
			break;
		case ButtonPress:
		case ButtonRelease: {
			uint32 button = be_button(event.xbutton.button);
			if (button == 0)
				return;
			fLastTime = event.xbutton.time;
			fPointer = BPoint(event.xbutton.x_root, event.xbutton.y_root);
			ReleaseLost(event.xbutton.state, events);
			if (event.type == ButtonPress)
				fButtons |= button;
			else
				fButtons &= ~button;
			// A release that came here, not to the window manager, came before it took the
			// pointer: the drag it was handed is called off, or it would start with no button
			// down.
			if (event.type == ButtonRelease && fMoveResizeAsked != 0)
				SendMoveResize(fMoveResizeAsked, kMoveResizeCancel);
			fMoveResizeAsked = 0;
			fPointer = BPoint(event.xbutton.x_root, event.xbutton.y_root);
			if (event.type == ButtonPress)
				fPressed = fPointer;
			input.kind = InputEvent::BUTTONS_CHANGED;
			input.where = fPointer;
			input.modifiers = be_modifiers(event.xbutton.state);
			input.buttons = fButtons;
			if (fButtons == 0 && fDnd != nullptr)
				fDnd->Released(event.xbutton.time);
			break;
		}
		case EnterNotify:
		case LeaveNotify:
			// Where the pointer went, for the views it left; while a button is held the
			// window pressed in keeps it anyway.
			if (event.xcrossing.mode != NotifyNormal || event.xcrossing.detail == NotifyInferior
				|| fButtons != 0)
				return;
			fPointer = BPoint(event.xcrossing.x_root, event.xcrossing.y_root);
			input.kind = InputEvent::POINTER_MOVED;
			input.where = fPointer;
			input.modifiers = be_modifiers(event.xcrossing.state);
			break;
		case KeyPress:
		case KeyRelease:
			fLastTime = event.xkey.time;
			translate_key(*fConnection, event.xkey, events);
			return;
		case ConfigureNotify: Configured(toplevel, event.xconfigure, events); return;
		case MapNotify:
			toplevel->mapped = true;
			// Mapped while minimised: brought back from outside (a window manager restoring
			// it, or mapping its icons as it ends).
			if (toplevel->shown.minimized) {
				toplevel->iconic = false;
				toplevel->listKeeps = false;
				input.kind = InputEvent::WINDOW_MINIMIZED;
				input.minimized = false;
				break;
			}
			return;
		case UnmapNotify: toplevel->mapped = false; return;
		case PropertyNotify:
			if (event.xproperty.atom == fAtoms.wmState)
				StateChanged(toplevel, events);
			return;
		case FocusIn:
			if (event.xfocus.detail != NotifyPointer) {
				fFocused = id;
				fFocusMoved = true;
			}
			return;
		case FocusOut:
			// A window manager's grab takes the keyboard only for a moment.
			if (event.xfocus.mode != NotifyGrab && event.xfocus.detail != NotifyPointer
				&& event.xfocus.detail != NotifyInferior && fFocused == id) {
				fFocused = 0;
				fFocusMoved = true;
			}
			return;
		case DestroyNotify:
			// Gone, by another client's hand: the window is asked to quit, as by its close box.
			toplevel->destroyed = true;
			input.kind = InputEvent::WINDOW_CLOSE;
			events->push_back(input);
			return;
		case ClientMessage:
			if (event.xclient.message_type == fAtoms.protocols
				&& (Atom)event.xclient.data.l[0] == fAtoms.deleteWindow) {
				input.kind = InputEvent::WINDOW_CLOSE;
				events->push_back(input);
			}
			return;
		default: return;
	}
	input.when = system_time();
	events->push_back(input);
}

}  // namespace BPrivate::x11
