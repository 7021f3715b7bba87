/*
 * Lets several starts of one application find each other through two lock files and a Unix socket
 * in a folder private to the user. The start that gets the .life lock is the running copy and
 * keeps the lock until its rendezvous is destroyed; the .decide lock lets one start at a time find
 * out which case it is in. A later start sends its message over the socket and reads a one-byte
 * answer: taken, or ending, in which case it waits for .life and tries again. The running copy
 * answers from its own thread, which an eventfd stops. The last functions read the program's
 * launch flags and build the message a start hands over.
 */
#include "LaunchRendezvous.h"

#include <AppDefs.h>
#include <Roster.h>

#include "ResourceBlock.h"
#include "StoragePrivate.h"
#include "ThreadFailure.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <system_error>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace BPrivate {

namespace {

// A later start's message is small: its arguments and folder.
constexpr uint32 kMaxMessageSize = 1 << 20;
constexpr char kTaken = 'k';
// The receiving side treats any byte other than kTaken as this one.
constexpr char kEnding = 'e';
// How long one side waits for the other's next bytes; the running copy answers from a thread
// of its own, so only a copy that is stopped keeps the other waiting that long.
constexpr int kPeerTimeoutSeconds = 5;

std::string errno_text(int error)
{
	return strerror(error);
}

void close_quietly(int fd)
{
	if (fd >= 0)
		close(fd);
}

// The files of one signature: an FNV-1a hash of its lower-case form, as signatures are
// compared without case, so that the names are short and hold no slash.
std::string file_stem(const char* signature)
{
	uint64 hash = 14695981039346656037ull;
	// The cast to uint8 comes before tolower(), which is undefined for negative char values.
	for (const char* c = signature; *c != '\0'; c++)
		hash = (hash ^ uint8(tolower(uint8(*c)))) * 1099511628211ull;
	char stem[17];
	snprintf(stem, sizeof(stem), "%016llx", (unsigned long long)hash);
	return stem;
}

// The socket's address through the open folder, so that it is the folder checked, whatever
// happens to the path meanwhile, and a long path still fits.
sockaddr_un socket_address(int folder, const std::string& name)
{
	sockaddr_un address{};
	address.sun_family = AF_UNIX;
	// With folder descriptor 5 the path has 16 characters up to the last slash, 16 of hash and 7
	// of ".socket": 39 in all, well within sun_path. The folder must stay open while the address
	// is used.
	snprintf(address.sun_path, sizeof(address.sun_path), "/proc/self/fd/%d/%s", folder,
		name.c_str());
	return address;
}

bool peer_is_this_user(int socket)
{
	ucred credentials{};
	socklen_t length = sizeof(credentials);
	return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
		&& credentials.uid == geteuid();
}

void set_timeouts(int socket)
{
	// The limit holds for each send or receive call, not for the whole exchange. A call that runs
	// out of time fails, and read_all() or write_all() then gives up.
	timeval timeout{kPeerTimeoutSeconds, 0};
	setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
	setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

bool write_all(int fd, const char* data, size_t size)
{
	while (size > 0) {
		// MSG_NOSIGNAL makes a peer that has closed show up as an error here instead of a SIGPIPE
		// that would end the process.
		ssize_t written = send(fd, data, size, MSG_NOSIGNAL);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return false;
		data += written;
		size -= size_t(written);
	}
	return true;
}

bool read_all(int fd, char* data, size_t size)
{
	while (size > 0) {
		ssize_t length = recv(fd, data, size, 0);
		if (length < 0 && errno == EINTR)
			continue;
		if (length <= 0)
			return false;
		data += length;
		size -= size_t(length);
	}
	return true;
}

// These locks belong to the open file, so closing its last descriptor releases them, even when the
// process is killed.
int lock(int fd, int operation)
{
	int result;
	do
		result = flock(fd, operation);
	while (result != 0 && errno == EINTR);
	return result;
}

// A folder of this user's that nobody else may enter, or why not.
std::string private_folder_problem(const struct stat& info)
{
	if (!S_ISDIR(info.st_mode))
		return "is not a folder";
	if (info.st_uid != geteuid())
		return "belongs to another user";
	// The mask covers group and others: 0700 passes, while 0750 leaves 050 and is refused.
	if ((info.st_mode & 077) != 0)
		return "is open to other users";
	return "";
}

// What a later start hears from the running copy.
enum class HandOver { TAKEN, ENDING, NO_LISTENER, NO_ANSWER };

HandOver hand_over(int folder, const std::string& name, const BMessage& message)
{
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return HandOver::NO_ANSWER;
	sockaddr_un address = socket_address(folder, name);
	if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
		close(fd);
		return HandOver::NO_LISTENER;
	}
	set_timeouts(fd);
	std::string bytes(size_t(message.FlattenedSize()), '\0');
	// Sent in the machine's own byte order, as both ends run on the same machine.
	uint32 size = uint32(bytes.size());
	char answer = 0;
	bool answered = peer_is_this_user(fd)
		&& message.Flatten(bytes.data(), ssize_t(bytes.size())) == B_OK
		&& write_all(fd, reinterpret_cast<const char*>(&size), sizeof(size))
		&& write_all(fd, bytes.data(), bytes.size()) && read_all(fd, &answer, 1);
	close(fd);
	if (!answered)
		return HandOver::NO_ANSWER;
	return answer == kTaken ? HandOver::TAKEN : HandOver::ENDING;
}

}  // namespace

