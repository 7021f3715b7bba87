#include "DecoratorColors.h"

#include "ScreensFolder.h"
#include "StatusText.h"

#include <FlattenedFormat.h>
#include <StoragePrivate.h>
#include <TypeConstants.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

using BPrivate::status_for_errno;

namespace {

const char kFileName[] = "Tintmark_Decorator";

// The file is one flattened message in the Be layout (what 0; the six colours as
// fixed-size single items, in this order; nothing else), so that msgdump and Be tools
// read it as any message. Tintmark links no libbe, so this one record is written and
// read here byte for byte.
const size_t kHeaderSize = kFlattenedHeaderSize;
const uint8 kFixedSingleItem = kFieldValid | kFieldFixed | kFieldSingle;

// Anything larger than a few records is not ours, and is not read in.
const off_t kMaxFileSize = 4096;

// Little-endian, the order BeOS wrote on Intel.
void put32(std::string* bytes, size_t offset, uint32 value)
{
	for (int i = 0; i < 4; i++)
		(*bytes)[offset + i] = char(value >> (8 * i));
}

void append32(std::string* bytes, uint32 value)
{
	bytes->append(4, '\0');
	put32(bytes, bytes->size() - 4, value);
}

std::string encode(const DecoratorColors& colors)
{
	std::string bytes;
	append32(&bytes, kFlattenedMagic);
	append32(&bytes, 0);  // the checksum, once the size is in
	append32(&bytes, 0);  // the flattened size, once known
	append32(&bytes, 0);  // what
	bytes += char(kHeaderValid);
	for (const DecoratorColorEntry& field : kDecoratorColorTable) {
		bytes += char(kFixedSingleItem);
		append32(&bytes, B_RGB_COLOR_TYPE);
		append32(&bytes, sizeof(rgb_color));
		bytes += char(strlen(field.fileKey));
		bytes += field.fileKey;
		bytes.append(reinterpret_cast<const char*>(&(colors.*field.color)), sizeof(rgb_color));
	}
	bytes += '\0';  // the end of the fields
	put32(&bytes, 8, uint32(bytes.size()));
	put32(&bytes, 4,
		flattened_header_checksum(reinterpret_cast<const uint8*>(bytes.data()) + 8,
			kHeaderSize - 8));
	return bytes;
}

// The colours sit at fixed places; a file is whole when writing them again gives it back.
status_t decode(const std::string& bytes, DecoratorColors* colors)
{
	DecoratorColors read = DecoratorColors::Defaults();
	size_t offset = kHeaderSize;
	for (const DecoratorColorEntry& field : kDecoratorColorTable) {
		offset += 1 + 4 + 4 + 1 + strlen(field.fileKey);
		if (offset + sizeof(rgb_color) > bytes.size())
			return B_BAD_DATA;
		memcpy(&(read.*field.color), bytes.data() + offset, sizeof(rgb_color));
		offset += sizeof(rgb_color);
	}
	if (encode(read) != bytes)
		return B_BAD_DATA;
	*colors = read;
	return B_OK;
}

status_t read_file(const std::string& path, std::string* bytes)
{
	// Not blocking: whatever stands under the name (a FIFO, say) must not hold a screen.
	int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return status_for_errno(errno);
	status_t status = B_OK;
	struct stat info;
	if (fstat(fd, &info) != 0)
		status = status_for_errno(errno);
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
				status = status_for_errno(errno);
		}
	}
	close(fd);
	return status;
}

status_t write_all(int fd, const std::string& bytes)
{
	size_t done = 0;
	while (done < bytes.size()) {
		ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
		if (written >= 0)
			done += size_t(written);
		else if (errno != EINTR)
			return status_for_errno(errno);
	}
	return B_OK;
}

// A new file left behind by a Tintmark killed midway, ".<name>.<pid>.<n>": taken away once
// that process has gone (after a minute, for a writer on another machine sharing a home
// folder, whose processes this one cannot see) or once it is an hour old (the pid may be
// another's by then). A live writer's never is, nor one of this process's own.
bool is_stale_temporary(int folder, const char* name)
{
	static const std::string prefix = std::string(".") + kFileName + ".";
	if (strncmp(name, prefix.c_str(), prefix.size()) != 0)
		return false;
	const char* digits = name + prefix.size();
	char* end = NULL;
	errno = 0;
	long long pid = strtoll(digits, &end, 10);
	if (*digits < '0' || *digits > '9' || *end != '.' || errno != 0 || pid <= 0 || pid > INT_MAX
		|| pid == getpid())
		return false;
	const char* serial = end + 1;
	strtoull(serial, &end, 10);
	if (*serial < '0' || *serial > '9' || *end != '\0')
		return false;
	struct stat info;
	if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
		return false;
	double age = difftime(time(NULL), info.st_mtime);
	bool gone = kill(pid_t(pid), 0) != 0 && errno == ESRCH;
	return (gone && age >= 60) || age >= 60 * 60;
}

void clear_stale_temporaries(const std::string& path)
{
	DIR* folder = opendir(path.c_str());
	if (folder == NULL)
		return;
	while (dirent* entry = readdir(folder)) {
		if (is_stale_temporary(dirfd(folder), entry->d_name))
			unlinkat(dirfd(folder), entry->d_name, 0);
	}
	closedir(folder);
}

// Writes a new file beside the old one and renames it over it: a reader opens either the
// old file or the new one, whole. Nothing is synced to disk: every change rewrites the
// file and the program applies its colours again at each start, so a crash can at worst
// bring back the colours before. The temporary name is unique to this process and call,
// so two writers never share one.
status_t replace_file(const std::string& folder, const std::string& bytes, std::string* why)
{
	static std::atomic<uint32> sSerial;
	clear_stale_temporaries(folder);
	std::string target = folder + "/" + kFileName;
	std::string temporary;
	int fd = -1;
	while (fd < 0) {
		temporary = folder + "/." + kFileName + "." + std::to_string(getpid()) + "."
			+ std::to_string(sSerial++);
		// 0644 like every new file of the storage kit; the umask applies.
		fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
		// A leftover of a crashed process with the same pid: take the next name.
		if (fd < 0 && errno != EEXIST)
			return explain(why, temporary, status_for_errno(errno));
	}
	status_t status = write_all(fd, bytes);
	if (close(fd) != 0 && status == B_OK)
		status = status_for_errno(errno);
	if (status != B_OK) {
		unlink(temporary.c_str());
		return explain(why, temporary, status);
	}
	if (rename(temporary.c_str(), target.c_str()) != 0) {
		status = status_for_errno(errno);
		unlink(temporary.c_str());
		return explain(why, target, status);
	}
	return B_OK;
}

}  // namespace

DecoratorColors DecoratorColors::Defaults()
{
	DecoratorColors colors;
	for (const DecoratorColorEntry& entry : kDecoratorColorTable)
		colors.*entry.color = entry.standard;
	return colors;
}

status_t load_decorator_colors(DecoratorColors* colors)
{
	*colors = DecoratorColors::Defaults();
	std::string folder;
	status_t status = find_screens_folder(false, &folder);
	std::string bytes;
	if (status == B_OK)
		status = read_file(folder + "/" + kFileName, &bytes);
	if (status == B_OK)
		status = decode(bytes, colors);
	return status;
}

status_t save_decorator_colors(const DecoratorColors& colors, std::string* why)
{
	std::string folder;
	status_t status = find_screens_folder(true, &folder, why);
	if (status != B_OK)
		return status;
	return replace_file(folder, encode(colors), why);
}

}  // namespace BPrivate
