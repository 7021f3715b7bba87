#pragma once
#include <DataIO.h>
#include <Node.h>
#include <StorageDefs.h>

// A regular file opened for reading and writing with a Be open mode; a directory,
// FIFO, device or socket is refused at once (InitCheck says why). A file that
// B_CREATE_FILE makes gets mode 0644 less the umask. B_FAIL_IF_EXISTS only counts
// together with B_CREATE_FILE. B_ERASE_FILE with B_READ_ONLY refuses a file that is
// there with B_NOT_ALLOWED and empties nothing. With B_OPEN_AT_END the file starts
// positioned at its end and every write, WriteAt included, lands there.
class B_EXPORT BFile : public BNode, public BPositionIO {
public:
	BFile();
	BFile(const entry_ref* ref, uint32 openMode);
	BFile(const BEntry* entry, uint32 openMode);
	BFile(const char* path, uint32 openMode);
	virtual ~BFile();

	status_t SetTo(const entry_ref* ref, uint32 openMode);
	status_t SetTo(const BEntry* entry, uint32 openMode);
	status_t SetTo(const char* path, uint32 openMode);
	void Unset() override;

	bool IsReadable() const;
	bool IsWritable() const;

	// Reading a file not open for reading, or writing one not open for writing,
	// gives B_NOT_ALLOWED.
	ssize_t Read(void* buffer, size_t size) override;
	ssize_t Write(const void* buffer, size_t size) override;
	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	// B_FILE_ERROR while no file is open.
	off_t Seek(off_t position, uint32 seekMode) override;
	off_t Position() const override;
	status_t SetSize(off_t size) override;
	status_t GetSize(off_t* size) const override;

private:
	template <typename Target>
	status_t OpenFile(Target target, uint32 openMode);
	template <typename Target>
	status_t OpenReadOnlyErasing(Target target, int flags);
	status_t AccessError() const;

	uint32 fMode;
};
