// The application. Its loop runs in the thread that calls Run(); when that loop
// ends, every other looper still running is asked QuitRequested() and then quit
// whatever it answers, since the application is ending, and Run() returns once all of
// them have been destroyed. The application's queue then closes: nothing will serve it.
//
// The object is unlocked when its constructor returns, so that any thread may run it.
#include <Application.h>

#include <Activity.h>
#include <DisplayLink.h>
#include <EventDelivery.h>
#include <Message.h>
#include <OS.h>
#include <Roster.h>

#include "HandlerRegistry.h"
#include "LaunchRendezvous.h"
#include "LooperState.h"
#include "QuitRequest.h"
#include "ServerLink.h"
#include "ThreadFailure.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>
#include <system_error>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

BApplication* be_app = NULL;
BMessenger be_app_messenger;

namespace {

// SIGINT, SIGTERM and SIGHUP (the terminal closed) write a byte into a pipe made once per
// process; a thread of the application reads it and asks the application to quit
// (QuitRequest.h). The pipe stays open for the process, so a handler running late never writes
// to a closed descriptor. A command the program runs through system() does not hold the
// interrupt back (ShellCommand.cpp).
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr char kSignalByte = 's';
constexpr char kStopByte = 'x';
int gSignalRead = -1;
std::atomic<int> gSignalWrite{-1};
std::once_flag gSignalPipeOnce;

void on_quit_signal(int)
{
	int saved = errno;
	const char byte = kSignalByte;
	ssize_t written = write(gSignalWrite.load(), &byte, 1);
	(void)written;
	errno = saved;
}

class SignalRelay {
public:
	SignalRelay()
	{
		std::call_once(gSignalPipeOnce, [] {
			int fds[2];
			if (pipe2(fds, O_CLOEXEC) != 0)
				return;
			fcntl(fds[1], F_SETFL, O_NONBLOCK);
			gSignalRead = fds[0];
			gSignalWrite = fds[1];
		});
		if (gSignalRead < 0)
			return;
		DiscardStaleBytes();
		try {
			fThread = std::thread(&SignalRelay::Serve, this);
		} catch (const std::system_error& error) {
			BPrivate::exit_without_thread("quit signals", error.code().value());
		}
		struct sigaction action = {};
		action.sa_handler = on_quit_signal;
		action.sa_flags = SA_RESTART;
		sigemptyset(&action.sa_mask);
		for (size_t i = 0; i < std::size(kQuitSignals); i++) {
			sigaction(kQuitSignals[i], NULL, &fOldActions[i]);
			// Started with nohup: the terminal's closing was meant to pass it by.
			if (kQuitSignals[i] == SIGHUP && fOldActions[i].sa_handler == SIG_IGN)
				continue;
			sigaction(kQuitSignals[i], &action, NULL);
		}
	}

	~SignalRelay()
	{
		if (!fThread.joinable())
			return;
		for (size_t i = 0; i < std::size(kQuitSignals); i++)
			sigaction(kQuitSignals[i], &fOldActions[i], NULL);
		const char byte = kStopByte;
		while (write(gSignalWrite.load(), &byte, 1) < 0 && errno == EINTR) {
		}
		fThread.join();
	}

private:
	// Left over from a signal that raced with the previous application's end.
	static void DiscardStaleBytes()
	{
		int pending = 0;
		if (ioctl(gSignalRead, FIONREAD, &pending) != 0)
			return;
		char buffer[64];
		while (pending > 0) {
			ssize_t length = read(gSignalRead, buffer, min_c<size_t>(sizeof(buffer), pending));
			if (length <= 0)
				return;
			pending -= int(length);
		}
	}

	void Serve()
	{
		for (;;) {
			char byte;
			ssize_t length = read(gSignalRead, &byte, 1);
			if (length < 0 && errno == EINTR)
				continue;
			if (length <= 0 || byte == kStopByte)
				return;
			BPrivate::request_quit_from_outside();
		}
	}

	std::thread fThread;
	struct sigaction fOldActions[std::size(kQuitSignals)] = {};
};

bool is_application_signature(const char* signature)
{
	static const char kPrefix[] = "application/";
	const size_t prefixLength = sizeof(kPrefix) - 1;
	return signature != NULL && strncasecmp(signature, kPrefix, prefixLength) == 0
		&& strlen(signature) > prefixLength && strlen(signature) < 256;
}

// Ends every looper that still runs, asking each first; their answers cannot keep
// the application from ending.
void quit_running_loopers()
{
	for (;;) {
		std::vector<std::shared_ptr<BPrivate::LooperState>> running = BPrivate::running_loopers();
		if (running.empty())
			return;
		BPrivate::LooperState& state = *running.front();
		if (state.lock.Lock() == B_OK) {
			state.looper->QuitRequested();
			state.looper->Quit();
		} else
			state.WaitFinished();
	}
}

// A single- or exclusive-launch application that runs already takes this start's message and
// comes to the front, and this start ends, as on BeOS. Otherwise this copy becomes the one
// that later starts reach.
void join_running_copy(const char* signature, BMessenger application,
	std::unique_ptr<BPrivate::LaunchRendezvous>* rendezvous)
{
	if ((BPrivate::own_launch_flags() & B_LAUNCH_MASK) == B_MULTIPLE_LAUNCH)
		return;
	auto takeLaterStart = [application](BMessage* message) {
		std::shared_ptr<BPrivate::ServerLink> server = BPrivate::ServerLink::Current();
		if (server != nullptr)
			server->BringToFront();
		return BPrivate::deliver_event(application, *message) == B_OK;
	};
	std::string why;
	status_t status = BPrivate::LaunchRendezvous::Join(signature, BPrivate::own_launch_message(),
		takeLaterStart, rendezvous, &why);
	if (status == B_ALREADY_RUNNING)
		exit(0);
	if (status == B_TIMED_OUT) {
		fprintf(stderr, "%s: %s\n", signature, why.c_str());
		exit(1);
	}
	if (status != B_OK)
		fprintf(stderr, "%s: started again, as no running copy can be found: %s\n", signature,
			why.c_str());
}

}  // namespace

