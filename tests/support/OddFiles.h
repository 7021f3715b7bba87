#pragma once
// Things put where the program expects one of its files: what is not a regular file
// (a FIFO, a folder, a device), and messages bigger than any file of this system.
// A program that opened a FIFO or a terminal the plain way would wait for ever.
#include <Message.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tmtest {

// A character device that reads as endless zeros, made in place where this user may
// make devices; false where not.
inline bool make_device(const std::string& path)
{
	return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
}

struct OddFile {
	const char* what;
	std::function<void(const std::string& path)> make;
	const char* alert;  // what reading it as a settings or colour set file shows
};

// A header of a little-endian flattened message claiming flattenedSize bytes.
inline std::string message_header(uint32 flattenedSize)
{
	std::string header = "1BOF";
	for (uint32 word : {0u, flattenedSize}) {
		for (int i = 0; i < 4; i++)
			header += char(word >> (8 * i));
	}
	return header;
}

// The odd files a settings or colour set file can be. Each must be reported, and
// none may be waited on; the oversized ones would otherwise read as good colours.
inline std::vector<OddFile> odd_files_to_read(std::function<BMessage()> goodMessage)
{
	return {
		{"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
			"Can't read file."},
		{"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
			"Can't read file."},
		{"a device",
			[](const std::string& path) {
				// Where no device can be made, a link to one stands in for it.
				if (!make_device(path))
					std::filesystem::create_symlink("/dev/zero", path);
			},
			"Can't read file."},
		{"a header claiming 200 MiB, in a sparse file of that size",
			[](const std::string& path) {
				std::ofstream(path, std::ios::binary) << message_header(200u << 20);
				std::filesystem::resize_file(path, 200u << 20);
			},
			"Invalid settings file."},
		{"a good message of more than 1 MiB",
			[goodMessage](const std::string& path) {
				BMessage message = goodMessage();
				std::string padding(1u << 20, 'p');
				ASSERT_EQ(message.AddData("Padding", B_RAW_TYPE, padding.data(),
							  ssize_t(padding.size())),
					B_OK);
				std::string bytes(size_t(message.FlattenedSize()), '\0');
				ASSERT_EQ(message.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);
				std::ofstream(path, std::ios::binary) << bytes;
			},
			"Invalid settings file."},
	};
}

}  // namespace tmtest
