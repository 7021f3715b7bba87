// Loopers. A looper's queue, lock and thread id live in a shared State that
// outlives the object, so that messengers and lock waiters fail cleanly once it is gone.
//
// Quitting: Quit() from the looper's own thread only marks the loop to end; the
// looper is deleted in its thread as soon as the current dispatch returns (code after
// Quit() in a handler still runs, with the object intact). Quit() from another thread
// queues a quit request behind the messages already waiting, gives up every hold the
// caller has on the lock and waits until the looper's destructor has finished in the
// looper's thread. A looper that never ran is deleted by Quit() at once.
#include <Looper.h>

#include <Activity.h>
#include <AppDefs.h>
#include <Message.h>
#include <OS.h>

#include "HandlerRegistry.h"
#include "LooperState.h"
#include "ServerEvents.h"
#include "ThreadPriority.h"
#include "WaitGraph.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

namespace BPrivate {

Port::Port(int32 capacity, bool countsActivity)
	: fCapacity(capacity),
	  fCountsActivity(countsActivity)
{}

Port::~Port()
{
	Close();
}

status_t Port::Push(BMessage* message, bigtime_t timeout)
{
	{
		std::unique_lock<std::mutex> guard(fMutex);
		if (!fOpen)
			return B_BAD_PORT_ID;
		status_t status = WaitForRoom(guard, timeout);
		if (status != B_OK)
			return status;
		Append(message);
	}
	// The port outlives this call: whoever pushes holds a reference to its state.
	fSignals->arrived.notify_one();
	return B_OK;
}

status_t Port::WaitForRoom(std::unique_lock<std::mutex>& guard, bigtime_t timeout)
{
	if (!Full() || fReader.load() < 0)
		return B_OK;
	// Told to give up from another thread, which may outlive the port.
	std::shared_ptr<Signals> signals = fSignals;
	ThreadWait wait(fReader, [signals] {
		std::lock_guard<std::mutex> hold(signals->mutex);
		signals->room.notify_all();
	});
	// Room, or no one left who could make it: the message then goes in over the capacity.
	auto room = [&] { return !fOpen || !Full() || fReader.load() < 0 || wait.GivenUp(); };
	if (!room()) {
		if (timeout <= 0)
			return B_WOULD_BLOCK;
		if (timeout == B_INFINITE_TIMEOUT)
			fSignals->room.wait(guard, room);
		else if (!fSignals->room.wait_for(guard, std::chrono::microseconds(timeout), room))
			return B_TIMED_OUT;
	}
	return fOpen ? status_t(B_OK) : status_t(B_BAD_PORT_ID);
}

void Port::Append(BMessage* message)
{
	// Counted before it can be seen, so the count never dips to zero in between.
	fQueue.push_back({message, fCountsActivity ? Activity::Begin() : Activity()});
}

status_t Port::PushWithoutWaiting(BMessage* message)
{
	std::deque<Entry> superseded;
	Admission admission = Admission::APPEND;
	{
		std::lock_guard<std::mutex> guard(fMutex);
		if (!fOpen)
			return B_BAD_PORT_ID;
		if (message != NULL)
			admission = Admit(message, &superseded);
		if (admission == Admission::APPEND)
			Append(message);
		else if (admission == Admission::DROP)
			superseded.push_back({message, Activity()});
	}
	if (admission == Admission::APPEND)
		fSignals->arrived.notify_one();
	Delete(superseded);
	return B_OK;
}

Port::Admission Port::Admit(BMessage* message, std::deque<Entry>* superseded)
{
	const bool overflowing = fCapacity > 0 && fQueue.size() >= size_t(fCapacity + kServerOverflow);
	if (Full()) {
		const uint32 what = message->what;
		auto isKind = [what](const Entry& entry) {
			return entry.message != NULL && entry.message->what == what;
		};
		switch (what) {
			case B_MOUSE_MOVED:
				while (!fQueue.empty() && isKind(fQueue.back())) {
					superseded->push_back(std::move(fQueue.back()));
					fQueue.pop_back();
				}
				return Admission::APPEND;
			case B_WINDOW_MOVED:
			case B_WINDOW_RESIZED:
			case B_WINDOW_ACTIVATED: {
				// In place, so that the moves around it never pile up behind it.
				auto past = std::make_reverse_iterator(fQueue.begin() + fCapacity);
				auto last = std::find_if(fQueue.rbegin(), past, isKind);
				if (last == past)
					return Admission::APPEND;
				superseded->push_back({last->message, Activity()});
				last->message = message;
				return Admission::IN_PLACE;
			}
		}
	}
	bool admitted = AdmitKey(*message, overflowing) && AdmitButtons(*message, overflowing);
	return admitted ? Admission::APPEND : Admission::DROP;
}

bool Port::AdmitKey(const BMessage& message, bool overflowing)
{
	KeyEvent event;
	if (!KeyEvent::Decode(message, &event))
		return true;
	const int32 key = event.key;
	if (key < 0 || size_t(key) >= fDroppedKeys.size())
		return true;
	if (fDroppedKeys.test(key)) {
		if (message.what == B_KEY_UP)
			fDroppedKeys.reset(key);
		return false;
	}
	if (message.what == B_KEY_UP)
		return true;
	// A repeat goes alone: the key's press and release went in.
	if (event.repeats > 0 && Full())
		return false;
	if (overflowing)
		fDroppedKeys.set(key);
	return !overflowing;
}

bool Port::AdmitButtons(const BMessage& message, bool overflowing)
{
	MouseEvent event;
	if (message.what == B_MOUSE_MOVED || !MouseEvent::Decode(message, &event))
		return true;
	const int32 buttons = int32(event.buttons);
	if (fDroppingClick) {
		if (message.what == B_MOUSE_UP && buttons == 0)
			fDroppingClick = false;
		return false;
	}
	if (message.what == B_MOUSE_DOWN && overflowing && fButtonsHeld == 0) {
		fDroppingClick = true;
		return false;
	}
	fButtonsHeld = buttons;
	return true;
}

bool Port::WaitForMessage(bigtime_t timeout)
{
	std::unique_lock<std::mutex> guard(fMutex);
	auto waiting = [this] { return !fQueue.empty(); };
	if (timeout == B_INFINITE_TIMEOUT) {
		fSignals->arrived.wait(guard, waiting);
		return true;
	}
	return fSignals->arrived.wait_for(guard,
		std::chrono::microseconds(max_c<bigtime_t>(timeout, 0)), waiting);
}

Port::Entry Port::Take()
{
	Entry entry;
	{
		std::lock_guard<std::mutex> guard(fMutex);
		entry = std::move(fQueue.front());
		fQueue.pop_front();
	}
	fSignals->room.notify_all();
	return entry;
}

bool Port::IsEmpty() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fQueue.empty();
}

