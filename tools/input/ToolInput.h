#pragma once
// The file a tool is asked to read on its command line. It must be a regular file: the
// storage kit opens it without waiting and looks at it first, so a FIFO, a device or a
// folder is refused at once with one clear line, never waited on or read without end.
#include <File.h>

#include <string>

namespace tmtool {

// Opens path for reading; on failure says why on standard error as "tool: path: reason".
bool open_input(const char* tool, const char* path, BFile* file);
// The whole file, as large as it was when opened and no larger than limit; on failure says
// why, as above.
bool read_input(const char* tool, const char* path, off_t limit, std::string* bytes);
// Says why path could not be read, in the words of the shell where it has some.
void report_input_failure(const char* tool, const char* path, status_t status);

}  // namespace tmtool
