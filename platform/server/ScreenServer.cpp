// The application's screen: made by the display connection, reached by the kits as their
// ServerLink and by the headless driver as its DriverLink.
#include "ScreenServer.h"

#include "Desktop.h"

#include <mutex>

namespace BPrivate {

namespace {

std::mutex sCurrentLock;
std::shared_ptr<Desktop> sCurrent;

std::shared_ptr<Desktop> Current()
{
	std::lock_guard<std::mutex> lock(sCurrentLock);
	return sCurrent;
}

void SetCurrent(std::shared_ptr<Desktop> desktop)
{
	std::lock_guard<std::mutex> lock(sCurrentLock);
	sCurrent = std::move(desktop);
}

}  // namespace

std::shared_ptr<ServerLink> ServerLink::Current()
{
	return BPrivate::Current();
}

std::shared_ptr<DriverLink> DriverLink::Current()
{
	return BPrivate::Current();
}

bool screen_server_running()
{
	return Current() != nullptr;
}

void start_screen_server(std::unique_ptr<Host> host, int32 width, int32 height)
{
	auto desktop = std::make_shared<Desktop>(std::move(host), width, height);
	desktop->Start();
	SetCurrent(desktop);
}

void stop_screen_server()
{
	std::shared_ptr<Desktop> desktop = Current();
	SetCurrent(nullptr);
	if (desktop)
		desktop->Stop();
}

}  // namespace BPrivate
