/*
 * Opens regular files with Be open modes and moves bytes through the descriptor that BNode holds.
 * SetTo goes through OpenFile, which turns the mode into open(2) flags, has BNode::Open open the
 * file and then keeps the mode in fMode. Reads, writes and resizing check fMode and the init
 * status before they touch the descriptor. Read, Write and Seek share the kernel's file position;
 * ReadAt and WriteAt leave it where it is.
 */
#include <File.h>
#include <StoragePrivate.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using BPrivate::status_for_errno;

namespace {

constexpr uint32 kAccessMask = 0x0003;
constexpr uint32 kKnownModes = kAccessMask | B_FAIL_IF_EXISTS | B_CREATE_FILE | B_ERASE_FILE
	| B_OPEN_AT_END;

// The open(2) flags for a Be open mode.
status_t flags_for_mode(uint32 openMode, int* flags)
{
	// Unknown bits are refused, not ignored. As an example of the mapping, B_READ_WRITE |
	// B_CREATE_FILE | B_ERASE_FILE gives O_RDWR | O_CREAT | O_TRUNC.
	if ((openMode & ~kKnownModes) != 0)
		return B_BAD_VALUE;
	switch (openMode & kAccessMask) {
		case B_READ_ONLY: *flags = O_RDONLY; break;
		case B_WRITE_ONLY: *flags = O_WRONLY; break;
		case B_READ_WRITE: *flags = O_RDWR; break;
		// The two access bits can hold a fourth value that names no access mode.
		default: return B_BAD_VALUE;
	}
	if ((openMode & B_CREATE_FILE) != 0) {
		*flags |= O_CREAT;
		// O_EXCL without O_CREAT is undefined in open(2), so it is set only here.
		if ((openMode & B_FAIL_IF_EXISTS) != 0)
			*flags |= O_EXCL;
	}
	// A file opened only to be read is never emptied (OpenFile).
	if ((openMode & B_ERASE_FILE) != 0 && (openMode & kAccessMask) != B_READ_ONLY)
		*flags |= O_TRUNC;
	if ((openMode & B_OPEN_AT_END) != 0)
		*flags |= O_APPEND;
	return B_OK;
}

// Runs a system call again while signals interrupt it.
template <typename Call>
auto retrying(Call call)
{
	decltype(call()) result;
	do
		result = call();
	while (result < 0 && errno == EINTR);
	return result;
}

// Writes size bytes through writeSome(done), which may move fewer bytes per call.
template <typename WriteSome>
ssize_t write_fully(size_t size, WriteSome writeSome)
{
	size_t done = 0;
	while (done < size) {
		ssize_t result = retrying([&] { return writeSome(done); });
		// An error after some progress reports the progress: if 4 of 10 bytes went out before the
		// disk filled, the result is 4, and a later write meets the error itself.
		if (result < 0)
			return done > 0 ? (ssize_t)done : status_for_errno(errno);
		// A call that moves nothing would otherwise repeat forever.
		if (result == 0)
			break;
		done += result;
	}
	return done;
}

}  // namespace

BFile::BFile()
	: fMode(0)
{}

BFile::BFile(const entry_ref* ref, uint32 openMode)
	: fMode(0)
{
	SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode)
	: fMode(0)
{
	SetTo(entry, openMode);
}

BFile::BFile(const char* path, uint32 openMode)
	: fMode(0)
{
	SetTo(path, openMode);
}

BFile::~BFile() = default;

template <typename Target>
status_t BFile::OpenFile(Target target, uint32 openMode)
{
	int flags = 0;
	status_t status = flags_for_mode(openMode, &flags);
	if (status != B_OK)
		return Fail(status);
	// flags_for_mode leaves O_TRUNC out for this pair, so a plain open would silently ignore the
	// erase request.
	if ((openMode & B_ERASE_FILE) != 0 && (openMode & kAccessMask) == B_READ_ONLY)
		status = OpenReadOnlyErasing(target, flags);
	else
		status = Open(target, flags, true);
	if (status != B_OK)
		return status;
	// Set only after the open, because BNode::Open calls the virtual Unset, which puts fMode back
	// to 0.
	fMode = openMode;
	// O_APPEND affects writes alone; the seek makes reads and Position start at the end too.
	if ((openMode & B_OPEN_AT_END) != 0 && lseek(Descriptor(), 0, SEEK_END) < 0)
		return Fail(status_for_errno(errno));
	return B_OK;
}

