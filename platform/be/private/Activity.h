#pragma once
#include <SupportDefs.h>

namespace BPrivate {

// A count of work queued or under way anywhere in the platform: queued messages,
// dispatches, pending composites. Whoever hands work on begins the new piece
// before ending its own, so the count reaches zero only when all is quiet.
B_EXPORT void activity_begin();
B_EXPORT void activity_end();
// Waits, without polling, until the count is zero; false on timeout.
B_EXPORT bool wait_until_idle(bigtime_t timeout);

}  // namespace BPrivate
