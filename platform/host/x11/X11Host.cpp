#include "X11Host.h"

#include <InterfaceDefs.h>

#include "KeyMap.h"
#include "ResourceBlock.h"
#include "ScreenScale.h"
#include "WindowIcon.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace BPrivate::x11 {

namespace {

bool sShmFailed = false;

int CatchShmError(Display*, XErrorEvent*)
{
	sShmFailed = true;
	return 0;
}

Bool IsEventOfType(Display*, XEvent* event, XPointer type)
{
	return event->type == *reinterpret_cast<int*>(type);
}

uint32 BeModifiers(unsigned int state)
{
	uint32 modifiers = 0;
	if (state & ShiftMask)
		modifiers |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
	if (state & ControlMask)
		modifiers |= B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
	// Alt is the Command key, as on BeOS.
	if (state & Mod1Mask)
		modifiers |= B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
	if (state & LockMask)
		modifiers |= B_CAPS_LOCK;
	if (state & Mod2Mask)
		modifiers |= B_NUM_LOCK;
	return modifiers;
}

uint32 BeButton(unsigned int button)
{
	switch (button) {
		case Button1: return B_PRIMARY_MOUSE_BUTTON;
		case Button3: return B_SECONDARY_MOUSE_BUTTON;
		case Button2: return B_TERTIARY_MOUSE_BUTTON;
		default: return 0;
	}
}

// The byte a key without a character sends, 0 for none.
char SpecialByte(KeySym sym)
{
	switch (sym) {
		case XK_Return:
		case XK_KP_Enter: return B_ENTER;
		case XK_BackSpace: return B_BACKSPACE;
		case XK_Tab:
		case XK_ISO_Left_Tab: return B_TAB;
		case XK_Escape: return B_ESCAPE;
		case XK_Left: return B_LEFT_ARROW;
		case XK_Right: return B_RIGHT_ARROW;
		case XK_Up: return B_UP_ARROW;
		case XK_Down: return B_DOWN_ARROW;
		case XK_Home: return B_HOME;
		case XK_End: return B_END;
		case XK_Page_Up: return B_PAGE_UP;
		case XK_Page_Down: return B_PAGE_DOWN;
		case XK_Insert: return B_INSERT;
		case XK_Delete: return B_DELETE;
		default: return (sym >= XK_F1 && sym <= XK_F12) ? B_FUNCTION_KEY : 0;
	}
}

void AppendUtf8(std::string* out, uint32 code)
{
	if (code < 0x80) {
		out->push_back((char)code);
	} else if (code < 0x800) {
		out->push_back((char)(0xc0 | (code >> 6)));
		out->push_back((char)(0x80 | (code & 0x3f)));
	} else {
		out->push_back((char)(0xe0 | (code >> 12)));
		out->push_back((char)(0x80 | ((code >> 6) & 0x3f)));
		out->push_back((char)(0x80 | (code & 0x3f)));
	}
}

// A screen smaller than this is not offered to a window manager's resizing.
constexpr int32 kMinWidth = 320;
constexpr int32 kMinHeight = 240;
constexpr int32 kMaxWindowSide = 32767;

// The title as window managers read it: WM_NAME for the old ones, _NET_WM_NAME in UTF-8.
void SetTitle(Display* display, Window window, const char* title)
{
	XStoreName(display, window, title);
	XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
		XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
		reinterpret_cast<const unsigned char*>(title), (int)strlen(title));
}

// Whose window this is, for window managers and desktops: WM_CLASS, instance and class
// both the executable's name (what a desktop entry's StartupWMClass names), the program's
// own icon, the host and the process.
void SetOwnerProperties(Display* display, Window window)
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	std::string name = length > 0 ? std::string(path, length) : program_invocation_short_name;
	name.erase(0, name.rfind('/') + 1);
	XClassHint classHint = {name.data(), name.data()};
	XSetClassHint(display, window, &classHint);

	std::vector<long> icon = net_wm_icon(own_resources());
	if (!icon.empty()) {
		XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL,
			32, PropModeReplace, reinterpret_cast<unsigned char*>(icon.data()), (int)icon.size());
	}

	char host[HOST_NAME_MAX + 1] = {};
	char* hosts[] = {host};
	XTextProperty hostProperty;
	if (gethostname(host, sizeof(host) - 1) == 0
		&& XStringListToTextProperty(hosts, 1, &hostProperty) != 0) {
		XSetWMClientMachine(display, window, &hostProperty);
		XFree(hostProperty.value);
		// A process id names a process only on its own host.
		long pid = getpid();
		XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
			32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
	}
}

}  // namespace

