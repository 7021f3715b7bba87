#pragma once
// What a looper shares with the threads that address it. Held by shared_ptr, so a
// messenger or a thread waiting for the lock can still reach it after the looper died.
#include <Locker.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace BPrivate {

// A queue of message copies, as a Be port. NULL entries ask the looper to quit.
class Port {
public:
	explicit Port(bool countsActivity) : fCountsActivity(countsActivity) {}
	Port(const Port&) = delete;
	Port& operator=(const Port&) = delete;
	~Port();

	// Takes the message, or leaves it to the caller and fails with B_BAD_PORT_ID once closed.
	status_t Push(BMessage* message);
	// Waits until a message is queued; false on timeout. A message stays queued (and
	// visible to Contains) until it is taken.
	bool WaitForMessage(bigtime_t timeout);
	// The first message, NULL for a quit request. Only the one reader of a port takes.
	BMessage* Take();
	bool IsEmpty() const;
	bool Contains(uint32 what) const;
	// Refuses further messages and deletes those still queued.
	void Close();

private:
	mutable std::mutex fMutex;
	std::condition_variable fArrived;
	std::deque<BMessage*> fQueue;
	bool fOpen = true;
	const bool fCountsActivity;
};

struct LooperState {
	// A looper's state, or with looper NULL a synchronous sender's reply mailbox.
	LooperState(BLooper* looper, int32 token);

	BLooper* const looper;
	const int32 token;
	Port port;
	RecursiveLock lock;
	std::atomic<thread_id> thread{-1};

	// Touched only by the holder of the lock.
	std::vector<BHandler*> handlers;
	BHandler* preferred = NULL;
	BMessage* current = NULL;
	bool quitNow = false;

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

// Queues a copy of message for state's looper, addressed to handlerToken or, when
// preferred, to the looper's preferred handler.
status_t post(LooperState& state, int32 handlerToken, bool preferred, const BMessage& message,
	const BMessenger& replyTo, bool sourceWaiting);
// The queue behind a messenger while its looper, and the handler it names, are there.
std::shared_ptr<LooperState> find_target(const BMessenger& target);
// Posts through the registry; B_BAD_PORT_ID when the target is gone.
status_t post(const BMessenger& target, const BMessage& message, const BMessenger& replyTo,
	bool sourceWaiting = false);

}  // namespace BPrivate

// The looper side: serving the queue. Nested in BLooper for its protected hooks.
struct BLooper::State : BPrivate::LooperState {
	using LooperState::LooperState;

	// Serves messages until the looper quits. Returns in the calling thread with the
	// looper locked once and one unit of activity still open (the last message or the
	// quit request), which the caller ends when it is done with the looper.
	void Serve();
	void Dispatch(BMessage* message);
	static void ThreadMain(std::shared_ptr<State> state, std::string name);
};
