#pragma once
// Who waits for whom. Each blocking wait of the kits (for a lock, for room in a queue, for a
// reply, for a looper to end) is registered for its thread as the thread that has to move for
// it to end: the lock's holder, the queue's reader, the looper's thread. A thread waits for one
// thing at a time, so following those threads from any waiter either ends at a thread that
// runs or comes back round: a cycle, which no thread in it can leave.
//
// Waiting for room in a full queue is the one wait that can be given up: the message then goes
// in over the capacity. So no such wait is begun where the chain leads back to the waiter, and
// a wait of any kind that closes a cycle makes the waits for room in it give up at once. A
// cycle can only close when a thread begins to wait (a running thread waits for nobody), so
// these two checks keep every cycle open.
#include <OS.h>

#include <atomic>
#include <functional>

namespace BPrivate {

class ThreadWait {
public:
	// The calling thread waits, until the object goes, for the thread that holder names when
	// asked (-1: none). giveUp, for a wait for room, is called (not under any lock of this
	// graph) when the wait must end; GivenUp() is true from then on, and also when the wait
	// should not begin at all.
	explicit ThreadWait(const std::atomic<thread_id>& holder,
		std::function<void()> giveUp = nullptr);
	~ThreadWait();
	ThreadWait(const ThreadWait&) = delete;
	ThreadWait& operator=(const ThreadWait&) = delete;

	bool GivenUp() const { return fGivenUp.load(); }

private:
	friend class WaitGraph;

	const std::atomic<thread_id>& fHolder;
	std::function<void()> fGiveUp;
	std::atomic<bool> fGivenUp{false};
	const thread_id fThread;
};

}  // namespace BPrivate
