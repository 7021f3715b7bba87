#pragma once
#include <SupportDefs.h>

#include <sys/stat.h>
#include <ctime>

// What nodes and entries have in common: a stat record to read, and permission
// bits (the POSIX low twelve bits: 0777 with setuid, setgid and sticky) to change.
class B_EXPORT BStatable {
public:
	virtual ~BStatable();

	virtual status_t GetStat(struct stat* st) const = 0;

	bool IsFile() const;
	bool IsDirectory() const;
	bool IsSymLink() const;

	status_t GetPermissions(mode_t* permissions) const;
	status_t SetPermissions(mode_t permissions);
	status_t GetSize(off_t* size) const;
	status_t GetModificationTime(time_t* mtime) const;

private:
	// Sets the permission bits of what this object stands for.
	virtual status_t set_permissions(mode_t permissions) = 0;
};
