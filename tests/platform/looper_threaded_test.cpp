// Loopers: real threads with queues of message copies and a recursive lock.
#include <Activity.h>
#include <AppDefs.h>
#include <Handler.h>
#include <Locker.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "TestLooper.h"
#include "Waiting.h"

using tmtest::Ending;
using tmtest::Gate;
using tmtest::kWaitLimitMicros;
using tmtest::TestLooper;

namespace {

// Records which handler got what, by name.
class NamedHandler : public BHandler {
public:
	// The log is borrowed, so the vector must outlive the handler. Handlers of one looper can
	// share a vector without a mutex, because their calls come one at a time in that looper's
	// thread, under its lock.
	NamedHandler(const char* name, std::vector<std::string>* log)
		: BHandler(name),
		  fLog(log)
	{}

	void MessageReceived(BMessage*) override { fLog->push_back(Name()); }

private:
	std::vector<std::string>* fLog;
};

// Quit() has to be called with the looper locked, and the pointer is dead once it returns. A
// failed ASSERT_TRUE leaves only this helper, not the test that called it.
void quit(BLooper* looper)
{
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

// Calling a member on a deleted looper is what this tests; keep the checker from
// inspecting the object at the call.
__attribute__((no_sanitize("vptr"))) status_t lock_deleted(BLooper* looper, bigtime_t timeout)
{
	return looper->LockWithTimeout(timeout);
}

TEST(LooperThreaded, PostsFromManyThreadsArriveAllAndInEachSendersOrder)
{
	constexpr int32 kSenders = 8;
	constexpr int32 kPerSender = 400;
	TestLooper* looper = new TestLooper;
	std::vector<std::pair<int32, int32>> received;
	// Runs in the looper's thread under the looper's lock, which is why the vector has no mutex of
	// its own.
	looper->onMessage = [&received](BMessage* message) {
		// The -1 stays when a field is missing from the copy that arrived, and then fails the
		// range check on the sender or the comparison of the sequence below.
		int32 sender = -1, sequence = -1;
		message->FindInt32("sender", &sender);
		message->FindInt32("sequence", &sequence);
		received.emplace_back(sender, sequence);
	};
	ASSERT_GE(looper->Run(), 0);

	std::vector<std::thread> senders;
	// Counted by all the sender threads at once, hence atomic. The count is checked in the test's
	// own thread after they have been joined.
	std::atomic<int32> failures{0};
	for (int32 sender = 0; sender < kSenders; sender++) {
		senders.emplace_back([&, sender] {
			for (int32 sequence = 0; sequence < kPerSender; sequence++) {
				BMessage message('tick');
				message.AddInt32("sender", sender);
				message.AddInt32("sequence", sequence);
				if (looper->PostMessage(&message) != B_OK)
					failures++;
			}
		});
	}
	// Joined before waiting for idle: with a sender still running, the queue could be empty for a
	// moment between two posts and pass for finished.
	for (std::thread& sender : senders)
		sender.join();
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));

	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(failures, 0);
	ASSERT_EQ(received.size(), size_t(kSenders * kPerSender));
	// next[s] is the sequence number due from sender s. Senders may interleave freely: (0,0),
	// (3,0), (0,1) passes, while (0,1) ahead of (0,0) fails because next[0] is still 0. Together
	// with the total of 8 * 400 = 3200 this rules out losses and duplicates.
	std::vector<int32> next(kSenders, 0);
	for (const auto& [sender, sequence] : received) {
		ASSERT_GE(sender, 0);
		ASSERT_LT(sender, kSenders);
		ASSERT_EQ(sequence, next[sender]) << "sender " << sender;
		next[sender]++;
	}
	looper->Quit();
}

