// Messengers address loopers and handlers by token through the registry, never by
// pointer. Delivery queues a copy; the delivery timeout bounds the wait for room in a full
// queue (Port, in LooperState.h, says when no wait happens).
//
// A synchronous send waits on a private mailbox: a looper-less queue registered under a
// token of its own, named as the reply address. The queued copy answers B_NO_REPLY from
// its destructor if it is deleted while its sender still waits (dropped, dispatched
// without a reply, detached and deleted later, or left behind by a looper that died).
// A synchronous send to the looper the caller runs in, or whose lock the caller holds,
// could never be answered: it is refused with B_BAD_VALUE and nothing is sent.
#include <Messenger.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>

#include "EventDelivery.h"
#include "HandlerRegistry.h"
#include "LooperState.h"
#include "WaitGraph.h"

#include <memory>
#include <unistd.h>

namespace BPrivate {

namespace {

// The copy a queue holds.
class QueuedMessage final : public BMessage {
public:
	explicit QueuedMessage(const BMessage& message)
		: BMessage(message)
	{}

	~QueuedMessage() override
	{
		delivery_info& delivery = Delivery();
		if (!delivery.source_waiting)
			return;
		delivery.source_waiting = false;
		BMessage noReply(B_NO_REPLY);
		noReply.Delivery().is_reply = true;
		// Also from the window server's thread, which never waits.
		post(delivery.reply_to, noReply, BMessenger(), Posting{0, false});
	}
};

BMessenger application_messenger()
{
	int32 token = application_token();
	return token >= 0 ? BMessenger::FromTokens(token, token, false) : BMessenger();
}

}  // namespace

status_t post(LooperState& state, int32 handlerToken, bool preferred, const BMessage& message,
	const BMessenger& replyTo, bool sourceWaiting, Posting how)
{
	QueuedMessage* copy = new QueuedMessage(message);
	BMessage::delivery_info& delivery = copy->Delivery();
	delivery.target_token = preferred ? -1 : handlerToken;
	delivery.preferred_target = preferred;
	delivery.reply_to = replyTo;
	delivery.source_waiting = sourceWaiting;
	status_t status = how.waits ? state.port.Push(copy, how.timeout)
								: state.port.PushWithoutWaiting(copy);
	if (status != B_OK) {
		delivery.source_waiting = false;
		delete copy;
	}
	return status;
}

std::shared_ptr<LooperState> find_target(const BMessenger& target)
{
	std::shared_ptr<LooperState> state = find_looper(target.LooperToken());
	if (state == NULL || target.IsPreferredTarget() || state->looper == NULL
		|| handler_in_looper(target.HandlerToken(), target.LooperToken()) != NULL)
		return state;
	return NULL;
}

status_t post(const BMessenger& target, const BMessage& message, const BMessenger& replyTo,
	Posting how)
{
	std::shared_ptr<LooperState> state = find_target(target);
	if (state == NULL)
		return B_BAD_PORT_ID;
	return post(*state, target.HandlerToken(), target.IsPreferredTarget(), message, replyTo, false,
		how);
}

status_t deliver_event(const BMessenger& target, const BMessage& message)
{
	return post(target, message, BMessenger(), Posting{0, false});
}

}  // namespace BPrivate

BMessenger::BMessenger() {}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
{
	status_t status = B_OK;
	if (handler != NULL) {
		int32 looperToken = BPrivate::looper_of_handler(handler->Token());
		// In no looper, or not in the one named.
		if (looperToken < 0 || (looper != NULL && looper->Token() != looperToken))
			status = B_MISMATCHED_VALUES;
		else {
			fLooperToken = looperToken;
			fHandlerToken = handler->Token();
		}
	} else if (looper != NULL) {
		// Found by address and named by the registry's token: a looper that is gone, or
		// goes meanwhile, is never touched.
		std::shared_ptr<BPrivate::LooperState> state = BPrivate::find_looper(looper);
		if (state != NULL) {
			fLooperToken = state->token;
			fPreferred = true;
		} else
			status = B_BAD_VALUE;
	} else
		status = B_BAD_VALUE;
	if (result != NULL)
		*result = status;
}

