#pragma once
// A looper that keeps a copy of every message it receives, for tests that check what a
// control sent. It runs from construction, or from Start() for a test that needs it to
// start later, and quits when the log is destroyed unless the application ended it
// first; what it received stays readable either way.
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <mutex>
#include <vector>

namespace tmtest {

class MessageLog {
public:
	explicit MessageLog(bool start = true)
		: fLooper(new Recorder(this)),
		  fMessenger(fLooper)
	{
		if (start)
			Start();
	}

	~MessageLog()
	{
		if (fMessenger.LockTarget())
			fLooper->Quit();
	}

	void Start() { fLooper->Run(); }

	MessageLog(const MessageLog&) = delete;
	MessageLog& operator=(const MessageLog&) = delete;

	BLooper* Looper() const { return fLooper; }

	std::vector<BMessage> Messages(uint32 what) const
	{
		std::lock_guard<std::mutex> hold(fLock);
		std::vector<BMessage> found;
		for (const BMessage& message : fMessages) {
			if (message.what == what)
				found.push_back(message);
		}
		return found;
	}

	size_t Count(uint32 what) const { return Messages(what).size(); }

	void Clear()
	{
		std::lock_guard<std::mutex> hold(fLock);
		fMessages.clear();
	}

private:
	class Recorder : public BLooper {
	public:
		explicit Recorder(MessageLog* log)
			: BLooper("message log"),
			  fLog(log)
		{}

		void MessageReceived(BMessage* message) override
		{
			std::lock_guard<std::mutex> hold(fLog->fLock);
			fLog->fMessages.push_back(*message);
		}

	private:
		MessageLog* fLog;
	};

	mutable std::mutex fLock;
	std::vector<BMessage> fMessages;
	BLooper* fLooper;
	BMessenger fMessenger;
};

}  // namespace tmtest
