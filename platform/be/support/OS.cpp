/*
 * Builds the Be thread and time calls on Linux: clocks and sleeping come from the POSIX timers,
 * and thread names are read and written through the comm files under /proc/self/task. A thread_id
 * is therefore the kernel's own thread id, and name lookups reach this process's threads only.
 */
#include <OS.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Linux keeps a thread name of at most 15 bytes.
constexpr size_t kKernelNameLength = 15;

// Reads /proc/self/task/TID/comm without its newline; false when the thread is gone.
bool read_thread_name(const char* tid, char* name, size_t size)
{
	char path[300];
	snprintf(path, sizeof(path), "/proc/self/task/%s/comm", tid);
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	ssize_t length = read(fd, name, size - 1);
	close(fd);
	if (length < 0)
		return false;
	if (length > 0 && name[length - 1] == '\n')
		length--;
	name[length] = '\0';
	return true;
}

}  // namespace

bigtime_t system_time()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return bigtime_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

thread_id find_thread(const char* name)
{
	if (name == NULL) {
		// Asked of the kernel once per thread, then kept, which makes the frequent owner checks in
		// locks cheap.
		static thread_local thread_id self = gettid();
		return self;
	}
	char wanted[kKernelNameLength + 1];
	// Cut as the kernel cuts names, so a longer name can still match; threads alike in their first
	// 15 bytes are not told apart, and the first one listed wins.
	strncpy(wanted, name, kKernelNameLength);
	wanted[kKernelNameLength] = '\0';

	DIR* tasks = opendir("/proc/self/task");
	if (tasks == NULL)
		return B_NAME_NOT_FOUND;
	thread_id found = B_NAME_NOT_FOUND;
	while (dirent* entry = readdir(tasks)) {
		if (entry->d_name[0] == '.')
			continue;
		// Room for 15 bytes, the newline and the terminator.
		char current[kKernelNameLength + 2];
		if (read_thread_name(entry->d_name, current, sizeof(current))
			&& strcmp(current, wanted) == 0) {
			found = thread_id(atoi(entry->d_name));
			break;
		}
	}
	closedir(tasks);
	return found;
}

status_t rename_thread(thread_id thread, const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	char path[64];
	snprintf(path, sizeof(path), "/proc/self/task/%d/comm", int(thread));
	int fd = open(path, O_WRONLY | O_CLOEXEC);
	if (fd < 0)
		return B_BAD_THREAD_ID;
	size_t length = strnlen(name, kKernelNameLength);
	ssize_t written = write(fd, name, length);
	close(fd);
	return written == ssize_t(length) ? B_OK : B_BAD_VALUE;
}

status_t snooze(bigtime_t microseconds)
{
	if (microseconds <= 0)
		return B_OK;
	// 1500000 microseconds become 1 second and 500000000 nanoseconds.
	timespec left = {time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
	// A signal leaves the unslept time in left, so the next round sleeps only the rest.
	while (nanosleep(&left, &left) != 0) {
		if (errno != EINTR)
			return B_ERROR;
	}
	return B_OK;
}
