/*
 * Answers questions about a node from the stat record that a subclass supplies through GetStat.
 * Each call fetches a fresh record, so two answers in a row may describe different states of the
 * node. Permission changes go the other way, through the subclass's set_permissions.
 */
#include <Statable.h>

namespace {
// For example, st_mode 0100644 of a regular file is cut to 0644.
constexpr mode_t kPermissionBits = 07777;
}

BStatable::~BStatable() = default;

// A failed GetStat also gives false, so false does not prove that the node is something else.
bool BStatable::IsFile() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISREG(st.st_mode);
}

bool BStatable::IsDirectory() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISDIR(st.st_mode);
}

bool BStatable::IsSymLink() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISLNK(st.st_mode);
}

status_t BStatable::GetPermissions(mode_t* permissions) const
{
	if (permissions == NULL)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	// On failure the caller's variable keeps its old value.
	if (status == B_OK)
		*permissions = st.st_mode & kPermissionBits;
	return status;
}

status_t BStatable::SetPermissions(mode_t permissions)
{
	// File type bits, as in a whole st_mode, are not permissions: they are dropped.
	return set_permissions(permissions & kPermissionBits);
}

status_t BStatable::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status == B_OK)
		*size = st.st_size;
	return status;
}

status_t BStatable::GetModificationTime(time_t* mtime) const
{
	if (mtime == NULL)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status == B_OK)
		*mtime = st.st_mtime;
	return status;
}
