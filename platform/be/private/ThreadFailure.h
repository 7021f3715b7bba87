#pragma once
// A thread the platform needs and cannot start (too many threads or processes for the user):
// nothing can be shown or served without it, and nothing the caller could do helps.
#include <system_error>

namespace BPrivate {

// Says so in one line on standard error, naming what the thread was for, and ends the process
// with status 1 at once: threads still running would race with the end of a normal exit.
[[noreturn]] void exit_without_thread(const char* purpose, int error);

}  // namespace BPrivate