TEST(LooperThreaded, LockIsRecursiveTakableFromAnyThreadAndHeldWhileHandlersRun)
{
	TestLooper* looper = new TestLooper;
	bool lockedInHandler = false;
	thread_id handlerThread = -1;
	looper->onMessage = [&](BMessage*) {
		lockedInHandler = looper->IsLocked();
		handlerThread = looper->LockingThread();
	};
	const thread_id looperThread = looper->Run();
	ASSERT_GE(looperThread, 0);
	EXPECT_EQ(looper->Thread(), looperThread);
	EXPECT_NE(looperThread, find_thread(NULL));
	// IsLocked() answers for the calling thread. The creator holds the lock from construction, so
	// this also shows that Run() gave it up.
	EXPECT_FALSE(looper->IsLocked());

	// held opens when the other thread has the lock twice over; release keeps it there until the
	// checks below are done. The plain variables are written before the first gate opens and read
	// after it.
	Gate held, release;
	thread_id holder = -1;
	int32 heldCount = 0;
	std::thread other([&] {
		ASSERT_TRUE(looper->Lock());
		ASSERT_TRUE(looper->Lock());
		holder = find_thread(NULL);
		heldCount = looper->CountLocks();
		// Posted with the lock held, so the message is queued but its handler can't start until
		// both Unlock() calls have been made.
		looper->PostMessage('hold');
		held.Open();
		release.Wait();
		looper->Unlock();
		looper->Unlock();
	});
	ASSERT_TRUE(held.Wait());
	EXPECT_EQ(heldCount, 2);
	EXPECT_EQ(looper->LockingThread(), holder);
	// False although the looper is locked, since another thread holds it. The timed attempt then
	// has to run its full 20 ms and fail.
	EXPECT_FALSE(looper->IsLocked());
	EXPECT_EQ(looper->LockWithTimeout(20000), B_TIMED_OUT);
	// The message waits for the lock.
	EXPECT_FALSE(BPrivate::wait_until_idle(20000));
	release.Open();
	other.join();

	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(lockedInHandler);
	EXPECT_EQ(handlerThread, looperThread);
	// Just this thread's own Lock(): nothing is left over from the two nested locks of the other
	// thread or from the dispatch.
	EXPECT_EQ(looper->CountLocks(), 1);
	looper->Quit();
}

TEST(LooperThreaded, LockFailsOnceTheLooperIsGoneAlsoForAThreadWaitingWhenItDies)
{
	Ending ending;
	TestLooper* looper = new TestLooper(&ending);
	Gate dying, waiterReady;
	// The handler opens dying while it holds the looper's lock, then stays until the waiter is
	// about to ask for that lock, and only then quits.
	looper->onMessage = [&](BMessage*) {
		dying.Open();
		waiterReady.Wait();
		looper->Quit();
	};
	ASSERT_GE(looper->Run(), 0);
	// Taken while the looper is alive. The messenger can still be asked after the looper has gone,
	// when the raw pointer must no longer be dereferenced.
	const BMessenger messenger(looper);
	ASSERT_TRUE(messenger.IsValid());

	ASSERT_EQ(looper->PostMessage('die!'), B_OK);
	std::atomic<status_t> waited{B_OK};
	std::thread waiter([&] {
		// The dying handler holds the lock by now.
		dying.Wait();
		waiterReady.Open();
		// Blocks behind the dying handler, then learns that the looper is gone.
		waited = messenger.LockTargetWithTimeout(kWaitLimitMicros);
	});
	waiter.join();
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));

	EXPECT_EQ(waited.load(), B_BAD_VALUE);
	EXPECT_TRUE(ending.destroyed);
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_FALSE(messenger.LockTarget());
	// The pointer dangles by now. Neither a zero timeout nor a long one may report a timeout: the
	// answer has to be that there is no such looper.
	EXPECT_EQ(lock_deleted(looper, 0), B_BAD_VALUE);
	EXPECT_EQ(lock_deleted(looper, kWaitLimitMicros), B_BAD_VALUE);
}

// The last two post in the same way, with a NULL handler, and differ only in whether a preferred
// handler was set beforehand.
enum class Addressed { kLooper, kHandler, kNoHandlerWithPreferred, kNoHandlerWithoutPreferred };

// The name becomes the suffix of the test's name, so it must be unique and alphanumeric. The
// receiver is the one entry expected in the log.
struct RoutingCase {
	const char* name;
	Addressed addressed;
	const char* receiver;
};

