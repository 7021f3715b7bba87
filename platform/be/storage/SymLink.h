#pragma once
#include <Node.h>
#include <SupportDefs.h>

class BEntry;
class BPath;

// A symbolic link itself, not what it leads to, which need not exist. Setting it
// to anything but a link fails with B_BAD_VALUE. Its permissions cannot be set
// (B_UNSUPPORTED).
class B_EXPORT BSymLink : public BNode {
public:
	BSymLink();
	explicit BSymLink(const char* path);
	explicit BSymLink(const BEntry* entry);
	virtual ~BSymLink();

	status_t SetTo(const char* path);
	status_t SetTo(const BEntry* entry);

	// The link's contents as written, NUL-terminated and cut to fit size; returns
	// their whole length. Both give B_FILE_ERROR while no link is held.
	ssize_t ReadLink(char* buffer, size_t size);
	// The path the link leads to: its contents, taken from dirPath (the folder
	// holding the link) when they are relative. Returns the path's length.
	ssize_t MakeLinkedPath(const char* dirPath, BPath* path);
	bool IsAbsolute();

private:
	status_t Check();
	status_t set_permissions(mode_t permissions) override;
};
