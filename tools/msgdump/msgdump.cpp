// msgdump FILE: prints the flattened message at the start of FILE.
#include <File.h>
#include <Message.h>

#include <cstdio>

#include "ToolInput.h"

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: msgdump FILE\n");
		return 2;
	}
	const char* path = argv[1];
	BFile file;
	if (!tmtool::open_input("msgdump", path, &file))
		return 1;

	BMessage message;
	status_t status = message.Unflatten(&file);
	if (status == B_BAD_DATA || status == B_BAD_VALUE) {
		fprintf(stderr, "msgdump: %s: not a flattened message\n", path);
		return 1;
	}
	if (status != B_OK) {
		tmtool::report_input_failure("msgdump", path, status);
		return 1;
	}
	message.PrintToStream();
	return 0;
}
