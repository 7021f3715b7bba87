#pragma once
// Waiting in tests: always for a condition, never for a time, within one bound that is
// generous, since only a broken build ever reaches it.
#include <SupportDefs.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tmtest {

inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(20);
// The same bound for the kit's calls, which take microseconds.
inline constexpr bigtime_t kWaitLimitMicros = std::chrono::microseconds(kWaitLimit).count();

// A one-way signal between threads.
class Gate {
public:
	void Open()
	{
		std::lock_guard<std::mutex> hold(fLock);
		fOpen = true;
		fChanged.notify_all();
	}

	// True once the gate is open, false when the timeout ran out first.
	bool Wait(std::chrono::milliseconds timeout = kWaitLimit)
	{
		std::unique_lock<std::mutex> hold(fLock);
		return fChanged.wait_for(hold, timeout, [this] { return fOpen; });
	}

	bool IsOpen()
	{
		std::lock_guard<std::mutex> hold(fLock);
		return fOpen;
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	bool fOpen = false;
};

// Waits for a condition that nothing signals (files, other threads, no screen yet),
// checking it again every few milliseconds up to the timeout.
inline bool eventually(const std::function<bool()>& condition,
	std::chrono::milliseconds timeout = kWaitLimit)
{
	auto deadline = std::chrono::steady_clock::now() + timeout;
	while (!condition()) {
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return true;
}

}  // namespace tmtest
