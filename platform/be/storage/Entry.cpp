/*
 * Names places in the file system in two forms: a ref of device, directory inode and leaf name,
 * and an entry object holding a resolved location with a status. SetTo turns a path into a
 * location, a ref being made a path first, and stores the outcome in fStatus. Calls that use the
 * location need B_OK there. Stat, rename and remove go by path, so they meet whatever lies at that
 * path when they run.
 */
#include <Entry.h>
#include <Path.h>

#include "StoragePrivate.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using BPrivate::EntryLocation;
using BPrivate::status_for_errno;

entry_ref::entry_ref()
	: device(-1),
	  directory(-1),
	  name(NULL)
{}

entry_ref::entry_ref(dev_t dev, ino_t dir, const char* leaf)
	: device(dev),
	  directory(dir),
	  name(NULL)
{
	set_name(leaf);
}

entry_ref::entry_ref(const entry_ref& ref)
	: device(ref.device),
	  directory(ref.directory),
	  name(NULL)
{
	// The name is duplicated because each ref frees its own in the destructor; sharing the pointer
	// would free it twice.
	set_name(ref.name);
}

entry_ref& entry_ref::operator=(const entry_ref& ref)
{
	if (this != &ref) {
		device = ref.device;
		directory = ref.directory;
		set_name(ref.name);
	}
	return *this;
}

entry_ref::~entry_ref()
{
	free(name);
}

// Copies before freeing, so leaf may be this ref's own name, and when memory runs out the old name
// stays. NULL clears the name.
status_t entry_ref::set_name(const char* leaf)
{
	char* copy = NULL;
	if (leaf != NULL && (copy = strdup(leaf)) == NULL)
		return B_NO_MEMORY;
	free(name);
	name = copy;
	return B_OK;
}

bool entry_ref::operator==(const entry_ref& ref) const
{
	if (device != ref.device || directory != ref.directory)
		return false;
	// strcmp cannot take NULL: two refs without a name match, one with and one without do not.
	if (name == NULL || ref.name == NULL)
		return name == ref.name;
	return strcmp(name, ref.name) == 0;
}

bool entry_ref::operator!=(const entry_ref& ref) const
{
	return !(*this == ref);
}

// Goes through a temporary BEntry, so ref is left untouched when the path cannot be resolved.
status_t get_ref_for_path(const char* path, entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	BEntry entry;
	status_t status = entry.SetTo(path);
	if (status == B_OK)
		status = entry.GetRef(ref);
	return status;
}

BEntry::BEntry()
	: fStatus(B_NO_INIT),
	  fLocation(std::make_unique<EntryLocation>())
{}

BEntry::BEntry(const char* path, bool traverse)
	: BEntry()
{
	SetTo(path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse)
	: BEntry()
{
	SetTo(ref, traverse);
}

// Each entry owns its location, so the copy gets a new one. Renaming or unsetting either leaves
// the other as it was.
BEntry::BEntry(const BEntry& entry)
	: fStatus(entry.fStatus),
	  fLocation(std::make_unique<EntryLocation>(*entry.fLocation))
{}

BEntry& BEntry::operator=(const BEntry& entry)
{
	fStatus = entry.fStatus;
	*fLocation = *entry.fLocation;
	return *this;
}

BEntry::~BEntry() = default;

status_t BEntry::SetTo(const char* path, bool traverse)
{
	// Resolving into a local before Unset keeps path readable during the lookup even if it points
	// into this entry's own strings. The result is moved into the existing object, so fLocation
	// stays non-null.
	EntryLocation location;
	status_t status = BPrivate::locate_entry(path, traverse, &location);
	Unset();
	if (status == B_OK)
		*fLocation = std::move(location);
	return fStatus = status;
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	if (ref == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	// A ref becomes a path and then takes the same way as any path, so traverse means the same for
	// both.
	std::string path;
	status_t status = BPrivate::path_for_ref(ref->device, ref->directory, ref->name, &path);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(path.c_str(), traverse);
}

void BEntry::Unset()
{
	fStatus = B_NO_INIT;
	*fLocation = EntryLocation();
}

status_t BEntry::InitCheck() const
{
	return fStatus;
}

// False also covers an uninitialised entry and a stat that failed for another reason, such as a
// directory that may not be searched.
bool BEntry::Exists() const
{
	struct stat st;
	return GetStat(&st) == B_OK;
}

status_t BEntry::GetStat(struct stat* st) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (st == NULL)
		return B_BAD_VALUE;
	// lstat does not follow a link in the leaf, so a dangling link still counts as existing.
	if (lstat(fLocation->Path().c_str(), st) != 0)
		return status_for_errno(errno);
	return B_OK;
}

status_t BEntry::set_permissions(mode_t permissions)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (chmod(fLocation->Path().c_str(), permissions) != 0)
		return status_for_errno(errno);
	return B_OK;
}

status_t BEntry::GetRef(entry_ref* ref) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (ref == NULL)
		return B_BAD_VALUE;
	// The name goes first because only it can fail; device and directory then change together with
	// it or not at all.
	status_t status = ref->set_name(fLocation->name.c_str());
	if (status == B_OK) {
		ref->device = fLocation->device;
		ref->directory = fLocation->directory;
	}
	return status;
}

status_t BEntry::GetPath(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK) {
		path->Unset();
		return B_NO_INIT;
	}
	return path->SetTo(fLocation->Path().c_str());
}

status_t BEntry::GetParent(BEntry* entry) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (entry == NULL)
		return B_BAD_VALUE;
	// A leaf of "." marks an entry with no parent to give.
	if (fLocation->name == ".")
		return B_ENTRY_NOT_FOUND;
	std::string parent = fLocation->directoryPath;
	return entry->SetTo(parent.c_str());
}

status_t BEntry::GetName(char* name) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (name == NULL)
		return B_BAD_VALUE;
	strcpy(name, fLocation->name.c_str());
	return B_OK;
}

status_t BEntry::Rename(const char* path, bool clobber)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	// With the entry in /boot/home, "b" becomes /boot/home/b, while "/tmp/b" is used as it is.
	std::string target = path[0] == '/' ? std::string(path) : fLocation->directoryPath + "/" + path;
	EntryLocation location;
	status_t status = BPrivate::locate_entry(target.c_str(), false, &location);
	if (status != B_OK)
		return status;
	// RENAME_NOREPLACE has the kernel check and rename in one step, so nothing can appear at the
	// target in between. The entry takes the new location only after success.
	if (renameat2(AT_FDCWD, fLocation->Path().c_str(), AT_FDCWD, location.Path().c_str(),
			clobber ? 0 : RENAME_NOREPLACE)
		!= 0)
		return status_for_errno(errno);
	*fLocation = std::move(location);
	return B_OK;
}

// Directories need rmdir, which refuses one that is not empty; the rest, links included, are
// unlinked. The location is kept, so the entry lives on as an abstract one.
status_t BEntry::Remove()
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string path = fLocation->Path();
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return status_for_errno(errno);
	if ((S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str())) != 0)
		return status_for_errno(errno);
	return B_OK;
}

bool BEntry::operator==(const BEntry& entry) const
{
	// Two uninitialised entries are equal whatever their errors were, and one never equals an
	// initialised entry.
	if (fStatus != B_OK || entry.fStatus != B_OK)
		return fStatus != B_OK && entry.fStatus != B_OK;
	const EntryLocation& other = *entry.fLocation;
	return fLocation->device == other.device && fLocation->directory == other.directory
		&& fLocation->name == other.name;
}

bool BEntry::operator!=(const BEntry& entry) const
{
	return !(*this == entry);
}
