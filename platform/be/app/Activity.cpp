/*
 * Counts the work in progress across the whole process, so that a thread can block until none is
 * left. An object that holds a count gives it back once; moving it passes the count on, and the
 * drop to zero wakes the waiters.
 */
#include <Activity.h>

#include <OS.h>

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace BPrivate {

namespace {

struct ActivityCount {
	std::mutex mutex;
	std::condition_variable idle;
	int64 count = 0;
};

ActivityCount& activity()
{
	static ActivityCount* count = new ActivityCount;  // outlives every thread at exit
	return *count;
}

}  // namespace

Activity Activity::Begin()
{
	ActivityCount& a = activity();
	std::lock_guard<std::mutex> guard(a.mutex);
	a.count++;
	Activity held;
	held.fHeld = true;
	return held;
}

Activity& Activity::operator=(Activity&& other) noexcept
{
	if (this != &other) {
		// Whatever this object already holds ends first; overwritten, its count would never be
		// given back.
		End();
		fHeld = other.fHeld;
		other.fHeld = false;
	}
	return *this;
}

void Activity::Release()
{
	fHeld = false;
	ActivityCount& a = activity();
	std::lock_guard<std::mutex> guard(a.mutex);
	assert(a.count > 0);
	if (--a.count == 0)
		a.idle.notify_all();
}

bool wait_until_idle(bigtime_t timeout)
{
	ActivityCount& a = activity();
	std::unique_lock<std::mutex> guard(a.mutex);
	auto quiet = [&a] { return a.count == 0; };
	if (timeout == B_INFINITE_TIMEOUT) {
		a.idle.wait(guard, quiet);
		return true;
	}
	// A negative timeout becomes zero, which tests the count without sleeping.
	return a.idle.wait_for(guard, std::chrono::microseconds(max_c<bigtime_t>(timeout, 0)), quiet);
}

}  // namespace BPrivate
