/*
 * Turns integer tokens into handlers and loopers through one process-wide table, and builds
 * BHandler on top of it. A handler gets its token on construction and gives it up on destruction;
 * a looper adds its LooperState to the same entry. The table functions take one mutex for a single
 * lookup or change and return copies or shared pointers, so no looper's lock is waited for while
 * the mutex is held. Locking a handler's looper goes from token to state to lock, and then checks
 * that the handler is still there.
 */
#include <Handler.h>

#include <Looper.h>
#include <Message.h>

#include "HandlerRegistry.h"
#include "LooperState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <unordered_map>

namespace BPrivate {

namespace {

// An entry without a handler belongs to a mailbox. The looper field is -1 while the handler is in
// no looper, and a looper's own entry names itself.
struct Entry {
	BHandler* handler = NULL;
	int32 looper = -1;
	std::shared_ptr<LooperState> state;  // set while a looper or mailbox accepts messages
};

struct Registry {
	std::mutex mutex;
	int32 nextToken = 1;
	std::unordered_map<int32, Entry> entries;
	std::unordered_map<const BLooper*, std::shared_ptr<LooperState>> loopers;
	std::vector<std::shared_ptr<LooperState>> running;
	int32 appToken = -1;
	std::string appSignature;
};

// Never destroyed: detached looper threads may still use it while the process exits.
Registry& registry()
{
	static Registry* instance = new Registry;
	return *instance;
}

}  // namespace

int32 register_handler(BHandler* handler)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	// The counter only goes up, so a stale token finds nothing rather than a newer handler.
	int32 token = r.nextToken++;
	r.entries[token].handler = handler;
	return token;
}

void unregister_handler(int32 token)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	r.entries.erase(token);
}

// Draws from the handlers' counter, so the two kinds never collide. No entry exists until
// register_looper() makes one.
int32 new_mailbox_token()
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	return r.nextToken++;
}

void set_handler_looper(int32 handlerToken, int32 looperToken)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	auto found = r.entries.find(handlerToken);
	if (found != r.entries.end())
		found->second.looper = looperToken;
}

int32 looper_of_handler(int32 handlerToken)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	auto found = r.entries.find(handlerToken);
	return found != r.entries.end() ? found->second.looper : -1;
}

// Both tokens must match: a handler that has moved to another looper gives NULL here. The mutex is
// released on return and does not keep the handler alive.
BHandler* handler_in_looper(int32 handlerToken, int32 looperToken)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	auto found = r.entries.find(handlerToken);
	if (found == r.entries.end() || found->second.looper != looperToken)
		return NULL;
	return found->second.handler;
}

void register_looper(int32 token, const BLooper* looper, std::shared_ptr<LooperState> state)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	// Finds the entry that the BHandler constructor made, or creates one without a handler for a
	// mailbox token.
	Entry& entry = r.entries[token];
	entry.looper = token;
	entry.state = state;
	if (looper != NULL)
		r.loopers[looper] = std::move(state);
}

void unregister_looper(int32 token, const BLooper* looper)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	auto found = r.entries.find(token);
	if (found != r.entries.end()) {
		// A mailbox has no handler whose destructor would erase the entry, so it goes here. A
		// looper's entry stays until unregister_handler() and only loses its state, after which
		// find_looper() gives NULL.
		if (found->second.handler == NULL)
			r.entries.erase(found);
		else
			found->second.state.reset();
	}
	if (looper != NULL)
		r.loopers.erase(looper);
}

std::shared_ptr<LooperState> find_looper(int32 token)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	auto found = r.entries.find(token);
	return found != r.entries.end() ? found->second.state : NULL;
}

// The pointer serves only as a key and is not followed, so a looper that may be deleted already
// can be looked up.
std::shared_ptr<LooperState> find_looper(const BLooper* looper)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	auto found = r.loopers.find(looper);
	return found != r.loopers.end() ? found->second : NULL;
}

std::shared_ptr<LooperState> find_looper_for_thread(thread_id thread)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	for (const auto& [looper, state] : r.loopers) {
		if (state->thread.load() == thread)
			return state;
	}
	return NULL;
}

void add_running_looper(std::shared_ptr<LooperState> state)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	r.running.push_back(std::move(state));
}

void remove_running_looper(const LooperState* state)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	std::erase_if(r.running, [state](const auto& each) { return each.get() == state; });
}

