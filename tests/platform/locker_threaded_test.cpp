// Lockers deleted while other threads wait for them. The waiters must wake with a failure
// and touch nothing freed; the sanitizer builds are what see a touch.
#include <Locker.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "Waiting.h"

using tmtest::eventually;
using tmtest::kWaitLimitMicros;

namespace {

// One way of waiting for a locker, which lets go of it again when it got it, and what it
// answers when the locker is deleted under it.
struct WaitKind {
	const char* name;
	std::function<status_t(BLocker*)> wait;
	status_t whenDeleted;
};

const WaitKind kWaitKinds[] = {
	{"Lock",
		[](BLocker* locker) {
			if (!locker->Lock())
				return B_ERROR;
			locker->Unlock();
			return B_OK;
		},
		B_ERROR},
	{"LockWithTimeout",
		[](BLocker* locker) {
			status_t status = locker->LockWithTimeout(kWaitLimitMicros);
			if (status == B_OK)
				locker->Unlock();
			return status;
		},
		B_BAD_SEM_ID},
	{"BAutolock",
		[](BLocker* locker) {
			BAutolock hold(locker);
			return hold.IsLocked() ? B_OK : B_ERROR;
		},
		B_ERROR},
};
constexpr int kKinds = int(std::size(kWaitKinds));

TEST(LockerThreaded, DeletedUnderItsWaitersWakesEachWithAFailure)
{
	constexpr int kRounds = 150;
	constexpr int kWaiters = 2 * kKinds;
	for (int round = 0; round < kRounds; round++) {
		SCOPED_TRACE(round);
		BLocker* locker = new BLocker("doomed");
		ASSERT_TRUE(locker->Lock());
		std::vector<std::atomic<status_t>> results(kWaiters);
		std::vector<std::thread> waiters;
		for (int i = 0; i < kWaiters; i++) {
			results[i] = B_NO_INIT;
			waiters.emplace_back([&, i] { results[i] = kWaitKinds[i % kKinds].wait(locker); });
		}
		// Every waiter is inside its wait, none merely on its way to it: deleting the
		// locker before a thread has reached it would be the caller's fault.
		const bool allWaiting = eventually(
			[&] { return locker->CountLockRequests() == 1 + kWaiters; });
		if (allWaiting)
			delete locker;
		else
			locker->Unlock();
		for (std::thread& waiter : waiters)
			waiter.join();
		if (!allWaiting)
			delete locker;
		ASSERT_TRUE(allWaiting) << "the waiters never all waited";
		for (int i = 0; i < kWaiters; i++) {
			SCOPED_TRACE(kWaitKinds[i % kKinds].name);
			EXPECT_EQ(results[i].load(), kWaitKinds[i % kKinds].whenDeleted);
		}
	}
}

TEST(LockerThreaded, LockRequestsCountTheHolderOnceAndEachWaiter)
{
	BLocker locker("counted");
	EXPECT_EQ(locker.CountLockRequests(), 0);
	ASSERT_TRUE(locker.Lock());
	ASSERT_TRUE(locker.Lock());
	EXPECT_EQ(locker.CountLockRequests(), 1);
	std::thread waiter([&] {
		if (locker.Lock())
			locker.Unlock();
	});
	EXPECT_TRUE(eventually([&] { return locker.CountLockRequests() == 2; }));
	locker.Unlock();
	locker.Unlock();
	waiter.join();
	EXPECT_EQ(locker.CountLockRequests(), 0);
	// A wait that times out is no longer a request.
	ASSERT_TRUE(locker.Lock());
	std::thread([&] { EXPECT_EQ(locker.LockWithTimeout(1000), B_TIMED_OUT); }).join();
	EXPECT_EQ(locker.CountLockRequests(), 1);
	locker.Unlock();
}

}  // namespace