class LooperRouting : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(LooperRouting, MessageReachesTheHandlerItIsAddressedTo)
{
	const RoutingCase& routing = GetParam();
	std::vector<std::string> log;
	TestLooper* looper = new TestLooper;
	looper->onMessage = [&log](BMessage*) { log.push_back("looper"); };
	NamedHandler* handler = new NamedHandler("handler", &log);
	NamedHandler* preferred = new NamedHandler("preferred", &log);
	// Handlers are added before Run(), while the creator still holds the lock the looper was born
	// with, so no Lock() is needed.
	looper->AddHandler(handler);
	looper->AddHandler(preferred);
	if (routing.addressed == Addressed::kNoHandlerWithPreferred)
		looper->SetPreferredHandler(preferred);
	ASSERT_GE(looper->Run(), 0);

	BMessage message('rout');
	switch (routing.addressed) {
		// Leaving the handler out addresses the looper itself. Passing NULL, as below, asks for
		// the preferred handler and falls back to the looper if there is none.
		case Addressed::kLooper: ASSERT_EQ(looper->PostMessage(&message), B_OK); break;
		case Addressed::kHandler: ASSERT_EQ(looper->PostMessage(&message, handler), B_OK); break;
		case Addressed::kNoHandlerWithPreferred:
		case Addressed::kNoHandlerWithoutPreferred:
			ASSERT_EQ(looper->PostMessage(&message, NULL), B_OK);
			break;
	}
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));

	ASSERT_TRUE(looper->Lock());
	// Compares the whole log, so a second delivery fails just as a wrong receiver does.
	EXPECT_EQ(log, std::vector<std::string>{routing.receiver});
	// The looper does not own its handlers. They are taken off under the lock, and the test
	// deletes them once the looper has gone.
	looper->RemoveHandler(handler);
	looper->RemoveHandler(preferred);
	looper->Quit();
	delete handler;
	delete preferred;
}

INSTANTIATE_TEST_SUITE_P(Targets, LooperRouting,
	::testing::Values(RoutingCase{"Looper", Addressed::kLooper, "looper"},
		RoutingCase{"Handler", Addressed::kHandler, "handler"},
		RoutingCase{"PreferredHandler", Addressed::kNoHandlerWithPreferred, "preferred"},
		RoutingCase{"LooperWhenNoneIsPreferred", Addressed::kNoHandlerWithoutPreferred, "looper"}),
	[](const ::testing::TestParamInfo<RoutingCase>& info) { return info.param.name; });

TEST(LooperThreaded, MessageForAHandlerThatLeftOrDiedBeforeDispatchIsDropped)
{
	std::vector<std::string> log;
	TestLooper* looper = new TestLooper;
	looper->onMessage = [&log](BMessage*) { log.push_back("looper"); };
	NamedHandler* removed = new NamedHandler("removed", &log);
	NamedHandler* deleted = new NamedHandler("deleted", &log);
	NamedHandler* staying = new NamedHandler("staying", &log);
	looper->AddHandler(removed);
	looper->AddHandler(deleted);
	looper->AddHandler(staying);
	EXPECT_EQ(looper->CountHandlers(), 4);  // the looper is its own first handler
	EXPECT_EQ(looper->HandlerAt(0), looper);
	EXPECT_EQ(deleted->Looper(), looper);
	ASSERT_GE(looper->Run(), 0);

	// Queued while the looper is held, so that nothing is dispatched before the handlers go.
	ASSERT_TRUE(looper->Lock());
	// All three are accepted because each handler still belongs to the looper when its message is
	// posted; what counts for the first two is that this has changed by dispatch.
	ASSERT_EQ(looper->PostMessage('rmvd', removed), B_OK);
	ASSERT_EQ(looper->PostMessage('dltd', deleted), B_OK);
	ASSERT_EQ(looper->PostMessage('stay', staying), B_OK);
	EXPECT_TRUE(looper->RemoveHandler(removed));
	EXPECT_FALSE(looper->RemoveHandler(removed));
	delete deleted;  // leaves the looper by itself
	// The looper itself and staying are left of the four, so staying moves up from index 3 to 1.
	EXPECT_EQ(looper->CountHandlers(), 2);
	EXPECT_EQ(looper->IndexOf(staying), 1);
	EXPECT_EQ(removed->Looper(), nullptr);
	looper->Unlock();
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));

	ASSERT_TRUE(looper->Lock());
	// No "looper" entry either: a message whose handler has gone is dropped, not passed on to the
	// looper.
	EXPECT_EQ(log, std::vector<std::string>{"staying"});
	// Unlike the earlier post to the same handler, this one is refused at once, since the handler
	// has already left the looper.
	EXPECT_EQ(looper->PostMessage('agin', removed), B_MISMATCHED_VALUES);
	looper->Quit();
	// The looper's end leaves its remaining handlers free.
	EXPECT_EQ(staying->Looper(), nullptr);
	delete staying;
	delete removed;
}