// A snapshot, so that callers can lock and quit loopers without the registry's mutex. The shared
// pointers keep the states alive, but the list may be out of date as soon as it is returned.
std::vector<std::shared_ptr<LooperState>> running_loopers()
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	return r.running;
}

void set_application(int32 token, const char* signature)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	r.appToken = token;
	r.appSignature = signature != NULL ? signature : "";
}

int32 application_token()
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	return r.appToken;
}

int32 application_token_for(const char* signature)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.mutex);
	// The test for a negative token comes first, since the stored signature is empty while no
	// application is set.
	if (r.appToken < 0 || signature == NULL || strcasecmp(signature, r.appSignature.c_str()) != 0)
		return -1;
	return r.appToken;
}

}  // namespace BPrivate

BHandler::BHandler(const char* name)
	: fName(name != NULL ? strdup(name) : NULL),
	  fToken(BPrivate::register_handler(this)),
	  fLooper(NULL),
	  fNextHandler(NULL)
{}

BHandler::~BHandler()
{
	// A handler deleted while it still belongs to a looper leaves it first, so that
	// the looper never dispatches to it again.
	if (fLooper != NULL && fLooper != this && LockLooper()) {
		// Kept in a local because a handler that has left its looper has NULL in fLooper, and the
		// lock must still be released.
		BLooper* looper = fLooper;
		looper->RemoveHandler(this);
		looper->Unlock();
	}
	BPrivate::unregister_handler(fToken);
	free(fName);
}

// Passes the message along the chain until a handler overrides this. The last one answers only a
// sender that is waiting, which would otherwise get no reply.
void BHandler::MessageReceived(BMessage* message)
{
	if (fNextHandler != NULL) {
		fNextHandler->MessageReceived(message);
		return;
	}
	if (message->IsSourceWaiting())
		message->SendReply(B_MESSAGE_NOT_UNDERSTOOD);
}

BLooper* BHandler::Looper() const
{
	return fLooper;
}

void BHandler::SetName(const char* name)
{
	free(fName);
	fName = name != NULL ? strdup(name) : NULL;
}

const char* BHandler::Name() const
{
	return fName;
}

void BHandler::SetNextHandler(BHandler* handler)
{
	// The chain runs in its looper's thread under its lock: a handler of another looper, or
	// of none, would run there without its own looper's lock.
	const char* refusal = fLooper == NULL                 ? "the handler is in no looper"
		: !fLooper->IsLocked()                            ? "its looper is not locked by the caller"
		: handler != NULL && handler->Looper() != fLooper ? "the next handler is in another looper"
														  : NULL;
	if (refusal != NULL) {
		fprintf(stderr, "BHandler \"%s\": SetNextHandler refused: %s\n", fName != NULL ? fName : "",
			refusal);
		return;
	}
	fNextHandler = handler;
}

BHandler* BHandler::NextHandler() const
{
	return fNextHandler;
}

bool BHandler::LockLooper()
{
	return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

// Works from tokens and not from fLooper, since another thread may delete the looper meanwhile;
// the shared state outlives it. A handler in no looper has -1 there, finds no state and gets
// B_BAD_VALUE. If the handler goes from looper 7 to looper 9 during the wait, the lock of 7 is
// released and B_MISMATCHED_VALUES returned, so the caller holds a lock only on B_OK.
status_t BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	int32 looperToken = BPrivate::looper_of_handler(fToken);
	std::shared_ptr<BPrivate::LooperState> state = BPrivate::find_looper(looperToken);
	if (state == NULL || state->looper == NULL)
		return B_BAD_VALUE;
	status_t status = state->lock.Lock(timeout);
	if (status != B_OK)
		return status;
	// The handler may have moved while we waited.
	if (BPrivate::looper_of_handler(fToken) != looperToken) {
		state->lock.Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}

void BHandler::UnlockLooper()
{
	if (fLooper != NULL)
		fLooper->Unlock();
}

void BHandler::SetLooperPrivate(BLooper* looper)
{
	fLooper = looper;
	// A handler that joins a looper passes on to it what it does not handle; one that
	// leaves has no chain. The looper itself ends its chain.
	fNextHandler = looper != NULL && looper != this ? looper : NULL;
	// Keeps the registry in step with fLooper: LockLooper() and handler_in_looper() go by the
	// registry, UnlockLooper() by the field.
	BPrivate::set_handler_looper(fToken, looper != NULL ? looper->Token() : -1);
}
