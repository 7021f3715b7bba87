/*
 * Provides a lock that its owner may take repeatedly, with timeouts and a way to close it, and
 * wraps it as a named locker and a scope guard. Owner, depth and waiters are guarded by one mutex,
 * and a negative owner means free. The locker shares the lock's state with threads waiting on it,
 * so destroying the locker closes the lock and wakes them to fail rather than leaving them on
 * freed memory.
 */
#include <Locker.h>

#include <Looper.h>

#include "WaitGraph.h"

#include <chrono>
#include <cstring>

namespace BPrivate {

status_t RecursiveLock::Lock(bigtime_t timeout)
{
	const thread_id self = find_thread(NULL);
	std::unique_lock<std::mutex> guard(fMutex);
	if (fClosed)
		return B_BAD_VALUE;
	// The owner only goes one level deeper and never waits for itself.
	if (fOwner == self) {
		fCount++;
		return B_OK;
	}
	// Tested again after each wake-up, so a waiter that finds the lock already taken by another
	// thread goes on waiting.
	auto available = [this] { return fClosed || fOwner < 0; };
	if (!available()) {
		// A timeout of zero or less makes this a plain attempt.
		if (timeout <= 0)
			return B_TIMED_OUT;
		ThreadWait wait(fOwner);
		fWaiting++;
		bool woken = true;
		if (timeout == B_INFINITE_TIMEOUT)
			fReleased.wait(guard, available);
		else
			woken = fReleased.wait_for(guard, std::chrono::microseconds(timeout), available);
		fWaiting--;
		if (!woken)
			return B_TIMED_OUT;
	}
	// A closed lock may also look free, so this must be tested before taking it.
	if (fClosed)
		return B_BAD_VALUE;
	fOwner = self;
	fCount = 1;
	return B_OK;
}

bool RecursiveLock::Unlock()
{
	std::lock_guard<std::mutex> guard(fMutex);
	if (fOwner != find_thread(NULL))
		return false;
	// Three calls to Lock need three to Unlock; only the last frees the lock, and one waiter is
	// enough to wake as only one can take it.
	if (--fCount == 0) {
		fOwner = -1;
		fReleased.notify_one();
	}
	return true;
}

void RecursiveLock::UnlockAll()
{
	std::lock_guard<std::mutex> guard(fMutex);
	if (fOwner != find_thread(NULL))
		return;
	fOwner = -1;
	fCount = 0;
	fReleased.notify_one();
}

// The owner is left in place, so a holder can still unlock. All waiters are woken because each has
// to return.
void RecursiveLock::Close()
{
	std::lock_guard<std::mutex> guard(fMutex);
	fClosed = true;
	fReleased.notify_all();
}

bool RecursiveLock::HeldByCaller() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fOwner == find_thread(NULL);
}

thread_id RecursiveLock::Owner() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fOwner;
}

int32 RecursiveLock::Count() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fCount;
}

int32 RecursiveLock::Requests() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	// The holder counts once however deep it is: a holder with two waiters gives 3.
	return (fOwner >= 0 ? 1 : 0) + fWaiting;
}

}  // namespace BPrivate

BLocker::BLocker()
	: BLocker("some BLocker", true)
{}

BLocker::BLocker(const char* name)
	: BLocker(name, true)
{}

BLocker::BLocker(bool benaphoreStyle)
	: BLocker("some BLocker", benaphoreStyle)
{}

// Every locker here is as cheap as a benaphore, so the style changes nothing.
BLocker::BLocker(const char* name, bool)
	: fLock(std::make_shared<BPrivate::RecursiveLock>())
{
	strncpy(fName, name != NULL ? name : "", sizeof(fName) - 1);
	// strncpy adds no zero when the name fills the space, so a longer name is cut here.
	fName[sizeof(fName) - 1] = '\0';
}

BLocker::~BLocker()
{
	fLock->Close();
}

status_t BLocker::InitCheck() const
{
	return B_OK;
}

bool BLocker::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLocker::LockWithTimeout(bigtime_t timeout)
{
	// The waiter's own hold on the lock: the locker may be deleted while it waits.
	const std::shared_ptr<BPrivate::RecursiveLock> lock = fLock;
	status_t status = lock->Lock(timeout);
	// Closed: the locker is gone, as a deleted semaphore is.
	return status == B_BAD_VALUE ? B_BAD_SEM_ID : status;
}

void BLocker::Unlock()
{
	fLock->Unlock();
}

thread_id BLocker::LockingThread() const
{
	return fLock->Owner();
}

bool BLocker::IsLocked() const
{
	// True only when the calling thread is the holder, not when another thread is.
	return fLock->HeldByCaller();
}

int32 BLocker::CountLocks() const
{
	return fLock->Count();
}

int32 BLocker::CountLockRequests() const
{
	return fLock->Requests();
}

const char* BLocker::Name() const
{
	return fName;
}

BAutolock::BAutolock(BLocker* locker)
	: fLocker(locker),
	  fIsLocked(locker != NULL && locker->Lock())
{}

BAutolock::BAutolock(BLocker& locker)
	: BAutolock(&locker)
{}

BAutolock::BAutolock(BLooper* looper)
	: fLooper(looper),
	  fIsLocked(looper != NULL && looper->Lock())
{}

BAutolock::~BAutolock()
{
	Unlock();
}

void BAutolock::Unlock()
{
	if (!fIsLocked)
		return;
	// Cleared first, so that the destructor does not release a second time after an explicit
	// Unlock.
	fIsLocked = false;
	if (fLooper != NULL)
		fLooper->Unlock();
	else
		fLocker->Unlock();
}
