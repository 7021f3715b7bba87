#pragma once
#include <OS.h>
#include <SupportDefs.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class BLooper;

namespace BPrivate {

// A recursive lock that any thread can take, with a timeout, and that can be
// closed: whoever waits for it then, or asks for it later, fails. Loopers keep one
// alive past their own end so that a thread waiting for a looper that dies wakes up.
class RecursiveLock {
public:
	RecursiveLock() = default;
	RecursiveLock(const RecursiveLock&) = delete;
	RecursiveLock& operator=(const RecursiveLock&) = delete;

	// B_OK, B_TIMED_OUT, or B_BAD_VALUE once closed; a timeout of 0 or less only tries.
	status_t Lock(bigtime_t timeout = B_INFINITE_TIMEOUT);
	// False when the caller does not hold the lock.
	bool Unlock();
	// Drops every hold of the calling thread.
	void UnlockAll();
	void Close();

	bool HeldByCaller() const;
	thread_id Owner() const;
	int32 Count() const;
	// The holder, if any, and every thread waiting for the lock.
	int32 Requests() const;

private:
	mutable std::mutex fMutex;
	std::condition_variable fReleased;
	std::atomic<thread_id> fOwner{-1};  // also read, without fMutex, by the wait graph
	int32 fCount = 0;
	int32 fWaiting = 0;
	bool fClosed = false;
};

}  // namespace BPrivate

class B_EXPORT BLocker {
public:
	BLocker();
	explicit BLocker(const char* name);
	explicit BLocker(bool benaphoreStyle);
	BLocker(const char* name, bool benaphoreStyle);
	virtual ~BLocker();

	status_t InitCheck() const;
	bool Lock();
	status_t LockWithTimeout(bigtime_t timeout);
	void Unlock();

	thread_id LockingThread() const;
	// True when the calling thread holds the lock.
	bool IsLocked() const;
	int32 CountLocks() const;
	// The holder and the threads waiting behind it.
	int32 CountLockRequests() const;
	const char* Name() const;

private:
	BLocker(const BLocker&) = delete;
	BLocker& operator=(const BLocker&) = delete;

	char fName[B_OS_NAME_LENGTH];
	// Shared with the threads waiting in Lock(), so that deleting the locker under them
	// wakes them with a failure and frees nothing they still use.
	const std::shared_ptr<BPrivate::RecursiveLock> fLock;
};

// Holds a locker or a looper for the life of a scope.
class B_EXPORT BAutolock {
public:
	explicit BAutolock(BLocker* locker);
	explicit BAutolock(BLocker& locker);
	explicit BAutolock(BLooper* looper);
	~BAutolock();

	bool IsLocked() const { return fIsLocked; }
	void Unlock();

private:
	BAutolock(const BAutolock&) = delete;
	BAutolock& operator=(const BAutolock&) = delete;

	BLocker* fLocker = NULL;
	BLooper* fLooper = NULL;
	bool fIsLocked = false;
};