bool Port::NextIs(uint32 what) const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return !fQueue.empty() && fQueue.front().message != NULL
		&& fQueue.front().message->what == what;
}

bool Port::Contains(uint32 what) const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return std::any_of(fQueue.begin(), fQueue.end(), [what](const Entry& entry) {
		return entry.message != NULL && entry.message->what == what;
	});
}

void Port::SetReader(thread_id reader)
{
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fReader = reader;
	}
	// Those waiting for room that nobody will make now go on.
	fSignals->room.notify_all();
}

void Port::Close()
{
	std::deque<Entry> left;
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fOpen = false;
		left.swap(fQueue);
	}
	fSignals->room.notify_all();
	Delete(left);
}

void Port::Delete(std::deque<Entry>& entries)
{
	// Deleted outside the mutex: a message whose sender waits answers it from its destructor.
	for (Entry& entry : entries) {
		delete entry.message;
		entry.pending.End();
	}
}

LooperState::LooperState(BLooper* looper, int32 token, int32 capacity)
	: looper(looper),
	  token(token),
	  port(capacity, looper != NULL)
{}

void LooperState::MarkSpawned()
{
	std::lock_guard<std::mutex> guard(fThreadMutex);
	fSpawned = true;
}

bool LooperState::Spawned() const
{
	std::lock_guard<std::mutex> guard(fThreadMutex);
	return fSpawned;
}

void LooperState::MarkFinished()
{
	std::lock_guard<std::mutex> guard(fThreadMutex);
	fFinished = true;
	fThreadChanged.notify_all();
}

