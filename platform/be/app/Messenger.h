#pragma once
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

#define B_INFINITE_TIMEOUT (9223372036854775807LL)

// Addresses a handler by tokens, never by pointer: once the target is gone,
// sending fails with B_BAD_PORT_ID and touches nothing.
class B_EXPORT BMessenger {
public:
	BMessenger();
	// With a looper alone the messenger addresses its preferred handler; the looper is
	// found by address, so one that is gone is refused (B_BAD_VALUE) without being touched.
	BMessenger(const BHandler* handler, const BLooper* looper = NULL, status_t* result = NULL);
	// Only this process's own application can be addressed by signature.
	BMessenger(const char* signature, team_id team = -1, status_t* result = NULL);
	BMessenger(const BMessenger& other) = default;
	BMessenger& operator=(const BMessenger& other) = default;
	~BMessenger() = default;

	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const { return !(*this == other); }

	bool IsTargetLocal() const;
	// The target's handler as a pointer, or null when it is gone. Racy by nature.
	BHandler* Target(BLooper** looper) const;
	bool LockTarget() const;
	status_t LockTargetWithTimeout(bigtime_t timeout) const;
	bool IsValid() const;

	status_t SendMessage(uint32 command, BHandler* replyTo = NULL) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = NULL,
		bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	status_t SendMessage(BMessage* message, BMessenger replyTo,
		bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	// Waits for the reply; a target that is gone or never replies gives B_NO_REPLY in reply.
	status_t SendMessage(BMessage* message, BMessage* reply,
		bigtime_t deliveryTimeout = B_INFINITE_TIMEOUT,
		bigtime_t replyTimeout = B_INFINITE_TIMEOUT) const;

	// Tokens, for the platform and for flattening.
	int32 LooperToken() const { return fLooperToken; }
	int32 HandlerToken() const { return fHandlerToken; }
	bool IsPreferredTarget() const { return fPreferred; }
	static BMessenger FromTokens(int32 looperToken, int32 handlerToken, bool preferred);

private:
	int32 fLooperToken = -1;
	int32 fHandlerToken = -1;
	bool fPreferred = false;
};
