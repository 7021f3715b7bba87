#pragma once
// Puts the screen together for a dirty region: desktop background, windows with their
// decorations (each pixel painted once, by the topmost window over it), the window list
// above them all, the drag outline.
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
	static void Compose(PixelBuffer& screen, const BRegion& dirty, const CompositeScene& scene);
};

}  // namespace BPrivate
