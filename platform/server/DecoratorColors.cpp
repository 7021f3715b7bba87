#include "DecoratorColors.h"

#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>
#include <StoragePrivate.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char kFileName[] = "Tintmark_Decorator";

// The file holds six small fields; anything much larger is not ours.
const off_t kMaxFileSize = 64 * 1024;

struct ColorField {
	const char* name;
	rgb_color DecoratorColors::*color;
};

const ColorField kFields[] = {
	{"ActiveTabColor", &DecoratorColors::active_tab},
	{"ActiveTitleColor", &DecoratorColors::active_title},
	{"ActiveBorderColor", &DecoratorColors::active_border},
	{"InactiveTitleColor", &DecoratorColors::inactive_title},
	{"InactiveBorderColor", &DecoratorColors::inactive_border},
	{"FrameColor", &DecoratorColors::frame},
};

status_t settings_directory(std::string* directory, bool create)
{
	BPath path;
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, create);
	if (status != B_OK)
		return status;
	*directory = path.Path();
	return B_OK;
}

status_t read_file(const std::string& path, std::vector<char>* bytes)
{
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return BPrivate::status_for_errno(errno);
	status_t status = B_OK;
	struct stat info;
	if (fstat(fd, &info) != 0)
		status = BPrivate::status_for_errno(errno);
	else if (!S_ISREG(info.st_mode) || info.st_size > kMaxFileSize)
		status = B_BAD_DATA;
	else {
		bytes->resize(size_t(info.st_size));
		size_t done = 0;
		while (status == B_OK && done < bytes->size()) {
			ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
			if (got > 0)
				done += size_t(got);
			else if (got == 0)
				bytes->resize(done);
			else if (errno != EINTR)
				status = BPrivate::status_for_errno(errno);
		}
	}
	close(fd);
	return status;
}

status_t parse_colors(const std::vector<char>& bytes, DecoratorColors* colors)
{
	BMessage message;
	status_t status = message.Unflatten(bytes.data(), ssize_t(bytes.size()));
	if (status != B_OK)
		return status;
	DecoratorColors read;
	for (const ColorField& field : kFields) {
		const void* data;
		ssize_t size;
		status = message.FindData(field.name, B_RGB_COLOR_TYPE, &data, &size);
		if (status != B_OK)
			return status;
		if (size != sizeof(rgb_color))
			return B_BAD_DATA;
		memcpy(&(read.*field.color), data, sizeof(rgb_color));
	}
	*colors = read;
	return B_OK;
}

status_t write_all(int fd, const std::vector<char>& bytes)
{
	size_t done = 0;
	while (done < bytes.size()) {
		ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
		if (written >= 0)
			done += size_t(written);
		else if (errno != EINTR)
			return BPrivate::status_for_errno(errno);
	}
	return B_OK;
}

// Writes a new file beside the old one and renames it over it: a reader opens either
// the old file or the new one, whole. The temporary name is unique to this process
// and call, so two writers never share one.
status_t replace_file(const std::string& directory, const std::vector<char>& bytes)
{
	static std::atomic<uint32> sSerial;
	std::string target = directory + "/" + kFileName;
	std::string temporary;
	int fd = -1;
	while (fd < 0) {
		temporary = directory + "/." + kFileName + "." + std::to_string(getpid()) + "."
			+ std::to_string(sSerial++);
		// 0644 like every new file of the storage kit; the umask applies.
		fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
		// A leftover of a crashed process with the same pid: take the next name.
		if (fd < 0 && errno != EEXIST)
			return BPrivate::status_for_errno(errno);
	}
	status_t status = write_all(fd, bytes);
	if (status == B_OK && fsync(fd) != 0)
		status = BPrivate::status_for_errno(errno);
	if (close(fd) != 0 && status == B_OK)
		status = BPrivate::status_for_errno(errno);
	if (status == B_OK && rename(temporary.c_str(), target.c_str()) != 0)
		status = BPrivate::status_for_errno(errno);
	if (status != B_OK) {
		unlink(temporary.c_str());
		return status;
	}
	// Make the rename itself durable. The new file is in place either way, so a
	// directory that cannot be synced is no reason to report failure.
	int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (directoryFd >= 0) {
		fsync(directoryFd);
		close(directoryFd);
	}
	return B_OK;
}

} // namespace

DecoratorColors DecoratorColors::Defaults()
{
	return DecoratorColors{
		make_color(0xff, 0xcb, 0x00),
		make_color(0x00, 0x00, 0x00),
		make_color(0xd8, 0xd8, 0xd8),
		make_color(0x80, 0x80, 0x80),
		make_color(0xeb, 0xeb, 0xeb),
		make_color(0x98, 0x98, 0x98),
	};
}

status_t load_decorator_colors(DecoratorColors* colors)
{
	*colors = DecoratorColors::Defaults();
	std::string directory;
	status_t status = settings_directory(&directory, false);
	std::vector<char> bytes;
	if (status == B_OK)
		status = read_file(directory + "/" + kFileName, &bytes);
	if (status == B_OK)
		status = parse_colors(bytes, colors);
	return status;
}

status_t save_decorator_colors(const DecoratorColors& colors)
{
	BMessage message(0);
	for (const ColorField& field : kFields) {
		status_t status = message.AddData(field.name, B_RGB_COLOR_TYPE, &(colors.*field.color),
			sizeof(rgb_color), true, 1);
		if (status != B_OK)
			return status;
	}
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return status_t(size);
	std::vector<char> bytes(static_cast<size_t>(size));
	status_t status = message.Flatten(bytes.data(), size);
	if (status != B_OK)
		return status;

	std::string directory;
	status = settings_directory(&directory, true);
	if (status != B_OK)
		return status;
	return replace_file(directory, bytes);
}
