#pragma once
// A window's side of the buffer it shares with the server: the pixels at the size the window
// gives them, and a painter on them that draws only under the buffer's lock, so that the
// server never composites a change half drawn. What changed is then told with ContentChanged.
#include "Painter.h"
#include "ServerLink.h"

#include <memory>
#include <mutex>

namespace BPrivate {

class WindowCanvas {
public:
	WindowCanvas()
		: fBuffer(std::make_shared<WindowBuffer>()),
		  fPainter(&fBuffer->pixels)
	{}

	// What the server is given to composite (AddWindow).
	const std::shared_ptr<WindowBuffer>& Buffer() const { return fBuffer; }

	// Pixels of this size, the part both sizes share kept and the rest filled; the painter's
	// clip is the whole buffer again.
	void Resize(int32 width, int32 height, rgb_color fill)
	{
		std::lock_guard<std::mutex> lock(fBuffer->lock);
		fBuffer->pixels.Resize(width, height, PixelBuffer::Pack(fill));
		fPainter.SetBuffer(&fBuffer->pixels);
	}

	// Calls draw with the painter, the buffer locked.
	template <typename Draw>
	void Paint(Draw&& draw)
	{
		std::lock_guard<std::mutex> lock(fBuffer->lock);
		draw(fPainter);
	}

private:
	std::shared_ptr<WindowBuffer> fBuffer;
	Painter fPainter;
};

}  // namespace BPrivate