// Emptying a file opened only to be read is not allowed: a file that is there is refused, and
// one made now has nothing to empty. So the open must tell which of the two it met.
template <typename Target>
status_t BFile::OpenReadOnlyErasing(Target target, int flags)
{
	if ((flags & O_CREAT) != 0) {
		// With O_EXCL success proves the file was made just now. B_FILE_EXISTS goes back to the
		// caller only if the caller asked for B_FAIL_IF_EXISTS; otherwise the second open decides.
		status_t status = Open(target, flags | O_EXCL, true);
		if (status != B_FILE_EXISTS || (flags & O_EXCL) != 0)
			return status;
	}
	// Opening without creating lets a more exact error win: a directory gives B_IS_A_DIRECTORY and
	// a missing file its own error. A regular file that opens is dropped again by Fail.
	status_t status = Open(target, flags & ~(O_CREAT | O_EXCL), true);
	return status == B_OK ? Fail(B_NOT_ALLOWED) : status;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	return OpenFile(ref, openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	return OpenFile(entry, openMode);
}

status_t BFile::SetTo(const char* path, uint32 openMode)
{
	return OpenFile(path, openMode);
}

void BFile::Unset()
{
	BNode::Unset();
	fMode = 0;
}

bool BFile::IsReadable() const
{
	// fMode is also 0 while nothing is open, so the access bits count only together with
	// InitCheck.
	uint32 access = fMode & kAccessMask;
	return InitCheck() == B_OK && (access == B_READ_ONLY || access == B_READ_WRITE);
}

bool BFile::IsWritable() const
{
	uint32 access = fMode & kAccessMask;
	return InitCheck() == B_OK && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

// For use after IsReadable or IsWritable said no: it tells a file that did not open, with its
// stored error, from one opened without that access.
status_t BFile::AccessError() const
{
	return InitCheck() != B_OK ? InitCheck() : B_NOT_ALLOWED;
}

ssize_t BFile::Read(void* buffer, size_t size)
{
	if (!IsReadable())
		return AccessError();
	// One successful read is enough, so the result may be less than size, and 0 at the end of the
	// file.
	ssize_t result = retrying([&] { return read(Descriptor(), buffer, size); });
	return result < 0 ? status_for_errno(errno) : result;
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
	if (!IsWritable())
		return AccessError();
	const char* bytes = static_cast<const char*>(buffer);
	// The lambda is called with the bytes already written and goes on from there.
	return write_fully(size,
		[&](size_t done) { return write(Descriptor(), bytes + done, size - done); });
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size)
{
	if (!IsReadable())
		return AccessError();
	if (position < 0)
		return B_BAD_VALUE;
	ssize_t result = retrying([&] { return pread(Descriptor(), buffer, size, position); });
	return result < 0 ? status_for_errno(errno) : result;
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (!IsWritable())
		return AccessError();
	if (position < 0)
		return B_BAD_VALUE;
	const char* bytes = static_cast<const char*>(buffer);
	return write_fully(size, [&](size_t done) {
		// The offset moves along with the buffer: after 4 bytes at position 100 the next call
		// writes at 104.
		return pwrite(Descriptor(), bytes + done, size - done, position + (off_t)done);
	});
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	// lseek knows further modes on Linux, such as SEEK_DATA; they are kept out.
	if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
		return B_BAD_VALUE;
	off_t result = lseek(Descriptor(), position, seekMode);
	return result < 0 ? status_for_errno(errno) : result;
}

off_t BFile::Position() const
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	// Moving by 0 from the current position reports it without changing it.
	off_t result = lseek(Descriptor(), 0, SEEK_CUR);
	return result < 0 ? status_for_errno(errno) : result;
}

status_t BFile::SetSize(off_t size)
{
	if (!IsWritable())
		return AccessError();
	if (size < 0)
		return B_BAD_VALUE;
	// Growing the file fills the new part with zeros. The file position does not move, even when
	// it now lies past the end.
	int result = retrying([&] { return ftruncate(Descriptor(), size); });
	return result < 0 ? status_for_errno(errno) : B_OK;
}

status_t BFile::GetSize(off_t* size) const
{
	// Both base classes take part here, so the one meant is named. Unlike SetSize, this makes no
	// check of the access mode.
	return BStatable::GetSize(size);
}
