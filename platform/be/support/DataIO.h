#pragma once
// Byte streams: a plain stream, a positioned one, and two in memory.
#include <stdio.h>  // SEEK_SET, SEEK_CUR, SEEK_END

#include <SupportDefs.h>

class B_EXPORT BDataIO {
public:
	virtual ~BDataIO();

	// Both return the number of bytes moved, which may be fewer than asked, or an error.
	virtual ssize_t Read(void* buffer, size_t size) = 0;
	virtual ssize_t Write(const void* buffer, size_t size) = 0;
};

class B_EXPORT BPositionIO : public BDataIO {
public:
	// Read and Write go through ReadAt and WriteAt at Position() and move it on.
	ssize_t Read(void* buffer, size_t size) override;
	ssize_t Write(const void* buffer, size_t size) override;

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;

	// Returns the new position, or an error and leaves the position as it was.
	virtual off_t Seek(off_t position, uint32 seekMode) = 0;
	virtual off_t Position() const = 0;

	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;
};

// A caller's buffer of fixed length. Writes past its end are cut short.
class B_EXPORT BMemoryIO : public BPositionIO {
public:
	BMemoryIO(void* buffer, size_t length);
	// Read-only: every write fails with B_NOT_ALLOWED.
	BMemoryIO(const void* buffer, size_t length);
	~BMemoryIO() override;

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override;
	// Within the buffer's length only.
	status_t SetSize(off_t size) override;
	status_t GetSize(off_t* size) const override;

private:
	BMemoryIO(const BMemoryIO&) = delete;
	BMemoryIO& operator=(const BMemoryIO&) = delete;

	char* fBuffer;
	size_t fBufferSize;
	size_t fLength;  // bytes of content, at most fBufferSize
	off_t fPosition = 0;
	bool fReadOnly;
};

// A buffer of its own that grows as it is written, in steps of the block size.
class B_EXPORT BMallocIO : public BPositionIO {
public:
	BMallocIO();
	~BMallocIO() override;

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override;
	status_t SetSize(off_t size) override;
	status_t GetSize(off_t* size) const override;

	void SetBlockSize(size_t blockSize);
	const void* Buffer() const { return fData; }
	size_t BufferLength() const { return fLength; }

private:
	BMallocIO(const BMallocIO&) = delete;
	BMallocIO& operator=(const BMallocIO&) = delete;

	status_t Reserve(size_t length);

	char* fData = nullptr;
	size_t fLength = 0;
	size_t fCapacity = 0;
	size_t fBlockSize = 256;
	off_t fPosition = 0;
};
