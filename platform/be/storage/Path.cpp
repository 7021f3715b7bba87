/*
 * Holds a path string with a status, where a failed set clears the string and keeps the error. The
 * setters come down to SetTo with a path and leaf, which joins, normalises if needed and checks
 * the length before it replaces fPath. Path gives NULL unless the status is B_OK, and the
 * comparisons build on that.
 */
#include <Entry.h>
#include <Path.h>
#include <StoragePrivate.h>

#include <cstring>

BPath::BPath()
	: fStatus(B_NO_INIT)
{}

BPath::BPath(const BPath& path) = default;

BPath::BPath(const entry_ref* ref)
	: fStatus(B_NO_INIT)
{
	SetTo(ref);
}

BPath::BPath(const BEntry* entry)
	: fStatus(B_NO_INIT)
{
	SetTo(entry);
}

BPath::BPath(const char* dir, const char* leaf, bool normalize)
	: fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::~BPath() = default;

status_t BPath::InitCheck() const
{
	return fStatus;
}

status_t BPath::Fail(status_t status)
{
	fPath.clear();
	return fStatus = status;
}

status_t BPath::SetTo(const entry_ref* ref)
{
	if (ref == NULL)
		return Fail(B_BAD_VALUE);
	std::string path;
	status_t status = BPrivate::path_for_ref(ref->device, ref->directory, ref->name, &path);
	if (status != B_OK)
		return Fail(status);
	return SetTo(path.c_str());
}

status_t BPath::SetTo(const BEntry* entry)
{
	if (entry == NULL)
		return Fail(B_BAD_VALUE);
	// GetPath calls back into this object, through SetTo on success or Unset for an uninitialised
	// entry.
	return entry->GetPath(this);
}

status_t BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
	if (path == NULL || path[0] == '\0')
		return Fail(B_BAD_VALUE);
	if (leaf != NULL && leaf[0] == '/')
		return Fail(B_BAD_VALUE);

	std::string whole(path);
	if (leaf != NULL && leaf[0] != '\0') {
		// Avoids a double slash: "/" with "x" gives "/x", and "/boot" with "x" gives "/boot/x".
		if (whole.back() != '/')
			whole += '/';
		whole += leaf;
	}
	if (normalize || BPrivate::path_needs_normalization(whole)) {
		std::string normalized;
		status_t status = BPrivate::normalize_path(whole, &normalized);
		if (status != B_OK)
			return Fail(status);
		whole = std::move(normalized);
	}
	// A length equal to the limit is refused too, which leaves room for the terminating null.
	if (whole.size() >= B_PATH_NAME_LENGTH)
		return Fail(B_NAME_TOO_LONG);
	fPath = std::move(whole);
	return fStatus = B_OK;
}

void BPath::Unset()
{
	Fail(B_NO_INIT);
}

status_t BPath::Append(const char* path, bool normalize)
{
	if (fStatus != B_OK)
		return fStatus;
	// Nothing to append leaves the path as it is.
	if (path == NULL || path[0] == '\0')
		return B_OK;
	// An absolute path is an error that also drops the path held so far, unlike the empty one
	// above.
	if (path[0] == '/')
		return Fail(B_BAD_VALUE);
	std::string base = fPath;
	return SetTo(base.c_str(), path, normalize);
}

const char* BPath::Path() const
{
	return fStatus == B_OK ? fPath.c_str() : NULL;
}

const char* BPath::Leaf() const
{
	if (fStatus != B_OK)
		return NULL;
	// "/boot/home" gives "home" and "/" gives an empty string. The pointer lies inside fPath and
	// is good only until the path changes.
	return fPath.c_str() + fPath.rfind('/') + 1;
}

status_t BPath::GetParent(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return path->Fail(fStatus);
	size_t slash = fPath.rfind('/');
	if (fPath == "/")
		return path->Fail(B_ENTRY_NOT_FOUND);
	// "/boot/home" gives "/boot"; for "/boot" the only slash is the root itself and must be kept.
	// The separate string lets path be this same object.
	std::string parent = slash == 0 ? std::string("/") : fPath.substr(0, slash);
	return path->SetTo(parent.c_str());
}

bool BPath::operator==(const BPath& path) const
{
	return *this == path.Path();
}

bool BPath::operator==(const char* path) const
{
	const char* mine = Path();
	// Uninitialised paths give NULL, so two of them are equal whatever their errors. Otherwise the
	// text alone is compared, and two routes to one file differ.
	if (mine == NULL || path == NULL)
		return mine == path;
	return strcmp(mine, path) == 0;
}

bool BPath::operator!=(const BPath& path) const
{
	return !(*this == path);
}

bool BPath::operator!=(const char* path) const
{
	return !(*this == path);
}

BPath& BPath::operator=(const BPath& path) = default;

// An assignment cannot return a status, so InitCheck must be asked whether it worked.
BPath& BPath::operator=(const char* path)
{
	if (path == NULL)
		Unset();
	else
		SetTo(path);
	return *this;
}
