#pragma once
#include <Statable.h>
#include <SupportDefs.h>

class BEntry;
struct entry_ref;

// An existing file system node, reached through links. A plain BNode holds the
// node without read or write access: enough to stat it and change its permissions.
class B_EXPORT BNode : public BStatable {
public:
	BNode();
	explicit BNode(const entry_ref* ref);
	explicit BNode(const BEntry* entry);
	explicit BNode(const char* path);
	virtual ~BNode();

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	virtual void Unset();
	status_t InitCheck() const;

	status_t GetStat(struct stat* st) const override;

protected:
	// Drops the node held, then opens the one named with the open(2) flags and
	// keeps it. With regularOnly anything but a regular file is refused, never
	// waited for: a directory with B_IS_A_DIRECTORY, a FIFO, device or socket
	// with B_BAD_TYPE.
	status_t Open(const char* path, int flags, bool regularOnly);
	status_t Open(const entry_ref* ref, int flags, bool regularOnly);
	status_t Open(const BEntry* entry, int flags, bool regularOnly);

	// Drops the node held and makes status what InitCheck reports.
	status_t Fail(status_t status);

	int Descriptor() const { return fDescriptor; }

private:
	BNode(const BNode&) = delete;
	BNode& operator=(const BNode&) = delete;

	status_t set_permissions(mode_t permissions) override;

	int fDescriptor;
	int fFlags;
	status_t fStatus;
};