std::unique_ptr<X11Host> X11Host::Open(int32 width, int32 height)
{
	std::unique_ptr<Connection> connection = Connection::Open();
	if (!connection)
		return nullptr;
	// Known from the connection's set-up, so a display that cannot show the screen fails here,
	// before the program goes on.
	Display* display = connection->XDisplay();
	int screen = DefaultScreen(display);
	Visual* visual = DefaultVisual(display, screen);
	if (DefaultDepth(display, screen) < 24 || visual->red_mask != 0xff0000
		|| visual->blue_mask != 0xff) {
		fprintf(stderr, "Be screen: needs a 24-bit true colour display\n");
		return nullptr;
	}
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
	  fScale(scale)
{}

void X11Host::Prepare()
{
	bool made = fConnection->Use([this](Display* display) {
		int screen = DefaultScreen(display);
		fWindow = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, fWidth * fScale,
			fHeight * fScale, 0, BlackPixel(display, screen), BlackPixel(display, screen));
		fConnection->SetOwnWindow(fWindow);
		SetTitle(display, fWindow, "Be screen");
		SetOwnerProperties(display, fWindow);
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
	DestroyImage();
	if (fWindow != 0 && !fWindowDestroyed)
		fConnection->Use([this](Display* display) { XDestroyWindow(display, fWindow); });
}

void X11Host::DestroyImage()
{
	if (fImage == nullptr)
		return;
	// What the X server holds goes with the connection when that is lost: only the memory
	// here is freed then.
	if (fUseShm) {
		fConnection->Use([this](Display* display) { XShmDetach(display, &fShm); });
		shmdt(fShm.shmaddr);
		fImage->data = nullptr;
	}
	XDestroyImage(fImage);
	fImage = nullptr;
	fUseShm = false;
}

void X11Host::Resize(int32 width, int32 height)
{
	if (width == fWidth && height == fHeight)
		return;
	DestroyImage();
	fWidth = width;
	fHeight = height;
	CreateImage();
}

void X11Host::CreateImage()
{
	int screen = DefaultScreen(fDisplay);
	Visual* visual = DefaultVisual(fDisplay, screen);
	int depth = DefaultDepth(fDisplay, screen);
	if (CreateSharedImage(visual, depth) || fConnection->Lost())
		return;
	int32 width = fWidth * fScale, height = fHeight * fScale;
	char* data = (char*)calloc((size_t)width * height, 4);
	if (data == nullptr)
		return;
	fImage = XCreateImage(fDisplay, visual, depth, ZPixmap, 0, data, width, height, 32, 0);
	if (fImage == nullptr) {
		free(data);
		return;
	}
	AttachFrame();
}

bool X11Host::CreateSharedImage(Visual* visual, int depth)
{
	bool shared = false;
	fConnection->Use([&](Display* display) { shared = XShmQueryExtension(display); });
	if (!shared)
		return false;
	fImage = XShmCreateImage(fDisplay, visual, depth, ZPixmap, nullptr, &fShm, fWidth * fScale,
		fHeight * fScale);
	if (fImage == nullptr)
		return false;
	fShm.shmid = shmget(IPC_PRIVATE, (size_t)fImage->bytes_per_line * fImage->height,
		IPC_CREAT | 0600);
	if (fShm.shmid >= 0) {
		fShm.shmaddr = fImage->data = (char*)shmat(fShm.shmid, nullptr, 0);
		fShm.readOnly = False;
		sShmFailed = false;
		XErrorHandler old = XSetErrorHandler(CatchShmError);
		int eventBase = 0;
		bool attached = fConnection->Use([&](Display* display) {
			XShmAttach(display, &fShm);
			XSync(display, False);
			eventBase = XShmGetEventBase(display);
		});
		XSetErrorHandler(old);
		// Marked for removal now; it goes once both sides have detached.
		shmctl(fShm.shmid, IPC_RMID, nullptr);
		if (attached && !sShmFailed) {
			fUseShm = true;
			fCompletionType = eventBase + ShmCompletion;
			AttachFrame();
			return true;
		}
		shmdt(fShm.shmaddr);
	}
	fImage->data = nullptr;
	XDestroyImage(fImage);
	fImage = nullptr;
	return false;
}

void X11Host::AttachFrame()
{
	// Faulted in now, in one call and outside the desktop's lock, rather than a page at a time
	// by the first composite, which holds it. Where the kernel cannot, the composite does.
	uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
	uintptr_t start = (uintptr_t)fImage->data & ~(page - 1);
	uintptr_t end = (uintptr_t)fImage->data + (size_t)fImage->bytes_per_line * fImage->height;
	madvise((void*)start, end - start, MADV_POPULATE_WRITE);
	uint32* bits = reinterpret_cast<uint32*>(fImage->data);
	int32 stride = fImage->bytes_per_line / 4;
	if (fScale == 1) {
		fFrame.Attach(bits, fWidth, fHeight, stride);
	} else {
		fImagePixels.Attach(bits, fImage->width, fImage->height, stride);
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
			fprintf(stderr, "%s: the X display %s went away; quitting\n",
				program_invocation_short_name, fConnection->Name().c_str());
		}
	}
	return false;
}

bool X11Host::HasQueuedEvents()
{
	if (!Showing())
		return fCloseDue;
	int queued = 0;
	fConnection->Use([&](Display* display) { queued = XEventsQueued(display, QueuedAlready); });
	return queued > 0 || !Showing();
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
			input.modifiers = BeModifiers(event.xmotion.state);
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
			uint32 button = BeButton(event.xbutton.button);
			if (button == 0)
				return;
			if (event.type == ButtonPress)
				fButtons |= button;
			else
				fButtons &= ~button;
			input.kind = InputEvent::BUTTONS_CHANGED;
			input.where = BPoint(screen_coordinate(event.xbutton.x, fScale),
				screen_coordinate(event.xbutton.y, fScale));
			input.modifiers = BeModifiers(event.xbutton.state);
			input.buttons = fButtons;
			if (fButtons == 0 && fDnd != nullptr)
				fDnd->Released(event.xbutton.time);
			break;
		}
		case KeyPress:
		case KeyRelease: TranslateKey(event.xkey, events); return;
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

void X11Host::TranslateKey(const XKeyEvent& event, std::vector<InputEvent>* events)
{
	XKeyEvent copy = event;
	char text[16];
	KeySym sym = NoSymbol;
	int length = 0;
	// The first look-up asks the server for the keyboard's mapping.
	if (!fConnection->Use(
			[&](Display*) { length = XLookupString(&copy, text, sizeof(text), &sym, nullptr); })) {
		return;
	}
	InputEvent input;
	input.kind = event.type == KeyPress ? InputEvent::KEY_DOWN : InputEvent::KEY_UP;
	input.when = system_time();
	input.modifiers = BeModifiers(event.state);
	input.key = be_key_for_evdev((int32)event.keycode - 8);
	if (char special = SpecialByte(sym)) {
		input.bytes.push_back(special);
	} else if (sym >= 0x20 && sym <= 0xff) {
		AppendUtf8(&input.bytes, (uint32)sym);
	} else if ((sym & 0xff000000) == 0x01000000) {
		AppendUtf8(&input.bytes, (uint32)(sym & 0x00ffffff));
	} else if (length > 0 && (uint8)text[0] >= 0x20) {
		input.bytes.assign(text, length);
	} else {
		return;
	}
	input.rawChar = (uint8)input.bytes[0];
	events->push_back(input);
}

void X11Host::Present(const BRegion& changed)
{
	// Without an image (no memory for one) nothing is shown.
	if (fImage == nullptr || !Showing())
		return;
	// The screen was composited into the image itself (Frame()). Each part is put once the
	// next is known, so that only the last put asks to hear when the server is done.
	auto put = [this](const clipping_rect& r, bool last) {
		if (fScale > 1)
			scale_pixels(fFrame, r, fScale, &fImagePixels);
		int32 x = r.left * fScale, y = r.top * fScale;
		int32 width = (r.right - r.left + 1) * fScale, height = (r.bottom - r.top + 1) * fScale;
		fConnection->Use([&](Display* display) {
			if (fUseShm) {
				XShmPutImage(display, fWindow, fGC, fImage, x, y, x, y, width, height, last);
			} else {
				XPutImage(display, fWindow, fGC, fImage, x, y, x, y, width, height);
			}
		});
		fPresenting = fUseShm;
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