TEST(LooperThreaded, QuitFromAnotherThreadServesWhatWaitsThenDeletesInTheLoopersThread)
{
	Ending ending;
	TestLooper* looper = new TestLooper(&ending);
	std::vector<uint32> served;
	looper->onMessage = [&served](BMessage* message) { served.push_back(message->what); };
	const thread_id looperThread = looper->Run();
	ASSERT_GE(looperThread, 0);

	// Holding the lock while posting keeps all three messages in the queue until Quit(), so
	// serving them has to be part of quitting.
	ASSERT_TRUE(looper->Lock());
	for (uint32 what : {'one_', 'two_', 'thre'})
		ASSERT_EQ(looper->PostMessage(what), B_OK);
	looper->Quit();

	// Quit() returned: the destructor has finished, in the looper's own thread, locked.
	EXPECT_TRUE(ending.destroyed);
	EXPECT_EQ(ending.thread, looperThread);
	EXPECT_TRUE(ending.lockedInDestructor);
	// Read without a lock: the looper has ended, so nothing writes to the vector any more.
	EXPECT_EQ(served, (std::vector<uint32>{'one_', 'two_', 'thre'}));
	EXPECT_EQ(BLooper::LooperForThread(looperThread), nullptr);
}

struct QuitRequestCase {
	const char* name;
	bool agrees;
};

class LooperQuitRequest : public ::testing::TestWithParam<QuitRequestCase> {};

TEST_P(LooperQuitRequest, QuitRequestedDecidesWhetherTheLooperEnds)
{
	Ending ending;
	TestLooper* looper = new TestLooper(&ending);
	// Set before Run(), when no other thread can be reading it yet.
	looper->agreesToQuit = GetParam().agrees;
	const thread_id looperThread = looper->Run();
	ASSERT_GE(looperThread, 0);
	const BMessenger messenger(looper);

	ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED), B_OK);
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	EXPECT_EQ(ending.destroyed.load(), GetParam().agrees);
	EXPECT_EQ(messenger.IsValid(), !GetParam().agrees);
	// The looper has been deleted in this case, so the test must return before it uses the pointer
	// again.
	if (GetParam().agrees) {
		EXPECT_EQ(ending.thread, looperThread);
		return;
	}
	// A looper that refused still serves.
	bool served = false;
	// The looper's thread is running and calls onMessage under the lock, so the function may only
	// be replaced with the lock held.
	ASSERT_TRUE(looper->Lock());
	looper->onMessage = [&served](BMessage*) { served = true; };
	looper->Unlock();
	ASSERT_EQ(messenger.SendMessage('more'), B_OK);
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(served);
	looper->Quit();
	EXPECT_TRUE(ending.destroyed);
}

INSTANTIATE_TEST_SUITE_P(Answers, LooperQuitRequest,
	::testing::Values(QuitRequestCase{"Agrees", true}, QuitRequestCase{"Refuses", false}),
	[](const ::testing::TestParamInfo<QuitRequestCase>& info) { return info.param.name; });

// Quit() from another thread returns when the looper is destroyed. From the looper's own thread it
// has to return with the looper alive and locked, as the handler calling it is still running on
// that object.
TEST(LooperThreaded, QuitInItsOwnThreadLetsTheHandlerFinishBeforeTheLooperGoes)
{
	Ending ending;
	TestLooper* looper = new TestLooper(&ending);
	bool aliveAfterQuit = false;
	looper->onMessage = [&](BMessage*) {
		looper->Quit();
		aliveAfterQuit = !ending.destroyed && looper->IsLocked();
	};
	ASSERT_GE(looper->Run(), 0);
	ASSERT_EQ(looper->PostMessage('bye!'), B_OK);
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	EXPECT_TRUE(aliveAfterQuit);
	EXPECT_TRUE(ending.destroyed);
}

