// Attaches the program's resources to its executable, after the link:
//   mkrsrc EXECUTABLE
// Run again on the same file, it replaces the block it attached before.
#include <Message.h>
#include <Roster.h>
#include <TypeConstants.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Icon.h"
#include "ResourceBlock.h"
#include "VersionInfo.h"

namespace {

// The terminating zero is part of the data, so a text of 3 characters gives 4 bytes.
std::string text_data(const char* text)
{
	return std::string(text, strlen(text) + 1);
}

// Little-endian, as VersionInfo.h makes sure of.
std::string uint32_data(uint32 value)
{
	return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Adding twice under one name makes a single field with two items. The buffer is sized by
// FlattenedSize() first, because Flatten() writes into memory the caller provides.
std::string file_types()
{
	BMessage types;
	types.AddString("types", "application/octet-stream");
	types.AddString("types", "application/tintmark");
	std::string data(types.FlattenedSize(), '\0');
	types.Flatten(data.data(), ssize_t(data.size()));
	return data;
}

std::string app_version()
{
	tmres::version_info records[2];
	// The records are copied out byte by byte, so whatever is not set below, including the whole
	// second record and the rest of the text fields, must be zero rather than leftover stack
	// contents.
	memset(records, 0, sizeof(records));
	records[0].major = 1;
	records[0].middle = 2;
	records[0].minor = 1;
	records[0].variety = tmres::kDevelopmentVersion;
	snprintf(records[0].long_info, sizeof(records[0].long_info), "%s",
		"TintmarkGUI, a graphical front end for Tintmark: choose the colours of the window "
		"decorations");
	// Built with an explicit length, since the data is full of zero bytes: two records of 340
	// bytes make 680.
	return std::string(reinterpret_cast<const char*>(records), sizeof(records));
}

}  // namespace

// Exits with 2 for a wrong command line, 1 when attaching fails and 0 on success, so a build
// script can tell them apart.
int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: mkrsrc EXECUTABLE\n");
		return 2;
	}
	std::vector<BPrivate::Resource> resources = {
		{B_MIME_STRING_TYPE, 1, "BEOS:APP_SIG", text_data("application/TintmarkGUI")},
		{'APPF', 1, "BEOS:APP_FLAGS", uint32_data(B_SINGLE_LAUNCH)},
		{B_MESSAGE_TYPE, 1, "BEOS:FILE_TYPES", file_types()},
		{'APPV', 1, "BEOS:APP_VERSION", app_version()},
		{B_MIME_STRING_TYPE, 1, "BEOS:TYPE", text_data("application/x-vnd.Be-elfexecutable")},
		{'ICON', 101, "BEOS:L:STD_ICON", tmres::draw_icon(32)},
		{'MICN', 101, "BEOS:M:STD_ICON", tmres::draw_icon(16)},
	};
	status_t status = BPrivate::attach_resources(argv[1], resources);
	if (status != B_OK) {
		fprintf(stderr, "mkrsrc: cannot attach the resources to %s (error %d)\n", argv[1],
			int(status));
		return 1;
	}
	return 0;
}
