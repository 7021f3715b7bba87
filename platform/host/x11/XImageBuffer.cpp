#include "XImageBuffer.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace BPrivate::x11 {

namespace {

bool sShmFailed = false;

int CatchShmError(Display*, XErrorEvent*)
{
	sShmFailed = true;
	return 0;
}

}  // namespace

std::unique_ptr<Connection> XImageBuffer::OpenDisplay()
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
	return connection;
}

bool XImageBuffer::Create(int32 width, int32 height)
{
	Destroy();
	Display* display = fConnection.XDisplay();
	int screen = DefaultScreen(display);
	Visual* visual = DefaultVisual(display, screen);
	int depth = DefaultDepth(display, screen);
	if (CreateShared(visual, depth, width, height))
		return true;
	if (fConnection.Lost())
		return false;
	char* data = (char*)calloc((size_t)width * height, 4);
	if (data == nullptr)
		return false;
	fImage = XCreateImage(display, visual, depth, ZPixmap, 0, data, width, height, 32, 0);
	if (fImage == nullptr) {
		free(data);
		return false;
	}
	Populate();
	return true;
}

bool XImageBuffer::CreateShared(Visual* visual, int depth, int32 width, int32 height)
{
	bool shared = false;
	fConnection.Use([&](Display* display) { shared = XShmQueryExtension(display); });
	if (!shared)
		return false;
	fImage = XShmCreateImage(fConnection.XDisplay(), visual, depth, ZPixmap, nullptr, &fShm, width,
		height);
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
		bool attached = fConnection.Use([&](Display* display) {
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
			Populate();
			return true;
		}
		shmdt(fShm.shmaddr);
	}
	fImage->data = nullptr;
	XDestroyImage(fImage);
	fImage = nullptr;
	return false;
}

void XImageBuffer::Populate()
{
	// Outside the desktop's lock, where the first composite would fault them in holding it.
	// Where the kernel cannot, the composite does.
	uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
	uintptr_t start = (uintptr_t)fImage->data & ~(page - 1);
	uintptr_t end = (uintptr_t)fImage->data + (size_t)fImage->bytes_per_line * fImage->height;
	madvise((void*)start, end - start, MADV_POPULATE_WRITE);
}

void XImageBuffer::Destroy()
{
	if (fImage == nullptr)
		return;
	// What the X server holds goes with the connection when that is lost: only the memory
	// here is freed then.
	if (fUseShm) {
		fConnection.Use([this](Display* display) { XShmDetach(display, &fShm); });
		shmdt(fShm.shmaddr);
		fImage->data = nullptr;
	}
	XDestroyImage(fImage);
	fImage = nullptr;
	fUseShm = false;
}

bool XImageBuffer::Put(Drawable drawable, GC gc, int32 x, int32 y, int32 width, int32 height,
	bool notify)
{
	fConnection.Use([&](Display* display) {
		if (fUseShm)
			XShmPutImage(display, drawable, gc, fImage, x, y, x, y, width, height, notify);
		else
			XPutImage(display, drawable, gc, fImage, x, y, x, y, width, height);
	});
	return fUseShm && notify;
}

}  // namespace BPrivate::x11
