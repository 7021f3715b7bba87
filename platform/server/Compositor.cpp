/*
 * Paints the dirty part of a screen into a pixel buffer, working from front to back. The window
 * list comes first, then the windows, then the desktop; each takes its visible pixels out of the
 * region that remains, so nothing further back paints over them. The drag outline comes last, over
 * whatever lies there. A window's pixels are read under its buffer's lock.
 */
#include "Compositor.h"

#include <InterfaceDefs.h>

#include "DragState.h"
#include "Painter.h"
#include "ServerWindow.h"
#include "WindowList.h"

#include <algorithm>

namespace BPrivate {

namespace {

// Clips painter, whose drawing coordinates are the screen's, to a region of the screen.
void ClipTo(Painter& painter, const BRegion& screen)
{
	BRegion pixels(screen);
	// Clipping counts in the target's pixels: when pixel (0, 0) shows screen point (100, 50), the
	// origin is (-100, -50) and screen point (110, 60) becomes (10, 10).
	pixels.OffsetBy((int32)painter.Origin().x, (int32)painter.Origin().y);
	painter.SetClipping(pixels);
}

void DrawContent(Painter& painter, const ServerWindow& window, const BRegion& clip)
{
	BRect content = window.layout.content;
	std::lock_guard<std::mutex> lock(window.buffer->lock);
	const PixelBuffer& pixels = window.buffer->pixels;
	// The part the buffer can fill: 200 columns reach from left to left + 199 in a wider content.
	// An empty buffer gives an invalid rectangle, and then nothing is copied.
	BRect covered(content.left, content.top,
		content.left + std::min<float>(pixels.Width() - 1, content.Width()),
		content.top + std::min<float>(pixels.Height() - 1, content.Height()));
	ClipTo(painter, clip);
	if (covered != content) {
		// The window has not caught up with a resize yet: the new part shows panel grey.
		BRegion rest(clip);
		rest.Exclude(covered);
		ClipTo(painter, rest);
		painter.SetHighColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		painter.FillRect(content);
		ClipTo(painter, clip);
	}
	if (covered.IsValid())
		painter.DrawBuffer(pixels, covered.OffsetToCopy(0, 0), content.LeftTop());
}

}  // namespace

void Compositor::Compose(PixelBuffer& target, BPoint origin, const BRegion& dirty,
	const CompositeScene& scene)
{
	Painter painter(&target);
	painter.SetOrigin(BPoint(-origin.x, -origin.y));
	BRegion remaining(dirty);
	if (scene.windowList != nullptr && scene.windowList->Frame().IsValid()) {
		BRegion list(scene.windowList->Frame());
		list.IntersectWith(&remaining);
		if (list.CountRects() > 0) {
			ClipTo(painter, list);
			scene.windowList->Draw(painter);
			remaining.Exclude(&list);
		}
	}
	for (const ServerWindow* window : scene.frontToBack) {
		if (remaining.CountRects() == 0)
			break;
		BRegion shape = window->layout.Shape();
		shape.IntersectWith(&remaining);
		if (shape.CountRects() == 0)
			continue;
		remaining.Exclude(&shape);

		BRegion content(window->layout.content);
		content.IntersectWith(&shape);
		BRegion decor(shape);
		decor.Exclude(&content);
		if (decor.CountRects() > 0) {
			ClipTo(painter, decor);
			Decorator::Draw(painter, window->layout, window->title, scene.colors,
				window == scene.active);
		}
		if (content.CountRects() > 0)
			DrawContent(painter, *window, content);
	}
	if (remaining.CountRects() > 0) {
		ClipTo(painter, remaining);
		painter.SetHighColor(scene.desktop);
		painter.FillRect(target.Bounds().OffsetByCopy(origin.x, origin.y));
	}
	if (scene.drag != nullptr && scene.drag->Active()) {
		// Back to the whole dirty region, as the outline also crosses windows, whose pixels have
		// left remaining.
		ClipTo(painter, dirty);
		painter.SetDrawingMode(B_OP_COPY);
		painter.SetHighColor(make_color(0, 0, 0));
		painter.SetLowColor(make_color(255, 255, 255));
		painter.StrokeRect(scene.drag->Outline(scene.pointer), B_MIXED_COLORS);
	}
}

}  // namespace BPrivate
