/*
 * Stands in for a desktop that gives each window its own image. Drawing goes into fPixels, and
 * PresentWindow copies the changed part into the shared HostedRecord, so the driver sees just what
 * was presented. SetWindows comes first for a window, as PresentWindow ignores an id it has not
 * been given. The newest host's record is the current one.
 */
#include "HeadlessWindowsHost.h"

#include <algorithm>

namespace BPrivate::headless {

namespace {

std::mutex sCurrentLock;
std::shared_ptr<HostedRecord> sCurrent;

}  // namespace

std::shared_ptr<HostedRecord> current_hosted_record()
{
	std::lock_guard<std::mutex> lock(sCurrentLock);
	return sCurrent;
}

HeadlessWindowsHost::HeadlessWindowsHost(bool windowManager)
	: fWindowManager(windowManager),
	  fRecord(std::make_shared<HostedRecord>())
{
	std::lock_guard<std::mutex> lock(sCurrentLock);
	sCurrent = fRecord;
}

HeadlessWindowsHost::~HeadlessWindowsHost()
{
	std::lock_guard<std::mutex> lock(sCurrentLock);
	// A newer host may have put its own record here, which must stay.
	if (sCurrent == fRecord)
		sCurrent = nullptr;
}

void HeadlessWindowsHost::SetWindows(const std::vector<HostedWindow>& windows)
{
	// Buffers of windows still listed move over with their drawing; the rest go with the old map.
	// Pointers from WindowPixels do not outlive this call.
	std::map<int32, PixelBuffer> pixels;
	for (const HostedWindow& window : windows) {
		PixelBuffer& buffer = pixels[window.id];
		auto old = fPixels.find(window.id);
		if (old != fPixels.end())
			buffer = std::move(old->second);
		// New pixels for a new size, as a real host's new image has.
		int32 width = window.frame.IntegerWidth() + 1, height = window.frame.IntegerHeight() + 1;
		if (buffer.Width() != width || buffer.Height() != height)
			buffer = PixelBuffer(width, height);
	}
	fPixels.swap(pixels);
	std::lock_guard<std::mutex> lock(fRecord->lock);
	fRecord->windows = windows;
	for (auto it = fRecord->shown.begin(); it != fRecord->shown.end();) {
		if (fPixels.count(it->first) == 0)
			it = fRecord->shown.erase(it);
		else
			++it;
	}
}

PixelBuffer* HeadlessWindowsHost::WindowPixels(int32 id)
{
	auto it = fPixels.find(id);
	return it != fPixels.end() ? &it->second : nullptr;
}

void HeadlessWindowsHost::PresentWindow(int32 id, const BRegion& changed)
{
	auto it = fPixels.find(id);
	if (it == fPixels.end())
		return;
	const PixelBuffer& pixels = it->second;
	std::lock_guard<std::mutex> lock(fRecord->lock);
	PixelBuffer& shown = fRecord->shown[id];
	if (shown.Width() != pixels.Width() || shown.Height() != pixels.Height())
		shown = PixelBuffer(pixels.Width(), pixels.Height());
	for (int32 i = 0; i < changed.CountRects(); i++) {
		// The rect's right and bottom are inclusive: in a 100 pixel wide window, columns 90 to 120
		// copy 90 to 99.
		clipping_rect r = changed.RectAtInt(i);
		for (int32 y = std::max<int32>(r.top, 0); y <= std::min(r.bottom, pixels.Height() - 1);
			 y++) {
			for (int32 x = std::max<int32>(r.left, 0); x <= std::min(r.right, pixels.Width() - 1);
				 x++)
				shown.SetPixel(x, y, pixels.PixelAt(x, y));
		}
	}
}

void HeadlessWindowsHost::ShowDragOutline(BRect outline)
{
	std::lock_guard<std::mutex> lock(fRecord->lock);
	fRecord->dragOutline = outline;
}

bool HeadlessWindowsHost::BeginMoveResize(int32 id, uint32 edges)
{
	// Without a window manager the press is refused and left out of the record.
	if (!fWindowManager)
		return false;
	std::lock_guard<std::mutex> lock(fRecord->lock);
	fRecord->moveResizes.emplace_back(id, edges);
	return true;
}

}  // namespace BPrivate::headless
