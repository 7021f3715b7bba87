// msgdump FILE: prints the flattened message at the start of FILE.
#include <File.h>
#include <Message.h>

#include <cstdio>

namespace {

// What the storage kit reports when a file cannot be opened or read, in the words of the shell.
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

int fail(const char* path, status_t status)
{
	if (const char* text = reason(status))
		fprintf(stderr, "msgdump: %s: %s\n", path, text);
	else
		fprintf(stderr, "msgdump: %s: cannot be read (error %d)\n", path, int(status));
	return 1;
}

}  // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: msgdump FILE\n");
		return 2;
	}
	const char* path = argv[1];
	BFile file(path, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return fail(path, file.InitCheck());

	BMessage message;
	status_t status = message.Unflatten(&file);
	if (status == B_BAD_DATA || status == B_BAD_VALUE) {
		fprintf(stderr, "msgdump: %s: not a flattened message\n", path);
		return 1;
	}
	if (status != B_OK)
		return fail(path, status);
	message.PrintToStream();
	return 0;
}
