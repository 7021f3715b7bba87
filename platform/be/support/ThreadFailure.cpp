/*
 * Reports on stderr why a thread could not start, then ends the process without running exit
 * handlers.
 */
#include "ThreadFailure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace BPrivate {

void exit_without_thread(const char* purpose, int error)
{
	fprintf(stderr, "%s: cannot start a thread for %s: %s\n", program_invocation_short_name,
		purpose, strerror(error));
	fflush(stderr);
	_exit(1);
}

}  // namespace BPrivate