void LooperState::WaitFinished()
{
	std::unique_lock<std::mutex> guard(fThreadMutex);
	if (fFinished)
		return;
	ThreadWait wait(thread);
	fThreadChanged.wait(guard, [this] { return fFinished; });
}

void LooperState::PublishThread(thread_id id)
{
	std::lock_guard<std::mutex> guard(fThreadMutex);
	thread = id;
	fThreadChanged.notify_all();
}

thread_id LooperState::WaitThread()
{
	std::unique_lock<std::mutex> guard(fThreadMutex);
	fThreadChanged.wait(guard, [this] { return thread.load() >= 0; });
	return thread;
}

}  // namespace BPrivate

BPrivate::Activity BLooper::State::Serve()
{
	port.SetReader(find_thread(NULL));
	for (;;) {
		port.WaitForMessage(B_INFINITE_TIMEOUT);
		lock.Lock();
		BPrivate::Port::Entry entry = port.Take();
		dispatching = std::move(entry.pending);
		if (entry.message == NULL)
			break;
		Dispatch(entry.message);
		if (!quitNow && port.IsEmpty())
			looper->QueueDrained();
		if (quitNow)
			break;
		lock.Unlock();
		dispatching.End();
	}
	port.SetReader(-1);
	return std::move(dispatching);
}

void BLooper::State::Dispatch(BMessage* message)
{
	const BMessage::delivery_info& delivery = message->Delivery();
	BHandler* handler;
	if (delivery.preferred_target || delivery.target_token < 0)
		handler = preferred != NULL ? preferred : looper;
	else
		handler = BPrivate::handler_in_looper(delivery.target_token, token);
	// A handler that has left the looper since the message was sent gets nothing.
	if (handler == NULL) {
		delete message;
		return;
	}
	current = message;
	looper->DispatchMessage(message, handler);
	// Still current unless the handler detached it.
	if (current == message)
		delete message;
	current = NULL;
}

void BLooper::State::ThreadMain(std::shared_ptr<State> state, std::string name)
{
	if (!name.empty())
		rename_thread(find_thread(NULL), name.c_str());
	BPrivate::apply_thread_priority(state->priority);
	state->PublishThread(find_thread(NULL));
	// Ends last, once the looper is gone.
	BPrivate::Activity stoppedOn = state->Serve();
	delete state->looper;
	BPrivate::remove_running_looper(state.get());
	state->MarkFinished();
}

BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
	: BHandler(name),
	  fState(std::make_shared<State>(this, Token(),
		  portCapacity > 0 ? portCapacity : B_LOOPER_PORT_DEFAULT_CAPACITY))
{
	// A looper starts locked by its creator; Run() gives that lock up.
	fState->lock.Lock();
	fState->priority = priority;
	fState->handlers.push_back(this);
	SetLooperPrivate(this);
	BPrivate::register_looper(Token(), this, fState);
}

BLooper::~BLooper()
{
	std::shared_ptr<State> state = fState;
	if (state->Spawned() && state->thread.load() != find_thread(NULL)) {
		fprintf(stderr, "BLooper \"%s\": a running looper is ended with Quit(), not deleted\n",
			Name() != NULL ? Name() : "");
		abort();
	}
	BPrivate::unregister_looper(Token(), this);
	state->port.Close();
	for (BHandler* handler : state->handlers) {
		if (handler != this) {
			handler->SetLooperPrivate(NULL);
		}
	}
	state->handlers.clear();
	state->preferred = NULL;
	state->lock.Close();
}

status_t BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message, this);
}

status_t BLooper::PostMessage(BMessage* message)
{
	return PostMessage(message, this);
}

status_t BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return PostMessage(&message, handler, replyTo);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	if (message == NULL)
		return B_BAD_VALUE;
	status_t status;
	BMessenger target(handler, this, &status);
	if (status != B_OK)
		return status;
	return target.SendMessage(message, replyTo);
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		bool quitting = QuitRequested();
		if (message->IsSourceWaiting()) {
			BMessage reply(B_REPLY);
			reply.AddBool("result", quitting);
			message->SendReply(&reply);
		}
		if (quitting)
			Quit();
		return;
	}
	handler->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