TEST(LooperThreaded, LooperThatNeverRanStartsLockedByItsCreatorAndQuitDeletesItAtOnce)
{
	Ending ending;
	TestLooper* looper = new TestLooper(&ending);
	EXPECT_TRUE(looper->IsLocked());
	EXPECT_EQ(looper->LockingThread(), find_thread(NULL));
	EXPECT_EQ(looper->CountLocks(), 1);
	EXPECT_EQ(looper->Thread(), -1);
	// Queued, but nothing will serve it; the looper's end takes it away.
	EXPECT_EQ(looper->PostMessage('wait'), B_OK);
	EXPECT_TRUE(looper->HasQueued('wait'));
	// No Lock() before this, because the creator's lock from construction is still held. With no
	// thread to wait for, the looper is destroyed right here in the calling thread.
	looper->Quit();
	EXPECT_TRUE(ending.destroyed);
	EXPECT_EQ(ending.thread, find_thread(NULL));
	// The message that was never served must not count as pending after its looper has gone, or
	// this wait would run into its limit.
	EXPECT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
}

TEST(LooperThreaded, IdleMeansEveryMessageAndTheWorkItHandedOnIsDone)
{
	constexpr int32 kBurst = 300;
	constexpr int32 kHandedOn = 5;
	TestLooper* looper = new TestLooper;
	TestLooper* next = new TestLooper(NULL, "next looper");
	int32 served = 0;
	int32 handedOn = 0;
	int32 nextServed = 0;
	std::vector<int32> seenAtDrain;
	bool drainedLockedInOwnThread = true;
	looper->onMessage = [&](BMessage* message) {
		// The 'more' messages posted by the drain hook arrive here too but are not counted, so
		// served ends at exactly kBurst.
		if (message->what == 'work')
			served++;
	};
	// Called when the looper has emptied its queue. That can happen several times during the
	// burst, as the looper serves while the test is still posting.
	looper->onDrained = [&] {
		seenAtDrain.push_back(served);
		drainedLockedInOwnThread = drainedLockedInOwnThread && looper->IsLocked()
			&& looper->LockingThread() == looper->Thread();
		// Work handed on from the drain hook, to this looper and to another.
		if (handedOn < kHandedOn) {
			// The limit ends the cycle: each 'more' leads to another drain, and without it the
			// looper would never become idle. Five drains post five messages to each looper.
			handedOn++;
			looper->PostMessage('more');
			next->PostMessage('next');
		}
	};
	next->onMessage = [&](BMessage*) { nextServed++; };
	ASSERT_GE(looper->Run(), 0);
	ASSERT_GE(next->Run(), 0);

	for (int32 i = 0; i < kBurst; i++)
		ASSERT_EQ(looper->PostMessage('work'), B_OK);
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));

	// Both locks are taken before reading, since the counters are written in two different looper
	// threads.
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(next->Lock());
	EXPECT_EQ(served, kBurst);
	EXPECT_EQ(handedOn, kHandedOn);
	EXPECT_EQ(nextServed, kHandedOn);
	ASSERT_FALSE(seenAtDrain.empty());
	// Only the last drain has to have seen all 300; earlier ones may have caught up with the
	// posting and seen fewer.
	EXPECT_EQ(seenAtDrain.back(), kBurst);
	EXPECT_TRUE(drainedLockedInOwnThread);
	next->Quit();
	looper->Quit();
}

TEST(LooperThreaded, QueuePeekSeesOnlyWhatIsWaiting)
{
	TestLooper* looper = new TestLooper;
	ASSERT_GE(looper->Run(), 0);
	// With the lock held the looper can't take the message out, so the first peek is certain to
	// find it.
	ASSERT_TRUE(looper->Lock());
	ASSERT_EQ(looper->PostMessage('wait'), B_OK);
	EXPECT_TRUE(looper->HasQueued('wait'));
	EXPECT_FALSE(looper->HasQueued('othr'));
	looper->Unlock();
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	EXPECT_FALSE(looper->HasQueued('wait'));
	quit(looper);
}

