#include "FolderWatch.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <map>
#include <mutex>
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
		case TMPFS_MAGIC: return true;
		default: return false;
	}
}

// One inotify instance for the whole process, never closed: closing one waits for the
// kernel to retire its watches, up to a scheduler tick or more, and panels come and go.
// Watches of one folder share the kernel's descriptor, so each one remembers how many
// changes had been counted when it began instead of taking events off the queue.
class Notifier {
public:
	static Notifier& Shared()
	{
		static Notifier* notifier = new Notifier;
		return *notifier;
	}

	// The watch descriptor, or -1; *seen: the changes counted for it so far.
	int Add(int descriptor, unsigned long long* seen)
	{
		std::lock_guard<std::mutex> hold(fLock);
		if (fNotify < 0)
			fNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
		if (fNotify < 0)
			return -1;
		Drain();
		// Through the descriptor, so that the watch is on the very folder being read. Only
		// the changes of its names: a watch on what happens to the entries themselves
		// (IN_ATTRIB) has the kernel mark every entry, and their types cannot change in place.
		std::string self = "/proc/self/fd/" + std::to_string(descriptor);
		int watch = inotify_add_watch(fNotify, self.c_str(),
			IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
		if (watch < 0)
			return -1;
		Folder& folder = fFolders[watch];
		folder.users++;
		*seen = folder.changes + fOverflows;
		return watch;
	}

	void Remove(int watch)
	{
		std::lock_guard<std::mutex> hold(fLock);
		auto found = fFolders.find(watch);
		if (found != fFolders.end() && --found->second.users == 0) {
			inotify_rm_watch(fNotify, watch);
			fFolders.erase(found);
		}
	}

	// The changes counted for the watch until now; a lost event counts for every watch.
	unsigned long long Seen(int watch)
	{
		std::lock_guard<std::mutex> hold(fLock);
		Drain();
		return fFolders[watch].changes + fOverflows;
	}

private:
	struct Folder {
		int users = 0;
		unsigned long long changes = 0;
	};

	// Counts what is queued. Events of watches already removed are left out.
	void Drain()
	{
		alignas(struct inotify_event) char buffer[4096];
		for (;;) {
			ssize_t length = read(fNotify, buffer, sizeof(buffer));
			if (length < 0 && errno == EINTR)
				continue;
			if (length <= 0) {
				if (length == 0 || errno != EAGAIN)
					fOverflows++;
				return;
			}
			for (char* at = buffer; at < buffer + length;) {
				const struct inotify_event* event = reinterpret_cast<struct inotify_event*>(at);
				if ((event->mask & IN_Q_OVERFLOW) != 0) {
					fOverflows++;
				} else {
					auto found = fFolders.find(event->wd);
					if (found != fFolders.end())
						found->second.changes++;
				}
				at += sizeof(struct inotify_event) + event->len;
			}
		}
	}

	std::mutex fLock;
	int fNotify = -1;
	std::map<int, Folder> fFolders;  // by watch descriptor
	unsigned long long fOverflows = 0;
};

}  // namespace

FolderWatch::~FolderWatch()
{
	Forget();
}

void FolderWatch::Watch(int descriptor)
{
	Forget();
	struct stat st;
	if (fstat(descriptor, &st) != 0 || !reports_every_change(descriptor))
		return;
	fWatch = Notifier::Shared().Add(descriptor, &fSeen);
	fDevice = st.st_dev;
	fInode = st.st_ino;
}

void FolderWatch::Forget()
{
	if (fWatch < 0)
		return;
	Notifier::Shared().Remove(fWatch);
	fWatch = -1;
}

bool FolderWatch::Unchanged(const std::string& path)
{
	if (fWatch < 0 || Notifier::Shared().Seen(fWatch) != fSeen) {
		Forget();
		return false;
	}
	// Its permissions are not watched: whether it can be read is asked again.
	struct stat st;
	return stat(path.c_str(), &st) == 0 && st.st_dev == fDevice && st.st_ino == fInode
		&& faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

}  // namespace BPrivate
