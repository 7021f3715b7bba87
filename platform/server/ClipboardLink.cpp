// The process's clipboards: those in memory, by name, and the host's bridge for "system".
#include "ClipboardLink.h"

#include <AppDefs.h>
#include <EventDelivery.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace BPrivate {

namespace {

class MemoryClipboard final : public ClipboardLink {
public:
	status_t Read(BMessage* clip, uint32* count) override
	{
		std::lock_guard<std::mutex> lock(fLock);
		*clip = fClip;
		*count = fCount;
		return B_OK;
	}

	status_t Write(const BMessage& clip, uint32* count) override
	{
		{
			std::lock_guard<std::mutex> lock(fLock);
			fClip = clip;
			*count = ++fCount;
		}
		NotifyWatchers();
		return B_OK;
	}

	uint32 Count() override
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fCount;
	}

private:
	std::mutex fLock;
	BMessage fClip;
	uint32 fCount = 0;
};

std::mutex sRegistryLock;
// Kept for the life of the process, so that a clip outlives the application that made it.
std::map<std::string, std::shared_ptr<ClipboardLink>> sInMemory;
std::shared_ptr<ClipboardLink> sSystem;

}  // namespace

std::shared_ptr<ClipboardLink> ClipboardLink::Named(const char* name)
{
	std::string key = name != nullptr ? name : "";
	std::lock_guard<std::mutex> lock(sRegistryLock);
	if (key == kSystemName && sSystem)
		return sSystem;
	std::shared_ptr<ClipboardLink>& store = sInMemory[key];
	if (!store)
		store = std::make_shared<MemoryClipboard>();
	return store;
}

void ClipboardLink::SetSystem(std::shared_ptr<ClipboardLink> link)
{
	std::shared_ptr<ClipboardLink> old;
	{
		std::lock_guard<std::mutex> lock(sRegistryLock);
		old = std::exchange(sSystem, std::move(link));
	}
	// A bridge ends (its thread joined) outside the registry's lock.
	old.reset();
}

status_t ClipboardLink::StartWatching(const BMessenger& target)
{
	if (!target.IsValid())
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> lock(fWatchersLock);
	if (std::find(fWatchers.begin(), fWatchers.end(), target) == fWatchers.end())
		fWatchers.push_back(target);
	return B_OK;
}

status_t ClipboardLink::StopWatching(const BMessenger& target)
{
	std::lock_guard<std::mutex> lock(fWatchersLock);
	auto found = std::find(fWatchers.begin(), fWatchers.end(), target);
	if (found == fWatchers.end())
		return B_BAD_VALUE;
	fWatchers.erase(found);
	return B_OK;
}

void ClipboardLink::NotifyWatchers()
{
	std::vector<BMessenger> watchers;
	{
		std::lock_guard<std::mutex> lock(fWatchersLock);
		// Those whose looper has gone are forgotten.
		std::erase_if(fWatchers, [](const BMessenger& target) { return !target.IsValid(); });
		watchers = fWatchers;
	}
	BMessage changed(B_CLIPBOARD_CHANGED);
	for (const BMessenger& target : watchers)
		deliver_event(target, changed);
}

}  // namespace BPrivate
