#include "X11Host.h"

#include <InterfaceDefs.h>

#include "ScreenScale.h"
#include "WindowProperties.h"
#include "XInput.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace BPrivate::x11 {

namespace {

Bool IsEventOfType(Display*, XEvent* event, XPointer type)
{
	return event->type == *reinterpret_cast<int*>(type);
}

// A screen smaller than this is not offered to a window manager's resizing.
constexpr int32 kMinWidth = 320;
constexpr int32 kMinHeight = 240;
constexpr int32 kMaxWindowSide = 32767;

}  // namespace

std::unique_ptr<X11Host> X11Host::Open(int32 width, int32 height)
{
	std::unique_ptr<Connection> connection = XImageBuffer::OpenDisplay();
	if (!connection)
		return nullptr;
	Display* display = connection->XDisplay();
	// The resources are the ones the display had when the connection was made, read without
	// asking the server.
	int32 scale = choose_scale(getenv("BE_SCALE"), XResourceManagerString(display));
	// An X window is at most 32767 pixels each way.
	while (scale > 1 && std::max(width, height) * scale > kMaxWindowSide)
		scale--;
	return std::unique_ptr<X11Host>(new X11Host(std::move(connection), width, height, scale));
}

X11Host::X11Host(std::unique_ptr<Connection> connection, int32 width, int32 height, int32 scale)
	: fConnection(std::move(connection)),
	  fDisplay(fConnection->XDisplay()),
	  fWidth(width),
	  fHeight(height),
	  fScale(scale),
	  fImage(*fConnection)
{}

void X11Host::Prepare()
{
	bool made = fConnection->Use([this](Display* display) {
		int screen = DefaultScreen(display);
		fWindow = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, fWidth * fScale,
			fHeight * fScale, 0, BlackPixel(display, screen), BlackPixel(display, screen));
		fConnection->AddOwnWindow(fWindow);
		set_window_title(display, fWindow, "Be screen");
		set_owner_properties(display, fWindow);
		SetSizeHints(display);
		fDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
		XSetWMProtocols(display, fWindow, &fDeleteWindow, 1);
		// The structure's changes tell of the window's destruction by another client.
		XSelectInput(display, fWindow,
			ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask
				| PointerMotionMask | StructureNotifyMask);
		// Held keys repeat as presses only, as a Be keyboard does.
		XkbSetDetectableAutoRepeat(display, True, nullptr);
		// The display's own GC, freed with it: one of the host's would outlive a lost
		// connection, which cannot free it.
		fGC = DefaultGC(display, screen);
		XMapWindow(display, fWindow);
		XFlush(display);
	});
	if (!made)
		return;
	fDnd = std::make_unique<X11Dnd>(*fConnection, fWindow);
	fDnd->Prepare();
	CreateImage();
}

void X11Host::SetSizeHints(Display* display)
{
	// Any size in whole blocks of the scale, maximised too; the screen follows.
	XSizeHints* hints = XAllocSizeHints();
	hints->flags = PMinSize | PResizeInc | PBaseSize;
	hints->min_width = std::min(fWidth, kMinWidth) * fScale;
	hints->min_height = std::min(fHeight, kMinHeight) * fScale;
	hints->width_inc = hints->height_inc = fScale;
	hints->base_width = hints->base_height = 0;
	XSetWMNormalHints(display, fWindow, hints);
	XFree(hints);
}

X11Host::~X11Host()
{
	fImage.Destroy();
	if (fWindow != 0 && !fWindowDestroyed)
		fConnection->Use([this](Display* display) { XDestroyWindow(display, fWindow); });
}

void X11Host::Resize(int32 width, int32 height)
{
	if (width == fWidth && height == fHeight)
		return;
	fImage.Destroy();
	fWidth = width;
	fHeight = height;
	CreateImage();
}

