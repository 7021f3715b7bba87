#pragma once
// Waiting helpers for messaging tests: every wait is on a condition, with a bound.
#include <Looper.h>
#include <Message.h>
#include <OS.h>

#include <atomic>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace testing_support {

// Generous: only a broken build ever reaches it.
constexpr bigtime_t kWaitLimit = 10000000;

// A one-way signal between threads.
class Gate {
public:
	void Open()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fOpen = true;
		fChanged.notify_all();
	}

	bool Wait(bigtime_t limit = kWaitLimit)
	{
		std::unique_lock<std::mutex> guard(fMutex);
		return fChanged.wait_for(guard, std::chrono::microseconds(limit), [this] { return fOpen; });
	}

	bool IsOpen()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fOpen;
	}

private:
	std::mutex fMutex;
	std::condition_variable fChanged;
	bool fOpen = false;
};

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
		:
		BLooper(name),
		fEnding(ending)
	{
	}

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

}  // namespace testing_support
