#pragma once
// Puts the screen together for a dirty region: desktop background, windows with their
// decorations (each pixel painted once, by the topmost window over it), the window list
// above them all, the drag outline. A scene of one window, or of the window list alone, makes
// the pixels of a host's window of its own.
#include <GraphicsDefs.h>
#include <Region.h>

#include "DecoratorColors.h"
#include "PixelBuffer.h"

#include <vector>

namespace BPrivate {

class DragState;
class WindowList;
struct ServerWindow;

struct CompositeScene {
	std::vector<const ServerWindow*> frontToBack;  // shown windows
	const ServerWindow* active = nullptr;
	DecoratorColors colors;
	rgb_color desktop;
	const DragState* drag = nullptr;
	const WindowList* windowList = nullptr;
	BPoint pointer;
};

class Compositor {
public:
	// Into target, whose pixel (0, 0) shows the screen's point origin; dirty in screen
	// coordinates.
	static void Compose(PixelBuffer& target, BPoint origin, const BRegion& dirty,
		const CompositeScene& scene);
};

}  // namespace BPrivate
