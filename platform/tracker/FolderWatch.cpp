#include "FolderWatch.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// Local file systems, where every change to a folder goes through this kernel and so
// reaches inotify. Network and synthetic ones (/proc lists processes that come and go)
// are read again every time.
bool reports_every_change(int descriptor)
{
	struct statfs fs;
	if (fstatfs(descriptor, &fs) != 0)
		return false;
	switch ((unsigned long)fs.f_type) {
		case EXT4_SUPER_MAGIC:  // also ext2 and ext3
		case XFS_SUPER_MAGIC:
		case BTRFS_SUPER_MAGIC:
		case TMPFS_MAGIC:
			return true;
		default:
			return false;
	}
}

// Reads what is queued; true if there was anything, or the queue cannot be read.
bool drain(int notify)
{
	alignas(struct inotify_event) char buffer[4096];
	bool any = false;
	for (;;) {
		ssize_t length = read(notify, buffer, sizeof(buffer));
		if (length > 0) {
			any = true;
			continue;
		}
		if (length < 0 && errno == EINTR)
			continue;
		return any || length == 0 || errno != EAGAIN;
	}
}

}  // namespace

FolderWatch::~FolderWatch()
{
	if (fNotify >= 0)
		close(fNotify);
}

void FolderWatch::Watch(int descriptor)
{
	Forget();
	struct stat st;
	if (fstat(descriptor, &st) != 0 || !reports_every_change(descriptor))
		return;
	if (fNotify < 0)
		fNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	if (fNotify < 0)
		return;
	// Through the descriptor, so that the watch is on the very folder being read. Only the
	// changes of its names: a watch on what happens to the entries themselves (IN_ATTRIB)
	// makes the kernel mark every entry, and their types cannot change in place.
	std::string self = "/proc/self/fd/" + std::to_string(descriptor);
	fWatch = inotify_add_watch(fNotify, self.c_str(),
		IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
	fDevice = st.st_dev;
	fInode = st.st_ino;
}

void FolderWatch::Forget()
{
	if (fWatch < 0)
		return;
	inotify_rm_watch(fNotify, fWatch);
	fWatch = -1;
	// What the old watch queued, and the note of its removal, say nothing of the next one.
	drain(fNotify);
}

bool FolderWatch::Unchanged(const std::string& path)
{
	if (fWatch < 0 || drain(fNotify)) {
		Forget();
		return false;
	}
	// Its permissions are not watched: whether it can be read is asked again.
	struct stat st;
	return stat(path.c_str(), &st) == 0 && st.st_dev == fDevice && st.st_ino == fInode
		&& faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

}  // namespace BPrivate
