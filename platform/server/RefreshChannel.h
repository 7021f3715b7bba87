#pragma once
// How "Tintmark -refresh" reaches every running screen of this user: each screen binds
// a Unix datagram socket, named by its process id, in a private folder of the user's
// runtime directory ($XDG_RUNTIME_DIR, else /tmp) named after the home directory; a
// refresh request is one datagram to each socket there. One folder per home: the
// channel of one home never reaches another's screens.
#include <SupportDefs.h>

#include <string>

class RefreshListener {
public:
	// Binds this screen's socket, creating the folder when needed. On failure the
	// screen runs on without refreshes: InitCheck() says why, FileDescriptor() is -1.
	RefreshListener();
	// Unbinds and removes the socket.
	~RefreshListener();
	RefreshListener(const RefreshListener&) = delete;
	RefreshListener& operator=(const RefreshListener&) = delete;

	status_t InitCheck() const { return fStatus; }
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
};

// The folder of this home's sockets, whether or not it exists yet.
status_t refresh_screens_folder(std::string* folder);

// Sends one request to every screen's socket and removes the sockets nobody listens on
// any more. B_OK also when no screen runs.
status_t request_refresh_all();
