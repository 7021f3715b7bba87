/*
 * Builds sequential reads and writes from positioned ones, and supplies two streams in memory: one
 * over a caller's buffer, one that grows its own. A positioned stream provides ReadAt, WriteAt,
 * Seek and Position, and the base class combines them. Reading the position, moving the bytes and
 * seeking on are separate steps with no lock around them, so threads that share a stream must do
 * their own locking.
 */
#include <DataIO.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr off_t kMaxOffset = std::numeric_limits<off_t>::max();

// The position that a seek asks for, or an error for a bad mode, a negative result or overflow.
off_t seek_target(off_t current, off_t end, off_t offset, uint32 seekMode)
{
	off_t base;
	switch (seekMode) {
		case SEEK_SET: base = 0; break;
		case SEEK_CUR: base = current; break;
		case SEEK_END: base = end; break;
		default: return B_BAD_VALUE;
	}
	// Tested before adding, as signed overflow is undefined. A negative offset needs no such test
	// because base is not negative.
	if (offset > 0 && base > kMaxOffset - offset)
		return B_BAD_VALUE;
	off_t target = base + offset;
	// With an end of 10, SEEK_END and -4 give 6, while -20 gives -10 and so an error. Callers tell
	// errors by the sign.
	return target < 0 ? off_t(B_BAD_VALUE) : target;
}

}  // namespace

BDataIO::~BDataIO() = default;

ssize_t BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	ssize_t done = ReadAt(position, buffer, size);
	// Moves on by what was really read; an error or the end of the data leaves the position alone.
	if (done > 0)
		Seek(position + done, SEEK_SET);
	return done;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	ssize_t done = WriteAt(position, buffer, size);
	if (done > 0)
		Seek(position + done, SEEK_SET);
	return done;
}

// The default for streams whose size cannot be changed.
status_t BPositionIO::SetSize(off_t)
{
	return B_ERROR;
}

status_t BPositionIO::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	// Seeking is how a plain positioned stream learns its end; the position is put back.
	auto* self = const_cast<BPositionIO*>(this);
	off_t position = Position();
	off_t end = self->Seek(0, SEEK_END);
	// A failed Seek leaves the position as it was, so nothing has to be put back.
	if (end < 0)
		return status_t(end);
	self->Seek(position, SEEK_SET);
	*size = end;
	return B_OK;
}

// BMemoryIO

BMemoryIO::BMemoryIO(void* buffer, size_t length)
	: fBuffer(static_cast<char*>(buffer)),
	  fBufferSize(length),
	  fLength(length),
	  fReadOnly(false)
{}

// The const is cast away only to share one field with the writable kind; fReadOnly makes WriteAt
// refuse before it touches the buffer.
BMemoryIO::BMemoryIO(const void* buffer, size_t length)
	: fBuffer(const_cast<char*>(static_cast<const char*>(buffer))),
	  fBufferSize(length),
	  fLength(length),
	  fReadOnly(true)
{}

BMemoryIO::~BMemoryIO() = default;

ssize_t BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	// Must come before the subtraction below, which is unsigned and would wrap for a position past
	// the end.
	if (size == 0 || position >= off_t(fLength))
		return 0;
	size_t done = min_c(size, fLength - size_t(position));
	memcpy(buffer, fBuffer + position, done);
	return ssize_t(done);
}

ssize_t BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	// The bound is the buffer, not the content, so a write can extend content that SetSize has
	// shortened.
	if (size == 0 || position >= off_t(fBufferSize))
		return 0;
	size_t done = min_c(size, fBufferSize - size_t(position));
	memcpy(fBuffer + position, buffer, done);
	fLength = max_c(fLength, size_t(position) + done);
	return ssize_t(done);
}

// A position past the end is allowed; reads there return 0.
off_t BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = seek_target(fPosition, off_t(fLength), position, seekMode);
	if (target >= 0)
		fPosition = target;
	return target;
}

off_t BMemoryIO::Position() const
{
	return fPosition;
}

status_t BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (size < 0 || size > off_t(fBufferSize))
		return B_BAD_VALUE;
	// Moves only the end of the content; the bytes in the buffer are left alone.
	fLength = size_t(size);
	return B_OK;
}

status_t BMemoryIO::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	*size = off_t(fLength);
	return B_OK;
}

// BMallocIO

BMallocIO::BMallocIO() = default;

BMallocIO::~BMallocIO()
{
	free(fData);
}

void BMallocIO::SetBlockSize(size_t blockSize)
{
	// Zero would make Reserve divide by zero.
	fBlockSize = blockSize > 0 ? blockSize : 1;
}

// Grows the capacity to whole blocks and never shrinks it; fLength is left to the caller.
status_t BMallocIO::Reserve(size_t length)
{
	if (length <= fCapacity)
		return B_OK;
	// 300 bytes in blocks of 256 take 1 + 1 = 2 blocks, so 512 bytes. Rounding up by the remainder
	// cannot overflow as adding to the length could.
	size_t blocks = length / fBlockSize + (length % fBlockSize != 0);
	if (blocks > std::numeric_limits<size_t>::max() / fBlockSize)
		return B_NO_MEMORY;
	size_t capacity = blocks * fBlockSize;
	// Kept apart from fData, because on failure the old memory is still valid and still has to be
	// freed.
	void* data = realloc(fData, capacity);
	if (data == nullptr)
		return B_NO_MEMORY;
	fData = static_cast<char*>(data);
	fCapacity = capacity;
	return B_OK;
}

ssize_t BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	// Also covers a stream never written to, whose fData is still null.
	if (size == 0 || position >= off_t(fLength))
		return 0;
	size_t done = min_c(size, fLength - size_t(position));
	memcpy(buffer, fData + position, done);
	return ssize_t(done);
}

ssize_t BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (position < 0 || (buffer == nullptr && size > 0))
		return B_BAD_VALUE;
	// Writing nothing changes nothing, even past the end: no gap is filled.
	if (size == 0)
		return 0;
	// The first test keeps the count within what can be returned, the second keeps position plus
	// size from wrapping.
	if (size > size_t(std::numeric_limits<ssize_t>::max())
		|| uint64(position) > std::numeric_limits<size_t>::max() - size)
		return B_BAD_VALUE;
	size_t end = size_t(position) + size;
	status_t status = Reserve(end);
	if (status != B_OK)
		return status;
	// A write past the end leaves a gap, which reads back as zeros.
	if (size_t(position) > fLength)
		memset(fData + fLength, 0, size_t(position) - fLength);
	memcpy(fData + position, buffer, size);
	// With 3 bytes held, writing 2 at position 5 zeroes bytes 3 and 4 and makes the length 7; a
	// write inside the content leaves the length as it is.
	fLength = max_c(fLength, end);
	return ssize_t(size);
}

// Seeking past the end allocates nothing; memory is taken when something is written there.
off_t BMallocIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = seek_target(fPosition, off_t(fLength), position, seekMode);
	if (target >= 0)
		fPosition = target;
	return target;
}

off_t BMallocIO::Position() const
{
	return fPosition;
}

status_t BMallocIO::SetSize(off_t size)
{
	if (size < 0 || uint64(size) > std::numeric_limits<size_t>::max())
		return B_BAD_VALUE;
	size_t length = size_t(size);
	// Growing adds zeros, and fails with the old length intact if there is no memory. Shrinking
	// keeps the memory for later writes.
	if (length > fLength) {
		status_t status = Reserve(length);
		if (status != B_OK)
			return status;
		memset(fData + fLength, 0, length - fLength);
	}
	fLength = length;
	return B_OK;
}

status_t BMallocIO::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	*size = off_t(fLength);
	return B_OK;
}
