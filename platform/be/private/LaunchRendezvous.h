#pragma once
// Single launch: the copies of one application that one user starts meet in a folder of that
// user's alone. The first copy listens on a Unix socket there; a later start of a single- or
// exclusive-launch application hands the first its message (B_ARGV_RECEIVED with its
// arguments, or B_SILENT_RELAUNCH) and ends, and the first comes to the front.
//
// Two lock files make this safe: the decision lock is held by one start at a time while it
// looks for a running copy and, finding none, binds the socket, so two starts at once never
// both run; the life lock is held by the running copy until it has ended, so a start while
// it ends waits for that end, then runs. A socket left by a copy that was killed is replaced.
#include <Message.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace BPrivate {

class LaunchRendezvous {
public:
	// Takes a later start's message in the rendezvous' thread; false when the application
	// can no longer take it.
	using Arrival = std::function<bool(BMessage* message)>;

	// B_OK: this is the running copy, and *rendezvous hands it later starts' messages until it
	// is destroyed. B_ALREADY_RUNNING: a running copy took message, and this start ends.
	// Anything else: *why says what failed (one line), and this copy runs alone.
	static status_t Join(const char* signature, const BMessage& message, Arrival arrival,
		std::unique_ptr<LaunchRendezvous>* rendezvous, std::string* why);

	LaunchRendezvous(const LaunchRendezvous&) = delete;
	LaunchRendezvous& operator=(const LaunchRendezvous&) = delete;
	// Stops listening; the life lock goes with it, so a start waiting for this copy's end
	// then runs.
	~LaunchRendezvous();

	// From now on later starts are told that this copy is ending, and wait for its end.
	void StopTaking() { fTaking = false; }

private:
	LaunchRendezvous(int folder, int life, int listener, Arrival arrival);
	void Serve();
	void Answer(int client);

	const int fFolder;
	const int fLife;
	const int fListener;
	const int fStop;
	const Arrival fArrival;
	std::atomic<bool> fTaking{true};
	std::thread fThread;
};

// The folder the copies meet in, opened: $XDG_RUNTIME_DIR/tintmark-launch when the runtime
// folder is the user's own with mode 0700, else tintmark-launch-UID in $TMPDIR or /tmp; made
// when missing, and refused unless it is a folder (not a link) of this user's that nobody
// else may enter.
status_t open_launch_folder(int* folder, std::string* path, std::string* why);

// The launch flags in the running executable's resources (BEOS:APP_FLAGS);
// B_MULTIPLE_LAUNCH when it declares none.
uint32 own_launch_flags();
// What this start hands a running copy: B_ARGV_RECEIVED with "argc", "argv" and "cwd" when
// it was given arguments, else B_SILENT_RELAUNCH.
BMessage own_launch_message();

}  // namespace BPrivate
