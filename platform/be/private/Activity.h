#pragma once
#include <SupportDefs.h>

namespace BPrivate {

// One piece of work queued or under way somewhere in the platform: a queued message, a
// dispatch, a pending composite. The platform counts the pieces; each is held by what is
// pending, so the count drops when that is done or dropped. Whoever hands work on begins
// the new piece before ending its own, so the count reaches zero only when all is quiet.
class Activity {
public:
	// Holds nothing.
	Activity() = default;
	// Counts a new piece of work until the returned object ends it.
	static Activity Begin();

	Activity(Activity&& other) noexcept
		: fHeld(other.fHeld)
	{
		other.fHeld = false;
	}
	Activity& operator=(Activity&& other) noexcept;
	Activity(const Activity&) = delete;
	Activity& operator=(const Activity&) = delete;
	~Activity() { End(); }

	// Ends the piece now, if one is held.
	void End()
	{
		if (fHeld)
			Release();
	}
	bool IsHeld() const { return fHeld; }

private:
	void Release();

	bool fHeld = false;
};

// Waits, without polling, until the count is zero; false on timeout.
bool wait_until_idle(bigtime_t timeout);

}  // namespace BPrivate
