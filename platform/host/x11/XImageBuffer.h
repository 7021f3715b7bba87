#pragma once
// An image in the client's memory that is put on a window: in memory shared with the X server
// where it offers that (a put then returns before the server has read it, which says so with a
// completion event), else a plain image sent with each put.
#include "Connection.h"

#include <SupportDefs.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>

namespace BPrivate::x11 {

class XImageBuffer {
public:
	// A connection to a display whose pixels are the images' (24 bits, 0x00rrggbb); null when
	// none opens, or, said on standard error, when it shows other pixels.
	static std::unique_ptr<Connection> OpenDisplay();

	explicit XImageBuffer(Connection& connection)
		: fConnection(connection)
	{}
	~XImageBuffer() { Destroy(); }
	XImageBuffer(const XImageBuffer&) = delete;
	XImageBuffer& operator=(const XImageBuffer&) = delete;

	// A new image of this size, its pixels zero; false when no memory could be had for one.
	bool Create(int32 width, int32 height);
	void Destroy();
	bool Valid() const { return fImage != nullptr; }

	// 32-bit pixels, the display's 0x00rrggbb, Stride() of them to a row.
	uint32* Bits() const { return reinterpret_cast<uint32*>(fImage->data); }
	int32 Stride() const { return fImage->bytes_per_line / 4; }
	int32 Width() const { return fImage->width; }
	int32 Height() const { return fImage->height; }

	// Puts part of the image at the same place on drawable; with notify, a shared image's
	// completion event comes once the server has read it. True when one is to come.
	bool Put(Drawable drawable, GC gc, int32 x, int32 y, int32 width, int32 height, bool notify);
	// The type of the completion events, -1 without shared memory.
	int CompletionType() const { return fUseShm ? fCompletionType : -1; }

private:
	bool CreateShared(Visual* visual, int depth, int32 width, int32 height);
	// Faults the pixels in now, in one call, rather than a page at a time when first drawn.
	void Populate();

	Connection& fConnection;
	XImage* fImage = nullptr;
	XShmSegmentInfo fShm{};
	bool fUseShm = false;
	int fCompletionType = -1;
};

}  // namespace BPrivate::x11