status_t open_launch_folder(int* folder, std::string* path, std::string* why)
{
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	struct stat info;
	// The runtime folder must be an absolute path, this user's and exactly 0700; otherwise a name
	// with the user's id under the temporary folder is used. Starts meet only when they arrive at
	// the same folder.
	if (runtime != NULL && runtime[0] == '/' && stat(runtime, &info) == 0
		&& private_folder_problem(info).empty() && (info.st_mode & 07777) == 0700) {
		*path = std::string(runtime) + "/tintmark-launch";
	} else {
		const char* temporary = getenv("TMPDIR");
		*path = std::string(temporary != NULL && temporary[0] == '/' ? temporary : "/tmp")
			+ "/tintmark-launch-" + std::to_string(geteuid());
	}
	if (mkdir(path->c_str(), 0700) != 0 && errno != EEXIST) {
		*why = *path + ": " + errno_text(errno);
		return status_for_errno(errno);
	}
	// A link in the folder's place is not followed; the open fails with ENOTDIR or ELOOP.
	int fd = open(path->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0) {
		int error = errno;
		bool notFolder = error == ENOTDIR || error == ELOOP;
		*why = *path + (notFolder ? std::string(" is not a folder") : ": " + errno_text(error));
		return notFolder ? B_NOT_ALLOWED : status_for_errno(error);
	}
	// Checks the opened folder and not the path, so what was checked is what gets used.
	std::string problem = fstat(fd, &info) == 0 ? private_folder_problem(info) : errno_text(errno);
	if (!problem.empty()) {
		close(fd);
		*why = *path + " " + problem;
		return B_NOT_ALLOWED;
	}
	*folder = fd;
	return B_OK;
}

// On B_OK this start is the running copy for as long as it keeps *rendezvous. B_ALREADY_RUNNING
// means the message was taken, B_TIMED_OUT that a copy holds .life without answering; other errors
// mean that the files could not be used.
status_t LaunchRendezvous::Join(const char* signature, const BMessage& message, Arrival arrival,
	std::unique_ptr<LaunchRendezvous>* rendezvous, std::string* why)
{
	int folder;
	std::string path;
	status_t status = open_launch_folder(&folder, &path, why);
	if (status != B_OK)
		return status;
	const std::string stem = file_stem(signature);
	const std::string socketName = stem + ".socket";
	// O_CLOEXEC keeps programs started later from inheriting a lock and holding it past this
	// process's end. The lock files are left in place: deleting one would let two starts lock
	// different files of the same name.
	auto open_lock = [&](const char* suffix) {
		return openat(folder, (stem + suffix).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
			0600);
	};
	int decision = open_lock(".decide");
	int life = open_lock(".life");
	auto fail = [&](const std::string& what) {
		*why = path + "/" + stem + what + ": " + errno_text(errno);
		// Read before the closes below, which may change errno.
		status_t failure = status_for_errno(errno);
		close_quietly(decision);
		close_quietly(life);
		close(folder);
		return failure;
	};
	if (decision < 0 || life < 0)
		return fail(".*");

	for (;;) {
		// Held until the winner listens or a later start has its answer. Without it, a start could
		// find .life taken before the socket is there to connect to.
		if (lock(decision, LOCK_EX) != 0)
			return fail(".decide");
		if (lock(life, LOCK_EX | LOCK_NB) == 0) {
			// No copy runs: a socket still there was left by one that was killed.
			if (unlinkat(folder, socketName.c_str(), 0) != 0 && errno != ENOENT)
				return fail(".socket");
			int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
			sockaddr_un address = socket_address(folder, socketName);
			if (listener < 0
				|| bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
				|| listen(listener, 8) != 0) {
				close_quietly(listener);
				return fail(".socket");
			}
			// Releases .decide only now that connections can queue. The life descriptor passes to
			// the object with its lock still held.
			close(decision);
			rendezvous->reset(new LaunchRendezvous(folder, life, listener, std::move(arrival)));
			return B_OK;
		}
		HandOver heard = hand_over(folder, socketName, message);
		lock(decision, LOCK_UN);
		if (heard == HandOver::TAKEN) {
			close(decision);
			close(life);
			close(folder);
			return B_ALREADY_RUNNING;
		}
		if (heard == HandOver::NO_ANSWER) {
			// Only for the text that fail() builds; its return value is dropped.
			errno = ETIMEDOUT;
			fail(".socket");
			*why = "a running copy does not answer (" + *why + ")";
			return B_TIMED_OUT;
		}
		// The running copy is ending: once it has, this start runs.
		if (lock(life, LOCK_EX) != 0)
			return fail(".life");
		// Given up at once, because the winner is chosen only under .decide. Another start that
		// sees .life held in this moment finds no listener, waits too and comes round again.
		lock(life, LOCK_UN);
	}
}

