#pragma once
// The in-memory screen as a desktop shows it, each window a window of the host's own: what the
// desktop tells it is kept for the test driver to read, and a window manager is stood in for
// where a test asks for one (it takes tab and border drags and keeps minimised windows).
#include "Host.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace BPrivate::headless {

// What the host was told and showed; guarded by lock, read by the driver.
struct HostedRecord {
	std::mutex lock;
	std::vector<HostedWindow> windows;  // front first
	std::map<int32, PixelBuffer> shown;  // each window's pixels as presented
	BRect dragOutline;
	std::vector<std::pair<int32, uint32>> moveResizes;  // (window, edges) handed over
};

// The record of the running application's host, null without one.
std::shared_ptr<HostedRecord> current_hosted_record();

class HeadlessWindowsHost : public Host {
public:
	explicit HeadlessWindowsHost(bool windowManager);
	~HeadlessWindowsHost() override;

	int FileDescriptor() const override { return -1; }
	void ReadEvents(std::vector<InputEvent>*) override {}
	void Present(const BRegion&) override {}

	bool ShowsWindows() const override { return true; }
	bool KeepsMinimized() const override { return fWindowManager; }
	void SetWindows(const std::vector<HostedWindow>& windows) override;
	PixelBuffer* WindowPixels(int32 id) override;
	void PresentWindow(int32 id, const BRegion& changed) override;
	void ShowDragOutline(BRect outline) override;
	bool BeginMoveResize(int32 id, uint32 edges) override;

private:
	const bool fWindowManager;
	std::shared_ptr<HostedRecord> fRecord;
	std::map<int32, PixelBuffer> fPixels;  // the server thread's
};

}  // namespace BPrivate::headless