struct BApplication::AppState {
	std::string signature;
	status_t initError = B_OK;
	bool isBeApp = false;
	bool ran = false;
	std::atomic<bool> launching{true};
	std::unique_ptr<SignalRelay> signals;
	std::unique_ptr<BPrivate::LaunchRendezvous> rendezvous;
};

BApplication::BApplication(const char* signature)
	: BApplication(signature, NULL)
{}

BApplication::BApplication(const char* signature, status_t* error)
	: BLooper("AppLooperPort"),
	  fAppState(new AppState)
{
	fAppState->signature = signature != NULL ? signature : "";
	if (be_app != NULL)
		fAppState->initError = B_ALREADY_RUNNING;
	else if (!is_application_signature(signature))
		fAppState->initError = B_BAD_VALUE;
	if (error != NULL)
		*error = fAppState->initError;

	if (fAppState->initError == B_OK) {
		fAppState->isBeApp = true;
		be_app = this;
		be_app_messenger = BMessenger(this);
		BPrivate::set_application(Token(), signature);
		join_running_copy(signature, be_app_messenger, &fAppState->rendezvous);
		// The hook has said why on standard error.
		if (BPrivate::connect_display() != B_OK)
			exit(1);
		fAppState->signals = std::make_unique<SignalRelay>();
	}
	Unlock();
}

BApplication::~BApplication()
{
	if (fAppState->isBeApp) {
		// A start waiting for this copy's end runs once the settings are written.
		fAppState->rendezvous.reset();
		quit_running_loopers();
		fAppState->signals.reset();
		BPrivate::disconnect_display();
		BPrivate::set_application(-1, NULL);
		be_app_messenger = BMessenger();
		be_app = NULL;
	}
	delete fAppState;
}

status_t BApplication::InitCheck() const
{
	return fAppState->initError;
}

const char* BApplication::Signature() const
{
	return fAppState->signature.c_str();
}

thread_id BApplication::Run()
{
	if (fAppState->initError != B_OK)
		return fAppState->initError;
	if (fAppState->ran)
		return B_ALREADY_RUNNING;
	fAppState->ran = true;

	std::shared_ptr<State> state = fState;
	const thread_id self = find_thread(NULL);
	state->PublishThread(self);

	state->lock.Lock();
	ReadyToRun();
	fAppState->launching = false;
	const bool serve = !state->quitNow;
	state->lock.Unlock();
	// Ends last, once the other loopers are gone and the queue is closed.
	BPrivate::Activity stoppedOn;
	if (serve) {
		stoppedOn = state->Serve();
		state->lock.Unlock();
	}
	if (fAppState->rendezvous != nullptr)
		fAppState->rendezvous->StopTaking();
	quit_running_loopers();
	state->port.Close();
	return self;
}

void BApplication::Quit()
{
	if (fState->thread.load() == find_thread(NULL))
		fState->quitNow = true;
	else
		fState->port.PushWithoutWaiting(NULL);
}

bool BApplication::QuitRequested()
{
	// Each looper that agrees quits at once, so none is asked twice.
	for (const auto& state : BPrivate::running_loopers()) {
		if (state->lock.Lock() != B_OK)
			continue;
		if (!state->looper->QuitRequested()) {
			state->lock.Unlock();
			return false;
		}
		state->looper->Quit();
	}
	return true;
}

void BApplication::ReadyToRun() {}

void BApplication::ArgvReceived(int32, char**) {}

void BApplication::RefsReceived(BMessage*) {}

void BApplication::AboutRequested() {}

void BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}
	switch (message->what) {
		case B_READY_TO_RUN: ReadyToRun(); break;
		case B_ARGV_RECEIVED: {
			std::vector<std::string> arguments;
			const char* argument;
			for (int32 i = 0; message->FindString("argv", i, &argument) == B_OK; i++)
				arguments.push_back(argument);
			std::vector<char*> argv;
			for (std::string& each : arguments)
				argv.push_back(each.data());
			argv.push_back(NULL);
			ArgvReceived(int32(arguments.size()), argv.data());
			break;
		}
		case B_REFS_RECEIVED: RefsReceived(message); break;
		case B_ABOUT_REQUESTED: AboutRequested(); break;
		default: BLooper::DispatchMessage(message, handler); break;
	}
}

bool BApplication::IsLaunching() const
{
	return fAppState->launching;
}
