// The process's system(): libbe's definition comes before the C library's, so the program's
// calls reach it unchanged. glibc's own sets SIGINT and SIGQUIT to be ignored in the whole
// process while the command runs, so an interrupt that came meanwhile was discarded, whatever
// handler the application had; blocking them instead would be inherited by the command and
// keep the terminal's Ctrl+C from it. This one leaves the caller's handlers alone: an
// interrupt asks the application to quit, which it does once the command has ended, since
// the caller's thread waits here. The command gets what glibc gives it: the caller's mask,
// and SIGINT and SIGQUIT at their defaults unless the process ignores them.
#include <SupportDefs.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kShell[] = "/bin/sh";

// The wait status of the shell run on command, or -1 when it cannot be waited for.
int run_shell(const char* command, const sigset_t& callerMask)
{
	sigset_t defaults;
	sigemptyset(&defaults);
	for (int signal : {SIGINT, SIGQUIT}) {
		struct sigaction current = {};
		if (sigaction(signal, NULL, &current) == 0 && current.sa_handler != SIG_IGN)
			sigaddset(&defaults, signal);
	}
	posix_spawnattr_t attributes;
	if (posix_spawnattr_init(&attributes) != 0)
		return -1;
	posix_spawnattr_setsigmask(&attributes, &callerMask);
	posix_spawnattr_setsigdefault(&attributes, &defaults);
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
	// "--": a command that begins with a dash is not an option of the shell's.
	char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>("--"),
		const_cast<char*>(command), NULL};
	pid_t pid;
	int spawned = posix_spawn(&pid, kShell, NULL, &attributes, argv, environ);
	posix_spawnattr_destroy(&attributes);
	// As when the shell itself cannot find a command.
	if (spawned != 0)
		return 127 << 8;
	int status;
	while (waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			return -1;
	}
	return status;
}

}  // namespace

B_EXPORT int system(const char* command)
{
	if (command == NULL)
		return access(kShell, X_OK) == 0;
	// Held back from this thread while it waits, so that a SIGCHLD handler of the program's
	// cannot reap the shell first.
	sigset_t child, callerMask;
	sigemptyset(&child);
	sigaddset(&child, SIGCHLD);
	pthread_sigmask(SIG_BLOCK, &child, &callerMask);
	int status = run_shell(command, callerMask);
	pthread_sigmask(SIG_SETMASK, &callerMask, NULL);
	return status;
}