TEST(LooperThreaded, DetachedMessageOutlivesItsDispatch)
{
	TestLooper* looper = new TestLooper;
	BMessage* detached = NULL;
	bool currentWhileDispatching = false;
	bool currentAfterDetaching = true;
	looper->onMessage = [&](BMessage* message) {
		currentWhileDispatching = looper->CurrentMessage() == message;
		// Detaching hands the message over to the caller: the looper no longer has a current
		// message and does not delete this one after the dispatch. The test deletes it below.
		detached = looper->DetachCurrentMessage();
		currentAfterDetaching = looper->CurrentMessage() != NULL;
	};
	ASSERT_GE(looper->Run(), 0);
	BMessage message('dtch');
	message.AddString("kept", "intact");
	ASSERT_EQ(looper->PostMessage(&message), B_OK);
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));

	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(currentWhileDispatching);
	EXPECT_FALSE(currentAfterDetaching);
	EXPECT_EQ(looper->CurrentMessage(), nullptr);
	ASSERT_NE(detached, nullptr);
	// Posting queued a copy, so the detached message is not the local one, yet it carries the same
	// fields.
	EXPECT_NE(detached, &message);
	EXPECT_EQ(detached->what, uint32('dtch'));
	const char* kept = NULL;
	ASSERT_EQ(detached->FindString("kept", &kept), B_OK);
	EXPECT_STREQ(kept, "intact");
	// Comes after the last use of kept, which points into the message's own data.
	delete detached;
	looper->Quit();
}

TEST(LooperThreaded, LooperForThreadAndFindThreadKnowTheLoopersThread)
{
	TestLooper* looper = new TestLooper(NULL, "findable looper");
	const thread_id looperThread = looper->Run();
	ASSERT_GE(looperThread, 0);
	EXPECT_EQ(BLooper::LooperForThread(looperThread), looper);
	// The test's thread runs no looper, so there is none to find for it.
	EXPECT_EQ(BLooper::LooperForThread(find_thread(NULL)), nullptr);
	// Thread names keep 15 bytes.
	EXPECT_EQ(find_thread("findable looper"), looperThread);
	EXPECT_EQ(find_thread("no such thread here"), B_NAME_NOT_FOUND);
	quit(looper);
}

TEST(LockerThreaded, LockerIsRecursiveAndExcludesOtherThreadsUntilFullyReleased)
{
	BLocker locker("test locker");
	ASSERT_TRUE(locker.Lock());
	ASSERT_TRUE(locker.Lock());
	EXPECT_EQ(locker.CountLocks(), 2);
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(locker.LockingThread(), find_thread(NULL));
	// Tries the locker from a new thread and gives back what it got it. Joining before the return
	// lets the thread write to plain locals. lockedThere starts out true, so the check also fails
	// if the thread never stored its answer.
	auto fromAnotherThread = [&locker](bigtime_t timeout) {
		status_t status = B_ERROR;
		bool lockedThere = true;
		std::thread([&] {
			lockedThere = locker.IsLocked();
			status = locker.LockWithTimeout(timeout);
			if (status == B_OK)
				locker.Unlock();
		}).join();
		EXPECT_FALSE(lockedThere);
		return status;
	};
	EXPECT_EQ(fromAnotherThread(10000), B_TIMED_OUT);
	locker.Unlock();
	// One of two locks has been given back, so the count is 1 and others are still kept out. A
	// timeout of 0 tries once without waiting and also reports B_TIMED_OUT.
	EXPECT_EQ(fromAnotherThread(0), B_TIMED_OUT);
	locker.Unlock();
	EXPECT_EQ(locker.LockingThread(), -1);
	EXPECT_EQ(fromAnotherThread(0), B_OK);

	// Exclusion under contention: every increment counts.
	constexpr int kThreads = 4;
	constexpr int kRounds = 5000;
	// Deliberately neither atomic nor otherwise guarded: two overlapping increments could lose
	// one, and the total would fall short of 4 * 5000 = 20000.
	int counter = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([&] {
			for (int i = 0; i < kRounds; i++) {
				// Scoped to one round, so the locker is released and fought over again for every
				// increment.
				BAutolock hold(locker);
				if (hold.IsLocked())
					counter++;
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(counter, kThreads * kRounds);
}

}  // namespace
