#pragma once
#include <SupportDefs.h>

class BLooper;
class BMessage;

class B_EXPORT BHandler {
public:
	BHandler(const char* name = NULL);
	virtual ~BHandler();

	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const;
	void SetName(const char* name);
	const char* Name() const;
	// Only with this handler's looper locked by the caller, and to a handler of that
	// looper or NULL; anything else is refused and leaves the chain as it was.
	virtual void SetNextHandler(BHandler* handler);
	BHandler* NextHandler() const;

	bool LockLooper();
	status_t LockLooperWithTimeout(bigtime_t timeout);
	void UnlockLooper();

	// This handler's messenger token, unique for the life of the process.
	int32 Token() const { return fToken; }

private:
	// Only a looper attaches or detaches handlers, keeping its own list in step.
	friend class BLooper;
	void SetLooperPrivate(BLooper* looper);

	char* fName;
	int32 fToken;
	BLooper* fLooper;
	BHandler* fNextHandler;
};
