#pragma once
// The clipboards of the process, as the kits see them: each one a message and a count that
// changes with every new clip. "system" is the display's own clipboard where the host bridges
// one; every other name, and "system" without such a host, lives in memory, shared by the Be
// programs of the process.
#include <Message.h>
#include <Messenger.h>

#include <memory>
#include <mutex>
#include <vector>

namespace BPrivate {

class ClipboardLink {
public:
	static constexpr const char* kSystemName = "system";
	// Never null.
	static std::shared_ptr<ClipboardLink> Named(const char* name);
	// The host's bridge to the display's clipboard; null keeps "system" in memory again.
	static void SetSystem(std::shared_ptr<ClipboardLink> link);

	virtual ~ClipboardLink() = default;

	// The clip and the count it was made at; an empty message when there is none.
	virtual status_t Read(BMessage* clip, uint32* count) = 0;
	// Makes clip the clip of everyone's; count is then its count.
	virtual status_t Write(const BMessage& clip, uint32* count) = 0;
	virtual uint32 Count() = 0;

	// target hears B_CLIPBOARD_CHANGED after each new clip, whoever made it.
	virtual status_t StartWatching(const BMessenger& target);
	// B_BAD_VALUE when target was not watching.
	status_t StopWatching(const BMessenger& target);

protected:
	// Never waits for room in a queue; called without the store's own lock.
	void NotifyWatchers();

private:
	std::mutex fWatchersLock;
	std::vector<BMessenger> fWatchers;
};

}  // namespace BPrivate
