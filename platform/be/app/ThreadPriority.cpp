#include "ThreadPriority.h"

#include <Looper.h>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// The first version of the kernel's struct sched_attr.
struct SchedulingAttributes {
	uint32 size;
	uint32 policy;
	uint64 flags;
	int32 nice;
	uint32 priority;
	uint64 runtime;
	uint64 deadline;
	uint64 period;
};

const uint64 kResetOnFork = 0x01;
// The shortest slice the kernel takes, in nanoseconds; the default is a few milliseconds.
const uint64 kDisplaySlice = 100000;

}  // namespace

void apply_thread_priority(int32 priority)
{
	if (priority < B_DISPLAY_PRIORITY)
		return;
	SchedulingAttributes attributes{};
	if (syscall(SYS_sched_getattr, 0, &attributes, sizeof(attributes), 0) != 0
		|| attributes.policy != SCHED_OTHER) {
		return;
	}
	// The nice value read back is written again: asking for a slice changes nothing else.
	attributes.size = sizeof(attributes);
	attributes.flags = kResetOnFork;
	attributes.runtime = kDisplaySlice;
	(void)syscall(SYS_sched_setattr, 0, &attributes, 0);
}

}  // namespace BPrivate
