#pragma once
// Threads and time, as the Be kernel kit offers them.
#include <SupportDefs.h>

#define B_OS_NAME_LENGTH 32
#define B_INFINITE_TIMEOUT (9223372036854775807LL)

// The calling thread's id when name is NULL; else the id of this process's thread
// with that name (Linux keeps 15 bytes of a thread name, so only those are compared),
// or B_NAME_NOT_FOUND.
B_EXPORT thread_id find_thread(const char* name);
// Names a thread of this process.
B_EXPORT status_t rename_thread(thread_id thread, const char* name);
// Sleeps for the given number of microseconds.
B_EXPORT status_t snooze(bigtime_t microseconds);