void X11Host::CreateImage()
{
	if (!fImage.Create(fWidth * fScale, fHeight * fScale))
		return;
	fCompletionType = fImage.CompletionType();
	if (fScale == 1) {
		fFrame.Attach(fImage.Bits(), fWidth, fHeight, fImage.Stride());
	} else {
		fImagePixels.Attach(fImage.Bits(), fImage.Width(), fImage.Height(), fImage.Stride());
		fFrame.Resize(fWidth, fHeight);
	}
}

void X11Host::Raise()
{
	XRaiseWindow(fDisplay, fWindow);
	// A window manager decides itself what is in front; it is asked as a pager would.
	XEvent event{};
	event.xclient.type = ClientMessage;
	event.xclient.window = fWindow;
	event.xclient.message_type = XInternAtom(fDisplay, "_NET_ACTIVE_WINDOW", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = 2;
	event.xclient.data.l[1] = CurrentTime;
	XSendEvent(fDisplay, DefaultRootWindow(fDisplay), False,
		SubstructureRedirectMask | SubstructureNotifyMask, &event);
	XFlush(fDisplay);
}

void X11Host::DragStarted(const BMessage& message)
{
	// One that comes after the release (read here before the server heard of it) ends here.
	if (fDnd != nullptr && fButtons != 0)
		fDnd->DragStarted(message);
}

int X11Host::FileDescriptor() const
{
	return fConnection->Lost() || fWindowDestroyed ? -1 : ConnectionNumber(fDisplay);
}

bool X11Host::Showing()
{
	if (!fConnection->Lost() && !fWindowDestroyed)
		return true;
	if (!fGoneSaid) {
		fGoneSaid = true;
		fCloseDue = true;
		if (fWindowDestroyed) {
			fprintf(stderr, "%s: the Be screen's window was destroyed; quitting\n",
				program_invocation_short_name);
		} else {
			fConnection->SayLoss();
		}
	}
	return false;
}

bool X11Host::HasQueuedEvents()
{
	if (!Showing())
		return fCloseDue;
	return fConnection->EventsQueued() || !Showing();
}

void X11Host::ReadEvents(std::vector<InputEvent>* events)
{
	while (Showing()) {
		XEvent event;
		if (!fConnection->TakeEvent(&event))
			break;
		if (event.type == fCompletionType)
			fPresenting = false;
		else
			Translate(event, events);
	}
	ReportRoom(events);
	if (std::exchange(fCloseDue, false)) {
		InputEvent close;
		close.kind = InputEvent::CLOSE_SCREEN;
		events->push_back(close);
	}
}

void X11Host::WaitUntilPresented()
{
	// Other events stay queued for the next ReadEvents.
	while (fPresenting && Showing()) {
		XEvent event;
		bool done = false;
		fConnection->Use([&](Display* display) {
			done = XCheckIfEvent(display, &event, IsEventOfType,
				reinterpret_cast<XPointer>(&fCompletionType));
		});
		if (done || !Showing())
			break;
		pollfd ready = {ConnectionNumber(fDisplay), POLLIN, 0};
		poll(&ready, 1, -1);
	}
	fPresenting = false;
}

void X11Host::ReportRoom(std::vector<InputEvent>* events)
{
	if (fRoomWidth > 0) {
		InputEvent resized;
		resized.kind = InputEvent::SCREEN_RESIZED;
		resized.width = fRoomWidth;
		resized.height = fRoomHeight;
		events->push_back(resized);
	}
	fRoomWidth = fRoomHeight = 0;
}

void X11Host::Translate(const XEvent& event, std::vector<InputEvent>* events)
{
	// Of the sizes a drag of the window's edge goes through, only the last before other
	// events matters; those then meet the screen at that size.
	if (event.type != ConfigureNotify)
		ReportRoom(events);
	size_t before = events->size();
	if (fDnd != nullptr && fDnd->Handle(event, events)) {
		// A drop's point is the window's; the screen's pixels are blocks of the scale.
		for (size_t i = before; i < events->size(); i++) {
			BPoint& where = (*events)[i].where;
			where = BPoint(screen_coordinate(int32(where.x), fScale),
				screen_coordinate(int32(where.y), fScale));
		}
		return;
	}
	InputEvent input;
	switch (event.type) {
		case Expose:
			if (event.xexpose.count == 0) {
				input.kind = InputEvent::EXPOSED;
				events->push_back(input);
			}
			return;
		case MotionNotify:
			input.kind = InputEvent::POINTER_MOVED;
			input.where = BPoint(screen_coordinate(event.xmotion.x, fScale),
				screen_coordinate(event.xmotion.y, fScale));
			input.modifiers = be_modifiers(event.xmotion.state);
			input.buttons = fButtons;
			if (fButtons != 0 && fDnd != nullptr) {
				bool inside = event.xmotion.x >= 0 && event.xmotion.y >= 0
					&& event.xmotion.x < fWidth * fScale && event.xmotion.y < fHeight * fScale;
				fDnd->PointerMoved(event.xmotion.x_root, event.xmotion.y_root, inside,
					event.xmotion.time);
			}
			break;
		case ButtonPress:
		case ButtonRelease: {
			uint32 button = be_button(event.xbutton.button);
			if (button == 0)
				return;
			if (event.type == ButtonPress)
				fButtons |= button;
			else
				fButtons &= ~button;
			input.kind = InputEvent::BUTTONS_CHANGED;
			input.where = BPoint(screen_coordinate(event.xbutton.x, fScale),
				screen_coordinate(event.xbutton.y, fScale));
			input.modifiers = be_modifiers(event.xbutton.state);
			input.buttons = fButtons;
			if (fButtons == 0 && fDnd != nullptr)
				fDnd->Released(event.xbutton.time);
			break;
		}
		case KeyPress:
		case KeyRelease: translate_key(*fConnection, event.xkey, events); return;
		case ConfigureNotify:
			// A part of a block left over at the right or bottom stays black.
			if (event.xconfigure.window == fWindow) {
				fRoomWidth = std::max(event.xconfigure.width / fScale, 1);
				fRoomHeight = std::max(event.xconfigure.height / fScale, 1);
			}
			return;
		case DestroyNotify:
			if (event.xdestroywindow.window == fWindow)
				fWindowDestroyed = true;
			return;
		case ClientMessage:
			if ((Atom)event.xclient.data.l[0] == fDeleteWindow) {
				input.kind = InputEvent::CLOSE_SCREEN;
				events->push_back(input);
			}
			return;
		default: return;
	}
	input.when = system_time();
	events->push_back(input);
}

void X11Host::Present(const BRegion& changed)
{
	// Without an image (no memory for one) nothing is shown.
	if (!fImage.Valid() || !Showing())
		return;
	// The screen was composited into the image itself (Frame()). Each part is put once the
	// next is known, so that only the last put asks to hear when the server is done.
	auto put = [this](const clipping_rect& r, bool last) {
		if (fScale > 1)
			scale_pixels(fFrame, r, fScale, &fImagePixels);
		int32 x = r.left * fScale, y = r.top * fScale;
		int32 width = (r.right - r.left + 1) * fScale, height = (r.bottom - r.top + 1) * fScale;
		fPresenting = fImage.Put(fWindow, fGC, x, y, width, height, last) || fPresenting;
	};
	clipping_rect held = {};
	bool holding = false;
	for (int32 i = 0; i < changed.CountRects(); i++) {
		clipping_rect r = changed.RectAtInt(i);
		r.left = max_c<int32>(r.left, 0);
		r.top = max_c<int32>(r.top, 0);
		r.right = min_c<int32>(r.right, fWidth - 1);
		r.bottom = min_c<int32>(r.bottom, fHeight - 1);
		if (r.right < r.left || r.bottom < r.top)
			continue;
		if (holding)
			put(held, false);
		held = r;
		holding = true;
	}
	if (holding)
		put(held, true);
	fConnection->Use([](Display* display) { XFlush(display); });
}

}  // namespace BPrivate::x11
