#pragma once
#include <Looper.h>
#include <Messenger.h>

class B_EXPORT BApplication : public BLooper {
public:
	BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	virtual ~BApplication();

	status_t InitCheck() const;
	const char* Signature() const;

	// Serves the application's messages in the calling thread until Quit(). Returns only
	// after every other running looper (every window) has quit and been destroyed: each one
	// still running is asked QuitRequested() and then quit whatever it answers.
	virtual thread_id Run();
	// Ends Run(), from any thread; unlike other loopers the object is not deleted.
	virtual void Quit();
	// Asks every other running looper in turn, quitting each that agrees; false as soon as
	// one refuses (the application then goes on running).
	virtual bool QuitRequested();

	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();
	virtual void MessageReceived(BMessage* message);
	virtual void DispatchMessage(BMessage* message, BHandler* handler);

	bool IsLaunching() const;

private:
	struct AppState;
	AppState* fAppState;
};

B_EXPORT extern BApplication* be_app;
B_EXPORT extern BMessenger be_app_messenger;
