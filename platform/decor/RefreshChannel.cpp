#include "RefreshChannel.h"

#include "ScreensFolder.h"
#include "StatusText.h"

#include <StoragePrivate.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// What a request carries; a listener takes any datagram as one.
const uint32 kRefreshRequest = 'rfsh';

// A process that binds the same name twice (it can, as a test does), and two
// processes of one pid in different pid namespaces sharing a home, are told apart
// by this serial after the pid.
std::atomic<uint32> sListenerSerial;

// Socket names live in a fixed array; a path that does not fit is refused rather
// than cut short, since a cut name would be some other file.
status_t make_address(const std::string& path, sockaddr_un* address)
{
	memset(address, 0, sizeof(*address));
	address->sun_family = AF_UNIX;
	if (path.size() >= sizeof(address->sun_path))
		return B_NAME_TOO_LONG;
	memcpy(address->sun_path, path.c_str(), path.size() + 1);
	return B_OK;
}

// True when a socket at this path has a live listener; connecting sends nothing.
bool is_listened_on(const sockaddr_un& address)
{
	int probe = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (probe < 0)
		return true;
	bool live = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
		|| errno != ECONNREFUSED;
	close(probe);
	return live;
}

bool is_socket(const std::string& folder, const dirent* entry)
{
	if (entry->d_type != DT_UNKNOWN)
		return entry->d_type == DT_SOCK;
	struct stat info;
	return lstat((folder + "/" + entry->d_name).c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

RefreshListener::RefreshListener()
	: fSocket(-1),
	  fStatus(B_NO_INIT)
{
	std::string folder;
	fStatus = find_screens_folder(true, &folder, &fWhy);
	if (fStatus != B_OK)
		return;
	int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	if (fd < 0) {
		fStatus = explain(&fWhy, "socket", BPrivate::status_for_errno(errno));
		return;
	}
	// A name already bound is either a leftover of a dead process, removed here, or
	// live (the pid exists twice), when the next serial is tried.
	const int kAttempts = 16;
	for (int attempt = 0; attempt < kAttempts; attempt++) {
		std::string path = folder + "/" + std::to_string(getpid()) + "-"
			+ std::to_string(sListenerSerial++);
		sockaddr_un address;
		fStatus = make_address(path, &address);
		if (fStatus != B_OK) {
			explain(&fWhy, path, fStatus);
			break;
		}
		const sockaddr* name = reinterpret_cast<const sockaddr*>(&address);
		int bound = bind(fd, name, sizeof(address));
		if (bound != 0 && errno == EADDRINUSE && !is_listened_on(address)) {
			unlink(path.c_str());
			bound = bind(fd, name, sizeof(address));
		}
		if (bound == 0) {
			fSocket = fd;
			fPath = path;
			fStatus = B_OK;
			fWhy.clear();
			return;
		}
		int error = errno;
		fStatus = explain(&fWhy, path, BPrivate::status_for_errno(error));
		if (error != EADDRINUSE)
			break;
	}
	close(fd);
}

RefreshListener::~RefreshListener()
{
	if (fSocket < 0)
		return;
	unlink(fPath.c_str());
	close(fSocket);
	// The home's folder goes with its last screen; it stays while others use it, and
	// while it holds the colours for the screens still to come.
	rmdir(fPath.substr(0, fPath.rfind('/')).c_str());
}

bool RefreshListener::Drain()
{
	if (fSocket < 0)
		return false;
	bool arrived = false;
	while (true) {
		uint32 request;
		ssize_t got = recv(fSocket, &request, sizeof(request), MSG_DONTWAIT);
		if (got >= 0)
			arrived = true;
		else if (errno != EINTR)
			return arrived;
	}
}

status_t request_refresh_all(std::string* why)
{
	std::string folder;
	status_t status = find_screens_folder(false, &folder, why);
	// No folder: no screen ever ran for this home.
	if (status == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (status != B_OK)
		return status;
	DIR* directory = opendir(folder.c_str());
	if (directory == NULL)
		return errno == ENOENT ? B_OK : explain(why, folder, BPrivate::status_for_errno(errno));
	int sender = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (sender < 0) {
		status = explain(why, "socket", BPrivate::status_for_errno(errno));
		closedir(directory);
		return status;
	}
	status_t result = B_OK;
	while (const dirent* entry = readdir(directory)) {
		if (!is_socket(folder, entry))
			continue;
		std::string path = folder + "/" + entry->d_name;
		sockaddr_un address;
		// Too long to have been bound by a listener: not one of ours.
		if (make_address(path, &address) != B_OK)
			continue;
		ssize_t sent;
		do {
			sent = sendto(sender, &kRefreshRequest, sizeof(kRefreshRequest),
				MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
				sizeof(address));
		} while (sent < 0 && errno == EINTR);
		if (sent >= 0)
			continue;
		switch (errno) {
			case EAGAIN:
				// Its queue is full of requests it has not drained yet: it will
				// redraw anyway.
				break;
			case ECONNREFUSED:
				// Its process ended without removing it.
				unlink(path.c_str());
				break;
			case ENOENT:
				// Removed since the folder was read: that screen has quit.
				break;
			default:
				if (result == B_OK)
					result = explain(why, path, BPrivate::status_for_errno(errno));
				break;
		}
	}
	close(sender);
	closedir(directory);
	return result;
}

}  // namespace BPrivate
