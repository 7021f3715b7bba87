/*
 * Starts and ends child processes and prepares what they find around them: a home with a settings
 * message, an X server, environment variables. run_programs_in changes this process's own
 * environment, which Process passes on at spawn, so it has to come before the programs meant to
 * see it. Xvfb holds its server as a Process, so the server ends with the object.
 */
#include "RealPrograms.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ProgramRun.h"

#include <X11/Xlib.h>

extern char** environ;

namespace tmbench {

std::string binary_dir()
{
	const char* dir = getenv("TM_BINARY_DIR");
	return dir != nullptr ? dir : TM_BINARY_DIR;
}

Process::Process(const std::vector<std::string>& arguments, int keepFd)
{
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
	// The child gets a copy as descriptor 3; keepFd itself stays the caller's to close.
	if (keepFd >= 0)
		posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	pid_t pid;
	// On failure fPid stays -1, so Started() is false and End() does nothing.
	if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
		fPid = pid;
	posix_spawn_file_actions_destroy(&actions);
}

void Process::End()
{
	if (fPid <= 0)
		return;
	// Its end heard through a process descriptor, not looked for again and again.
	int ended = int(syscall(SYS_pidfd_open, fPid, 0));
	kill(fPid, SIGTERM);
	pollfd fd = {ended, POLLIN, 0};
	// A process descriptor turns readable when the process ends. A timeout, or no descriptor at
	// all, leads to SIGKILL, so that the waitpid below does not hang on a program that ignores
	// SIGTERM.
	if (ended < 0 || poll(&fd, 1, 10000) != 1)
		kill(fPid, SIGKILL);
	if (ended >= 0)
		close(ended);
	waitpid(fPid, nullptr, 0);
	// Lets the destructor follow an explicit End() without signalling a process id that is already
	// reaped.
	fPid = -1;
}

SettingsHome::SettingsHome(const TMGUIPrefs& prefs)
	: fFolder("tm-bench"),
	  fPath(fFolder.Path())
{
	std::filesystem::create_directories(fPath + "/config/settings");
	std::filesystem::create_directories(fPath + "/config/bin");
	// The programs take a runtime folder only when nobody else may enter it.
	std::filesystem::create_directory(RuntimePath());
	std::filesystem::permissions(RuntimePath(), std::filesystem::perms::owner_all);
	tmtest::write_message(fPath + "/config/settings/TintmarkGUI_Settings",
		tmtest::prefs_message(prefs, true));
}

Xvfb::Xvfb()
{
	int fds[2];
	if (pipe(fds) != 0)
		return;
	// The display's number comes on descriptor 3 once the server takes clients.
	fServer = std::make_unique<Process>(std::vector<std::string>{"Xvfb", "-displayfd", "3",
											"-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
		fds[1]);
	// With this end left open, the read below would never see end of file if the server died
	// without writing a number.
	close(fds[1]);
	std::string number;
	char c;
	while (fServer->Started() && read(fds[0], &c, 1) == 1 && c != '\n')
		number += c;
	close(fds[0]);
	if (number.empty())
		return;
	// "99" and a newline on the pipe give ":99".
	fName = ":" + number;
	fDisplay = XOpenDisplay(fName.c_str());
}

Xvfb::~Xvfb()
{
	// Runs before fServer is destroyed, so the connection closes while its server is still up.
	if (fDisplay != nullptr)
		XCloseDisplay(fDisplay);
}

void run_programs_in(const SettingsHome& home, const Xvfb& screen, Show show)
{
	setenv("HOME", home.Path().c_str(), 1);
	setenv("XDG_RUNTIME_DIR", home.RuntimePath().c_str(), 1);
	setenv("DISPLAY", screen.Name().c_str(), 1);
	setenv("PATH", (binary_dir() + "/tools/tintmark:/usr/bin:/bin").c_str(), 1);
	unsetenv("BE_HOST");
	unsetenv("BE_SCALE");
	unsetenv("BE_SCREEN_SIZE");
	if (show == Show::kBeScreen)
		setenv("BE_SCREEN", "1", 1);
	else
		unsetenv("BE_SCREEN");
}

QuietErrors::QuietErrors()
	: fSaved(dup(STDERR_FILENO))
{
	// dup2 does not copy the close-on-exec flag, so commands started later inherit the silenced
	// descriptor.
	int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
	dup2(null, STDERR_FILENO);
	close(null);
}

QuietErrors::~QuietErrors()
{
	dup2(fSaved, STDERR_FILENO);
	close(fSaved);
}

void bare_commands(const TMGUIPrefs& prefs)
{
	char sum[256] = "";
	FILE* md5 = popen("md5sum /boot/beos/system/servers/app_server", "r");
	if (md5 != NULL) {
		// Takes the first word only, the sum without the file name; 255 characters leave room for
		// the final null. No output gives "none" below.
		if (fscanf(md5, "%255s", sum) != 1)
			sum[0] = '\0';
		pclose(md5);
	}
	std::string line = tmtest::tool_line(prefs, sum[0] != '\0' ? sum : "none");
	benchmark::DoNotOptimize(system(line.c_str()));
}

}  // namespace tmbench