BMessenger::BMessenger(const char* signature, team_id team, status_t* result)
{
	status_t status = B_OK;
	int32 token = BPrivate::application_token_for(signature);
	if (signature == NULL)
		status = B_BAD_TYPE;
	else if (team >= 0 && team != getpid())
		status = B_BAD_TEAM_ID;
	else if (token < 0)
		status = B_BAD_VALUE;
	else {
		fLooperToken = token;
		fHandlerToken = token;
	}
	if (result != NULL)
		*result = status;
}

bool BMessenger::operator==(const BMessenger& other) const
{
	return fLooperToken == other.fLooperToken && fHandlerToken == other.fHandlerToken
		&& fPreferred == other.fPreferred;
}

bool BMessenger::IsTargetLocal() const
{
	// Every target lives in this process; a messenger made for none has no target at all.
	return fLooperToken >= 0;
}

BHandler* BMessenger::Target(BLooper** looper) const
{
	std::shared_ptr<BPrivate::LooperState> state = BPrivate::find_looper(fLooperToken);
	BLooper* targetLooper = state != NULL ? state->looper : NULL;
	BHandler* handler = NULL;
	if (targetLooper != NULL && !fPreferred)
		handler = BPrivate::handler_in_looper(fHandlerToken, fLooperToken);
	if (looper != NULL)
		*looper = targetLooper;
	return handler;
}

bool BMessenger::LockTarget() const
{
	return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	std::shared_ptr<BPrivate::LooperState> state = BPrivate::find_looper(fLooperToken);
	if (state == NULL || state->looper == NULL)
		return B_BAD_VALUE;
	return state->lock.Lock(timeout);
}

bool BMessenger::IsValid() const
{
	// Also true for a waiting sender's mailbox, the return address of its message.
	return BPrivate::find_looper(fLooperToken) != NULL;
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

status_t BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t timeout) const
{
	// Replies without a handler of their own go to the application, as on BeOS.
	return SendMessage(message,
		replyTo != NULL ? BMessenger(replyTo) : BPrivate::application_messenger(), timeout);
}

status_t BMessenger::SendMessage(BMessage* message, BMessenger replyTo, bigtime_t timeout) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	return BPrivate::post(*this, *message, replyTo, BPrivate::Posting{timeout, true});
}

status_t BMessenger::SendMessage(BMessage* message, BMessage* reply, bigtime_t deliveryTimeout,
	bigtime_t replyTimeout) const
{
	if (message == NULL || reply == NULL)
		return B_BAD_VALUE;
	*reply = BMessage(B_NO_REPLY);
	std::shared_ptr<BPrivate::LooperState> target = BPrivate::find_target(*this);
	if (target == NULL)
		return B_BAD_PORT_ID;
	const thread_id self = find_thread(NULL);
	if (target->thread.load() == self || target->lock.Owner() == self)
		return B_BAD_VALUE;

	auto mailbox = std::make_shared<BPrivate::LooperState>(nullptr, BPrivate::new_mailbox_token());
	BPrivate::register_looper(mailbox->token, NULL, mailbox);
	status_t status = BPrivate::post(*target, fHandlerToken, fPreferred, *message,
		FromTokens(mailbox->token, -1, true), true, BPrivate::Posting{deliveryTimeout, true});
	if (status == B_OK) {
		BPrivate::ThreadWait wait(target->port.Reader());
		if (mailbox->port.WaitForMessage(replyTimeout)) {
			BMessage* answer = mailbox->port.Take().message;
			*reply = *answer;
			delete answer;
		} else
			status = B_TIMED_OUT;
	}
	// A reply that comes too late now finds no mailbox.
	BPrivate::unregister_looper(mailbox->token, NULL);
	mailbox->port.Close();
	return status;
}

BMessenger BMessenger::FromTokens(int32 looperToken, int32 handlerToken, bool preferred)
{
	BMessenger messenger;
	messenger.fLooperToken = looperToken;
	messenger.fHandlerToken = handlerToken;
	messenger.fPreferred = preferred;
	return messenger;
}
