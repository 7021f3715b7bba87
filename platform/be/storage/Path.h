#pragma once
#include <StorageDefs.h>
#include <SupportDefs.h>

#include <string>

class BEntry;
struct entry_ref;

// An absolute path name. A path that is relative, or has ".", "..", doubled or
// trailing slashes, is normalised on the way in even when not asked to: that
// resolves symbolic links and needs all but the last component to exist. Any
// other path is taken as it is, without looking at the file system. A failed
// SetTo or Append leaves the path empty, with InitCheck reporting the failure.
class B_EXPORT BPath {
public:
	BPath();
	BPath(const BPath& path);
	explicit BPath(const entry_ref* ref);
	explicit BPath(const BEntry* entry);
	BPath(const char* dir, const char* leaf = NULL, bool normalize = false);
	virtual ~BPath();

	status_t InitCheck() const;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path, const char* leaf = NULL, bool normalize = false);
	void Unset();

	// Appends a relative path; NULL or "" leaves the path as it is. On a path that has
	// already failed, returns that failure.
	status_t Append(const char* path, bool normalize = false);

	// NULL while the path is not initialised.
	const char* Path() const;
	// The last component; "" for the root directory.
	const char* Leaf() const;
	status_t GetParent(BPath* path) const;

	bool operator==(const BPath& path) const;
	bool operator==(const char* path) const;
	bool operator!=(const BPath& path) const;
	bool operator!=(const char* path) const;
	BPath& operator=(const BPath& path);
	// NULL leaves the path uninitialised (B_NO_INIT).
	BPath& operator=(const char* path);

private:
	status_t Fail(status_t status);

	status_t fStatus;
	std::string fPath;
};
