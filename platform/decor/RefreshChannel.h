#pragma once
// How "Tintmark -refresh" reaches every running screen of this home: each screen binds
// a Unix datagram socket, named by its process id, in the screens' folder
// (ScreensFolder.h); a refresh request is one datagram to each socket there.
#include <SupportDefs.h>

#include <string>

namespace BPrivate {

class RefreshListener {
public:
	// Binds this screen's socket, making the folder when needed. On failure the screen
	// runs on without refreshes: InitCheck() and Why() say why, FileDescriptor() is -1.
	RefreshListener();
	// Unbinds and removes the socket.
	~RefreshListener();
	RefreshListener(const RefreshListener&) = delete;
	RefreshListener& operator=(const RefreshListener&) = delete;

	status_t InitCheck() const { return fStatus; }
	// What went wrong, in one line; empty once bound.
	const std::string& Why() const { return fWhy; }
	// Readable when a request is pending; for the server's poll() loop. Non-blocking.
	int FileDescriptor() const { return fSocket; }
	// Reads every pending request without waiting; true when at least one arrived.
	bool Drain();
	// The socket's path, empty without one.
	const std::string& Path() const { return fPath; }

private:
	int fSocket;
	status_t fStatus;
	std::string fPath;
	std::string fWhy;
};

// Sends one request to every screen's socket and removes the sockets nobody listens on
// any more. B_OK also when no screen runs. On failure *why, when given, says what went
// wrong in one line.
status_t request_refresh_all(std::string* why = NULL);

}  // namespace BPrivate