LaunchRendezvous::LaunchRendezvous(int folder, int life, int listener, Arrival arrival)
	: fFolder(folder),
	  fLife(life),
	  fListener(listener),
	  fStop(eventfd(0, EFD_CLOEXEC)),
	  fArrival(std::move(arrival))
{
	try {
		fThread = std::thread(&LaunchRendezvous::Serve, this);
	} catch (const std::system_error& error) {
		exit_without_thread("single launch", error.code().value());
	}
}

// The thread is joined before any descriptor closes, so it never polls a closed one. Closing fLife
// releases the lock that a waiting start blocks on; the socket's file stays and the next start
// removes it.
LaunchRendezvous::~LaunchRendezvous()
{
	uint64 one = 1;
	(void)!write(fStop, &one, sizeof(one));
	fThread.join();
	close(fListener);
	close(fStop);
	close(fLife);
	close(fFolder);
}

void LaunchRendezvous::Serve()
{
	for (;;) {
		pollfd fds[2] = {{fListener, POLLIN, 0}, {fStop, POLLIN, 0}};
		if (poll(fds, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			return;
		}
		// Stopping goes before a connection that arrived at the same time.
		if (fds[1].revents != 0)
			return;
		int client = accept4(fListener, NULL, NULL, SOCK_CLOEXEC);
		if (client < 0)
			continue;
		if (peer_is_this_user(client))
			Answer(client);
		close(client);
	}
}

void LaunchRendezvous::Answer(int client)
{
	set_timeouts(client);
	uint32 size;
	// The size is checked before memory is set aside for it. Returning without an answer makes the
	// other side report NO_ANSWER.
	if (!read_all(client, reinterpret_cast<char*>(&size), sizeof(size)) || size == 0
		|| size > kMaxMessageSize) {
		return;
	}
	std::string bytes(size, '\0');
	BMessage message;
	if (!read_all(client, bytes.data(), size)
		|| message.Unflatten(bytes.data(), ssize_t(size)) != B_OK) {
		return;
	}
	// fTaking is tested first, so no message is delivered once taking has stopped. A refused
	// delivery also answers kEnding, and the sender then waits for this copy's end.
	char answer = fTaking && fArrival(&message) ? kTaken : kEnding;
	write_all(client, &answer, 1);
}

uint32 own_launch_flags()
{
	for (const Resource& resource : own_resources()) {
		if (resource.type == 'APPF' && resource.name == "BEOS:APP_FLAGS"
			&& resource.data.size() == sizeof(uint32)) {
			uint32 flags = 0;
			// The lowest byte is stored first, so the bytes 1, 2, 0, 0 give 0x0201, or 513, on any
			// machine.
			for (int i = 3; i >= 0; i--)
				flags = (flags << 8) | uint8(resource.data[i]);
			return flags;
		}
	}
	return B_MULTIPLE_LAUNCH;
}

BMessage own_launch_message()
{
	std::ifstream in("/proc/self/cmdline", std::ios::binary);
	std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	std::vector<std::string> arguments;
	// Each argument ends with a zero byte, and empty ones are kept: "app", "a" and "" fill 7 bytes
	// and give three arguments, starting at 0, 4 and 6.
	for (size_t start = 0; start < line.size();) {
		size_t end = line.find('\0', start);
		if (end == std::string::npos)
			end = line.size();
		arguments.push_back(line.substr(start, end - start));
		start = end + 1;
	}
	// Only the program's name, so there are no arguments to pass on.
	if (arguments.size() < 2)
		return BMessage(B_SILENT_RELAUNCH);
	BMessage message(B_ARGV_RECEIVED);
	message.AddInt32("argc", int32(arguments.size()));
	for (const std::string& argument : arguments)
		message.AddString("argv", argument.c_str());
	std::vector<char> folder(4096);
	// Relative paths among the arguments refer to this start's folder, not the running copy's. The
	// field is left out when the folder cannot be read.
	if (getcwd(folder.data(), folder.size()) != NULL)
		message.AddString("cwd", folder.data());
	return message;
}

}  // namespace BPrivate
