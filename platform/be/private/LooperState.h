#pragma once
// What a looper shares with the threads that address it. Held by shared_ptr, so a
// messenger or a thread waiting for the lock can still reach it after the looper died.
#include <Activity.h>
#include <EventDelivery.h>
#include <Locker.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace BPrivate {

// A queue of message copies, as a Be port. NULL entries ask the looper to quit. A looper's
// queue counts each entry as activity until it is served or dropped.
//
// A port has a capacity. A program thread sending to a full queue waits for room; so nothing
// waits where no one could make room, a wait is skipped, and the message goes in over the
// capacity, when the queue has no reader (its looper is not serving, or no longer) or when the
// reader waits, through others, for the sender (WaitGraph.h): a looper posting to itself, a
// thread that holds the looper's lock, two loopers sending to each other with both queues
// full. The window server's messages never wait (PushWithoutWaiting).
class Port {
public:
	// A capacity of 0 has no bound, for a sender's reply mailbox.
	Port(int32 capacity, bool countsActivity);
	Port(const Port&) = delete;
	Port& operator=(const Port&) = delete;
	~Port();

	struct Entry {
		BMessage* message = NULL;  // NULL for a quit request
		Activity pending;
	};

	// Takes the message, waiting up to timeout for room while the queue is full: B_WOULD_BLOCK
	// (timeout 0) or B_TIMED_OUT when none came, B_BAD_PORT_ID once closed. On failure the
	// message is left to the caller.
	status_t Push(BMessage* message, bigtime_t timeout = B_INFINITE_TIMEOUT);
	// Takes the message at once, over the capacity if need be, thinning the input of a full
	// queue as deliver_event says (EventDelivery.h). A dropped message still returns B_OK.
	status_t PushWithoutWaiting(BMessage* message);
	// Waits until a message is queued; false on timeout. A message stays queued (and
	// visible to Contains) until it is taken.
	bool WaitForMessage(bigtime_t timeout);
	// The first entry. Only the one reader of a port takes.
	Entry Take();
	bool IsEmpty() const;
	bool Contains(uint32 what) const;
	bool NextIs(uint32 what) const;
	// The thread serving the queue, -1 while none does.
	void SetReader(thread_id reader);
	const std::atomic<thread_id>& Reader() const { return fReader; }
	// Refuses further messages and deletes those still queued.
	void Close();

private:
	// Shared with a sender that waits for room, which may be told to give up after the
	// port is gone.
	struct Signals {
		std::mutex mutex;
		std::condition_variable arrived;
		std::condition_variable room;
	};

	bool Full() const { return fCapacity > 0 && fQueue.size() >= size_t(fCapacity); }
	// With the mutex held: what becomes of the window server's message; what it supersedes
	// is moved to superseded.
	enum class Admission { APPEND, IN_PLACE, DROP };
	Admission Admit(BMessage* message, std::deque<Entry>* superseded);
	bool AdmitKey(const BMessage& message, bool overflowing);
	bool AdmitButtons(const BMessage& message, bool overflowing);
	// With the mutex held: B_OK once the message may go in.
	status_t WaitForRoom(std::unique_lock<std::mutex>& guard, bigtime_t timeout);
	void Append(BMessage* message);
	static void Delete(std::deque<Entry>& entries);

	const std::shared_ptr<Signals> fSignals = std::make_shared<Signals>();
	std::mutex& fMutex = fSignals->mutex;
	std::deque<Entry> fQueue;
	bool fOpen = true;
	std::atomic<thread_id> fReader{-1};
	const int32 fCapacity;
	const bool fCountsActivity;
	// What Admit dropped and must drop the rest of: the keys whose press went, and a click.
	std::bitset<128> fDroppedKeys;
	bool fDroppingClick = false;
	int32 fButtonsHeld = 0;  // as the last press or release that went in left them
};

struct LooperState {
	// A looper's state, or with looper NULL (and no capacity) a synchronous sender's reply
	// mailbox.
	LooperState(BLooper* looper, int32 token, int32 capacity = 0);

	BLooper* const looper;
	const int32 token;
	Port port;
	RecursiveLock lock;
	std::atomic<thread_id> thread{-1};
	// The priority its thread runs at, set before Run().
	int32 priority = B_NORMAL_PRIORITY;

	// Touched only by the holder of the lock.
	std::vector<BHandler*> handlers;
	BHandler* preferred = NULL;
	BMessage* current = NULL;
	bool quitNow = false;
	// Touched only by the looper's thread: the count of the message being served, given up
	// meanwhile by a handler that blocks (BAlert::Go).
	Activity dispatching;

	// Whether Run() gave it a thread, and whether that thread is done with it.
	void MarkSpawned();
	bool Spawned() const;
	void MarkFinished();
	void WaitFinished();
	void PublishThread(thread_id id);
	thread_id WaitThread();

private:
	mutable std::mutex fThreadMutex;
	std::condition_variable fThreadChanged;
	bool fSpawned = false;
	bool fFinished = false;
};

// How a copy goes into a queue: waiting up to a timeout for room, or never waiting.
struct Posting {
	bigtime_t timeout = B_INFINITE_TIMEOUT;
	bool waits = true;
};

// Queues a copy of message for state's looper, addressed to handlerToken or, when
// preferred, to the looper's preferred handler.
status_t post(LooperState& state, int32 handlerToken, bool preferred, const BMessage& message,
	const BMessenger& replyTo, bool sourceWaiting, Posting how);
// The queue behind a messenger while its looper, and the handler it names, are there.
std::shared_ptr<LooperState> find_target(const BMessenger& target);
// Posts through the registry; B_BAD_PORT_ID when the target is gone.
status_t post(const BMessenger& target, const BMessage& message, const BMessenger& replyTo,
	Posting how = Posting());

}  // namespace BPrivate

// The looper side: serving the queue. Nested in BLooper for its protected hooks.
struct BLooper::State : BPrivate::LooperState {
	using LooperState::LooperState;

	// Serves messages until the looper quits. Returns in the calling thread with the
	// looper locked once, and the count of the last message or the quit request, which the
	// caller holds until it is done with the looper.
	BPrivate::Activity Serve();
	void Dispatch(BMessage* message);
	static void ThreadMain(std::shared_ptr<State> state, std::string name);
};
