#pragma once
// A looper for messaging tests, whose hooks a test sets, and what outlives it.
#include <Looper.h>
#include <Message.h>
#include <OS.h>

#include <atomic>
#include <functional>

namespace tmtest {

// What outlives a looper: how and where it ended.
struct Ending {
	std::atomic<bool> destroyed{false};
	std::atomic<thread_id> thread{-1};
	std::atomic<bool> lockedInDestructor{false};
	std::atomic<int32> asked{0};  // QuitRequested() calls
};

// A looper whose hooks a test sets (before Run(), or with the looper locked).
class TestLooper : public BLooper {
public:
	explicit TestLooper(Ending* ending = NULL, const char* name = "test looper")
		: BLooper(name),
		  fEnding(ending)
	{}

	~TestLooper() override
	{
		if (fEnding != NULL) {
			fEnding->thread = find_thread(NULL);
			fEnding->lockedInDestructor = IsLocked();
			fEnding->destroyed = true;
		}
	}

	void MessageReceived(BMessage* message) override
	{
		if (onMessage)
			onMessage(message);
		else
			BLooper::MessageReceived(message);
	}

	bool QuitRequested() override
	{
		if (fEnding != NULL)
			fEnding->asked++;
		return agreesToQuit;
	}

	void QueueDrained() override
	{
		if (onDrained)
			onDrained();
	}

	bool HasQueued(uint32 what) const { return HasQueuedMessage(what); }

	std::function<void(BMessage*)> onMessage;
	std::function<void()> onDrained;
	bool agreesToQuit = true;

private:
	Ending* fEnding;
};

}  // namespace tmtest
