/*
 * Sends a stored model message, or one given for the occasion, to a stored messenger, with an
 * optional handler for the reply and a send timeout. The model message is owned and deleted here,
 * while the reply handler is only borrowed.
 */
#include <Invoker.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

BInvoker::BInvoker()
	: fMessage(NULL),
	  fReplyTo(NULL),
	  fTimeout(B_INFINITE_TIMEOUT)
{}

BInvoker::BInvoker(BMessage* message, const BHandler* handler, const BLooper* looper)
	: BInvoker()
{
	fMessage = message;
	// Inside the constructor this runs BInvoker's own version, not an override. A refused target
	// leaves the messenger empty.
	SetTarget(handler, looper);
}

BInvoker::BInvoker(BMessage* message, BMessenger target)
	: BInvoker()
{
	fMessage = message;
	fMessenger = target;
}

BInvoker::~BInvoker()
{
	delete fMessage;
}

status_t BInvoker::SetMessage(BMessage* message)
{
	// Setting the message already held must not delete it.
	if (message != fMessage) {
		delete fMessage;
		fMessage = message;
	}
	return B_OK;
}

BMessage* BInvoker::Message() const
{
	return fMessage;
}

uint32 BInvoker::Command() const
{
	return fMessage != NULL ? fMessage->what : 0;
}

status_t BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	// Cleared first, so that a failure leaves no target instead of the previous one. Passing NULL
	// twice is the way to clear it.
	fMessenger = BMessenger();
	if (handler == NULL && looper == NULL)
		return B_OK;
	// A handler that belongs to no looper cannot be reached.
	if (handler != NULL && handler->Looper() == NULL)
		return B_BAD_VALUE;
	status_t status;
	BMessenger target(handler, looper, &status);
	if (status == B_OK)
		fMessenger = target;
	return status;
}

status_t BInvoker::SetTarget(BMessenger messenger)
{
	fMessenger = messenger;
	return B_OK;
}

bool BInvoker::IsTargetLocal() const
{
	return fMessenger.IsTargetLocal();
}

BHandler* BInvoker::Target(BLooper** looper) const
{
	return fMessenger.Target(looper);
}

BMessenger BInvoker::Messenger() const
{
	return fMessenger;
}

status_t BInvoker::SetHandlerForReply(BHandler* handler)
{
	fReplyTo = handler;
	return B_OK;
}

BHandler* BInvoker::HandlerForReply() const
{
	return fReplyTo;
}

status_t BInvoker::Invoke(BMessage* message)
{
	if (message == NULL)
		message = fMessage;
	// Neither an argument nor a model message: there is nothing to send.
	if (message == NULL)
		return B_BAD_VALUE;
	return fMessenger.SendMessage(message, fReplyTo, fTimeout);
}

status_t BInvoker::SetTimeout(bigtime_t timeout)
{
	fTimeout = timeout;
	return B_OK;
}

bigtime_t BInvoker::Timeout() const
{
	return fTimeout;
}
