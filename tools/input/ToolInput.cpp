#include "ToolInput.h"

#include <cstdio>

namespace tmtool {

namespace {

const char* reason(status_t status)
{
	switch (status) {
		case B_ENTRY_NOT_FOUND: return "No such file or directory";
		case B_PERMISSION_DENIED: return "Permission denied";
		case B_IS_A_DIRECTORY: return "Is a directory";
		case B_BAD_TYPE: return "Not a regular file";
		case B_NOT_A_DIRECTORY: return "Not a directory";
		case B_NAME_TOO_LONG: return "File name too long";
		case B_LINK_LIMIT: return "Too many levels of symbolic links";
		case B_NO_MORE_FDS: return "Too many open files";
		case B_NO_MEMORY: return "Cannot allocate memory";
		case B_IO_ERROR: return "Input/output error";
		default: return nullptr;
	}
}

}  // namespace

void report_input_failure(const char* tool, const char* path, status_t status)
{
	if (const char* text = reason(status))
		fprintf(stderr, "%s: %s: %s\n", tool, path, text);
	else
		fprintf(stderr, "%s: %s: cannot be read (error %d)\n", tool, path, int(status));
}

bool open_input(const char* tool, const char* path, BFile* file)
{
	status_t status = file->SetTo(path, B_READ_ONLY);
	if (status != B_OK)
		report_input_failure(tool, path, status);
	return status == B_OK;
}

bool read_input(const char* tool, const char* path, off_t limit, std::string* bytes)
{
	BFile file;
	if (!open_input(tool, path, &file))
		return false;
	off_t size;
	status_t status = file.GetSize(&size);
	if (status == B_OK && size > limit) {
		fprintf(stderr, "%s: %s: File too large\n", tool, path);
		return false;
	}
	bytes->clear();
	if (status == B_OK)
		bytes->resize(size_t(size));
	// A file that shrinks meanwhile ends where it ends; one that grows is read as it was.
	size_t done = 0;
	while (status == B_OK && done < bytes->size()) {
		ssize_t got = file.ReadAt(off_t(done), bytes->data() + done, bytes->size() - done);
		if (got < 0)
			status = status_t(got);
		else if (got == 0)
			bytes->resize(done);
		else
			done += size_t(got);
	}
	if (status != B_OK)
		report_input_failure(tool, path, status);
	return status == B_OK;
}

}  // namespace tmtool
