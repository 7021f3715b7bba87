#include <Entry.h>
#include <Node.h>
#include <Path.h>
#include <StoragePrivate.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using BPrivate::status_for_errno;

BNode::BNode()
	: fDescriptor(-1),
	  fFlags(0),
	  fStatus(B_NO_INIT)
{}

BNode::BNode(const entry_ref* ref)
	: BNode()
{
	SetTo(ref);
}

BNode::BNode(const BEntry* entry)
	: BNode()
{
	SetTo(entry);
}

BNode::BNode(const char* path)
	: BNode()
{
	SetTo(path);
}

BNode::~BNode()
{
	BNode::Unset();
}

status_t BNode::SetTo(const entry_ref* ref)
{
	return Open(ref, O_PATH, false);
}

status_t BNode::SetTo(const BEntry* entry)
{
	return Open(entry, O_PATH, false);
}

status_t BNode::SetTo(const char* path)
{
	return Open(path, O_PATH, false);
}

void BNode::Unset()
{
	if (fDescriptor >= 0)
		close(fDescriptor);
	fDescriptor = -1;
	fFlags = 0;
	fStatus = B_NO_INIT;
}

status_t BNode::InitCheck() const
{
	return fStatus;
}

status_t BNode::Fail(status_t status)
{
	Unset();
	return fStatus = status;
}

status_t BNode::Open(const char* path, int flags, bool regularOnly)
{
	Unset();
	if (path == NULL)
		return Fail(B_BAD_VALUE);
	// The empty name names no entry.
	if (path[0] == '\0')
		return Fail(B_ENTRY_NOT_FOUND);
	// Opening a FIFO waits for its other end, and a terminal may become ours:
	// what must be a regular file is opened so that neither happens, and looked at first.
	int openFlags = flags | O_CLOEXEC | (regularOnly ? O_NONBLOCK | O_NOCTTY : 0);
	// Files are created readable by everyone, writable by the owner, less the umask.
	int fd = open(path, openFlags, 0644);
	if (fd < 0) {
		// A FIFO with no reader refuses a writer that does not wait.
		if (regularOnly && errno == ENXIO)
			return Fail(B_BAD_TYPE);
		return Fail(status_for_errno(errno));
	}
	fDescriptor = fd;
	fFlags = flags;
	struct stat st;
	if (fstat(fd, &st) != 0)
		return Fail(status_for_errno(errno));
	if (regularOnly && S_ISDIR(st.st_mode))
		return Fail(B_IS_A_DIRECTORY);
	if (regularOnly && !S_ISREG(st.st_mode))
		return Fail(B_BAD_TYPE);
	if (regularOnly && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
		return Fail(status_for_errno(errno));
	return fStatus = B_OK;
}

status_t BNode::Open(const entry_ref* ref, int flags, bool regularOnly)
{
	if (ref == NULL)
		return Fail(B_BAD_VALUE);
	std::string path;
	status_t status = BPrivate::path_for_ref(ref->device, ref->directory, ref->name, &path);
	if (status != B_OK)
		return Fail(status);
	return Open(path.c_str(), flags, regularOnly);
}

status_t BNode::Open(const BEntry* entry, int flags, bool regularOnly)
{
	BPath path;
	status_t status = entry == NULL ? B_BAD_VALUE : entry->GetPath(&path);
	if (status != B_OK)
		return Fail(status);
	return Open(path.Path(), flags, regularOnly);
}

status_t BNode::GetStat(struct stat* st) const
{
	if (fStatus != B_OK)
		return fStatus;
	if (st == NULL)
		return B_BAD_VALUE;
	if (fstat(fDescriptor, st) != 0)
		return status_for_errno(errno);
	return B_OK;
}

status_t BNode::set_permissions(mode_t permissions)
{
	if (fStatus != B_OK)
		return fStatus;
	int result;
	if ((fFlags & O_PATH) != 0) {
		// A path-only descriptor cannot be changed through; its /proc link can.
		std::string link = "/proc/self/fd/" + std::to_string(fDescriptor);
		result = chmod(link.c_str(), permissions);
	} else {
		result = fchmod(fDescriptor, permissions);
	}
	return result == 0 ? B_OK : status_for_errno(errno);
}