BMessage* BLooper::CurrentMessage() const
{
	return fState->current;
}

BMessage* BLooper::DetachCurrentMessage()
{
	BMessage* message = fState->current;
	fState->current = NULL;
	return message;
}

void BLooper::AddHandler(BHandler* handler)
{
	if (handler == NULL || handler->Looper() != NULL)
		return;
	fState->handlers.push_back(handler);
	handler->SetLooperPrivate(this);
}

bool BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == NULL || handler == this || handler->Looper() != this)
		return false;
	std::erase(fState->handlers, handler);
	if (fState->preferred == handler)
		fState->preferred = NULL;
	handler->SetLooperPrivate(NULL);
	return true;
}

int32 BLooper::CountHandlers() const
{
	return int32(fState->handlers.size());
}

BHandler* BLooper::HandlerAt(int32 index) const
{
	if (index < 0 || index >= CountHandlers())
		return NULL;
	return fState->handlers[index];
}

int32 BLooper::IndexOf(BHandler* handler) const
{
	auto found = std::find(fState->handlers.begin(), fState->handlers.end(), handler);
	return found != fState->handlers.end() ? int32(found - fState->handlers.begin()) : -1;
}

BHandler* BLooper::PreferredHandler() const
{
	return fState->preferred;
}

void BLooper::SetPreferredHandler(BHandler* handler)
{
	fState->preferred = handler != NULL && handler->Looper() == this ? handler : NULL;
}

thread_id BLooper::Run()
{
	std::shared_ptr<State> state = fState;
	// Held throughout, so that the new thread cannot serve (and perhaps quit) before
	// the looper is marked as running.
	if (!state->lock.HeldByCaller() && state->lock.Lock() != B_OK)
		return B_BAD_VALUE;
	if (state->Spawned()) {
		state->lock.Unlock();
		return B_ALREADY_RUNNING;
	}
	BPrivate::add_running_looper(state);
	try {
		std::thread(&State::ThreadMain, state, std::string(Name() != NULL ? Name() : "")).detach();
	} catch (const std::system_error&) {
		BPrivate::remove_running_looper(state.get());
		state->lock.Unlock();
		return B_NO_MORE_THREADS;
	}
	state->MarkSpawned();
	thread_id thread = state->WaitThread();
	state->lock.Unlock();
	return thread;
}

void BLooper::Quit()
{
	std::shared_ptr<State> state = fState;
	if (state->thread.load() == find_thread(NULL)) {
		state->quitNow = true;
		return;
	}
	if (!state->Spawned()) {
		if (state->lock.HeldByCaller() || state->lock.Lock() == B_OK)
			delete this;
		return;
	}
	// From here on the object may be deleted at any moment: only the state is used.
	state->port.PushWithoutWaiting(NULL);
	state->lock.UnlockAll();
	state->WaitFinished();
}

bool BLooper::QuitRequested()
{
	return true;
}

bool BLooper::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLooper::LockWithTimeout(bigtime_t timeout)
{
	// Looked up by address first, so that locking a looper that is gone fails.
	std::shared_ptr<BPrivate::LooperState> state = BPrivate::find_looper(this);
	if (state == NULL)
		return B_BAD_VALUE;
	return state->lock.Lock(timeout);
}

void BLooper::Unlock()
{
	fState->lock.Unlock();
}

bool BLooper::IsLocked() const
{
	std::shared_ptr<BPrivate::LooperState> state = BPrivate::find_looper(this);
	return state != NULL && state->lock.HeldByCaller();
}

thread_id BLooper::Thread() const
{
	return fState->thread.load();
}

thread_id BLooper::LockingThread() const
{
	return fState->lock.Owner();
}

int32 BLooper::CountLocks() const
{
	return fState->lock.Count();
}

BLooper* BLooper::LooperForThread(thread_id thread)
{
	std::shared_ptr<BPrivate::LooperState> state = BPrivate::find_looper_for_thread(thread);
	return state != NULL ? state->looper : NULL;
}

void BLooper::QueueDrained() {}

bool BLooper::HasQueuedMessage(uint32 what) const
{
	return fState->port.Contains(what);
}

bool BLooper::NextQueuedMessageIs(uint32 what) const
{
	return fState->port.NextIs(what);
}
