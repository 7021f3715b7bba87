/*
 * Holds a symbolic link itself open and reads its contents through that descriptor. Both SetTo
 * calls open the node and then run Check, which makes anything but a link a failure. The path
 * methods build on ReadLink and take its negative results as errors.
 */
#include <Entry.h>
#include <Path.h>
#include <StoragePrivate.h>
#include <SymLink.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using BPrivate::status_for_errno;

BSymLink::BSymLink() = default;

BSymLink::BSymLink(const char* path)
{
	SetTo(path);
}

BSymLink::BSymLink(const BEntry* entry)
{
	SetTo(entry);
}

BSymLink::~BSymLink() = default;

status_t BSymLink::SetTo(const char* path)
{
	// O_NOFOLLOW with O_PATH yields a descriptor for the link itself; without O_PATH the open
	// would fail on a link.
	Open(path, O_PATH | O_NOFOLLOW, false);
	return Check();
}

status_t BSymLink::SetTo(const BEntry* entry)
{
	Open(entry, O_PATH | O_NOFOLLOW, false);
	return Check();
}

status_t BSymLink::Check()
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (!IsSymLink())
		return Fail(B_BAD_VALUE);
	return B_OK;
}

ssize_t BSymLink::ReadLink(char* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return B_FILE_ERROR;
	if (buffer == NULL || size == 0)
		return B_BAD_VALUE;
	// A link's contents are at most a path's length; asked of the node held, not its name.
	char contents[B_PATH_NAME_LENGTH + 1];
	ssize_t length = readlinkat(Descriptor(), "", contents, sizeof(contents) - 1);
	if (length < 0)
		return status_for_errno(errno);
	// For contents "abcdef" and a size of 4, "abc" and a zero are stored and 6 is returned, so a
	// result of size or more tells the caller that it was cut.
	size_t kept = (size_t)length < size ? (size_t)length : size - 1;
	memcpy(buffer, contents, kept);
	buffer[kept] = '\0';
	return length;
}

ssize_t BSymLink::MakeLinkedPath(const char* dirPath, BPath* path)
{
	if (path == NULL || dirPath == NULL)
		return B_BAD_VALUE;
	char contents[B_PATH_NAME_LENGTH + 1];
	ssize_t length = ReadLink(contents, sizeof(contents));
	status_t status = length < 0 ? status_t(length) : B_OK;
	if (status == B_OK)
		status = contents[0] == '/' ? path->SetTo(contents) : path->SetTo(dirPath, contents);
	if (status != B_OK) {
		path->Unset();
		return status;
	}
	return ssize_t(strlen(path->Path()));
}

status_t BSymLink::set_permissions(mode_t)
{
	// Linux keeps no permissions of a link's own; changing them through the node
	// would change what it leads to.
	return InitCheck() != B_OK ? InitCheck() : B_UNSUPPORTED;
}

bool BSymLink::IsAbsolute()
{
	char first[2];
	// Two bytes hold the first character and its zero; an error is negative and gives false.
	return ReadLink(first, sizeof(first)) > 0 && first[0] == '/';
}
