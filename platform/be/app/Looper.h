#pragma once
#include <Handler.h>
#include <Messenger.h>

#include <memory>

class BMessage;

enum {
	B_LOW_PRIORITY = 5,
	B_NORMAL_PRIORITY = 10,
	B_DISPLAY_PRIORITY = 15,
	B_URGENT_DISPLAY_PRIORITY = 20,
	B_REAL_TIME_DISPLAY_PRIORITY = 100,
	B_URGENT_PRIORITY = 110,
	B_REAL_TIME_PRIORITY = 120
};

#define B_LOOPER_PORT_DEFAULT_CAPACITY 200

// A looper is a thread with a queue of message copies, of a bounded length. Its lock is
// recursive and can be taken from any thread; handlers run with it held.
class B_EXPORT BLooper : public BHandler {
public:
	BLooper(const char* name = NULL, int32 priority = B_NORMAL_PRIORITY,
		int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
	virtual ~BLooper();

	// Posting queues a copy; while the queue holds portCapacity messages the poster waits
	// for room, unless the looper posts to itself or no one could make room (LooperState.h).
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = NULL);
	status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = NULL);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	BMessage* CurrentMessage() const;
	BMessage* DetachCurrentMessage();

	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	BHandler* HandlerAt(int32 index) const;
	int32 IndexOf(BHandler* handler) const;
	BHandler* PreferredHandler() const;
	void SetPreferredHandler(BHandler* handler);

	// Starts the looper's thread, with the looper unlocked by the caller's one lock.
	virtual thread_id Run();
	// Ends the loop and deletes the looper, in the looper's thread. Called with the looper locked.
	// In the looper's own thread the looper goes once the current dispatch returns; from
	// another thread Quit() returns after the destructor has finished; a looper that never
	// ran is deleted at once.
	virtual void Quit();
	virtual bool QuitRequested();

	// False once the looper is gone, also for a thread still waiting when it dies.
	bool Lock();
	status_t LockWithTimeout(bigtime_t timeout);
	void Unlock();
	bool IsLocked() const;
	thread_id Thread() const;
	thread_id LockingThread() const;
	int32 CountLocks() const;

	static BLooper* LooperForThread(thread_id thread);

protected:
	// Called in the looper's thread, locked, each time its queue has run empty.
	// Windows run their update cycle here.
	virtual void QueueDrained();
	// True when a message with this code waits in the queue (for GetMouse's queue check).
	bool HasQueuedMessage(uint32 what) const;
	// True when the next message to come has this code.
	bool NextQueuedMessageIs(uint32 what) const;

private:
	friend class BMessenger;
	friend class BApplication;
	struct State;
	std::shared_ptr<State> fState;
};
