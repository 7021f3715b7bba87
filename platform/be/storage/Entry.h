#pragma once
#include <Statable.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

#include <memory>

class BPath;

namespace BPrivate {
struct EntryLocation;
}  // namespace BPrivate

// A directory, named by device and inode, and a leaf in it that need not exist.
// Refs are resolved to paths through the directories this process has made refs
// in (get_ref_for_path, BEntry): there is no search by inode, so a ref from
// elsewhere, or into a directory moved since, does not resolve. Refs only make
// sense within one process.
struct B_EXPORT entry_ref {
	entry_ref();
	entry_ref(dev_t dev, ino_t dir, const char* name);
	entry_ref(const entry_ref& ref);
	entry_ref& operator=(const entry_ref& ref);
	~entry_ref();

	status_t set_name(const char* name);

	bool operator==(const entry_ref& ref) const;
	bool operator!=(const entry_ref& ref) const;

	dev_t device;
	ino_t directory;
	char* name;
};

// Fills ref for path. The leaf need not exist (nor is it followed); its directory must.
B_EXPORT status_t get_ref_for_path(const char* path, entry_ref* ref);

// A location in the file system: an existing directory and a leaf, which may be
// missing (an abstract entry). Stat calls describe the entry itself, not what a
// link points to.
class B_EXPORT BEntry : public BStatable {
public:
	BEntry();
	explicit BEntry(const char* path, bool traverse = false);
	explicit BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const BEntry& entry);
	BEntry& operator=(const BEntry& entry);
	virtual ~BEntry();

	status_t SetTo(const char* path, bool traverse = false);
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	void Unset();
	// Why the last SetTo failed; every other call then gives B_NO_INIT.
	status_t InitCheck() const;

	bool Exists() const;
	status_t GetStat(struct stat* st) const override;

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	status_t GetParent(BEntry* entry) const;
	// name must hold B_FILE_NAME_LENGTH bytes.
	status_t GetName(char* name) const;

	// A relative path is taken from the entry's directory. Without clobber an
	// existing entry at the new place is left alone and B_FILE_EXISTS returned.
	status_t Rename(const char* path, bool clobber = false);
	status_t Remove();

	bool operator==(const BEntry& entry) const;
	bool operator!=(const BEntry& entry) const;

private:
	status_t set_permissions(mode_t permissions) override;

	status_t fStatus;
	std::unique_ptr<BPrivate::EntryLocation> fLocation;  // never null
};
