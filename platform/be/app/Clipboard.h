#pragma once
#include <Locker.h>
#include <Messenger.h>
#include <SupportDefs.h>

#include <memory>
#include <string>

class BMessage;

// A named clipboard. Its data is a message whose fields are named by MIME type, text as
// "text/plain" B_MIME_TYPE data without a terminator. Lock() brings the local copy up to the
// newest clip; Data() is that copy, to read, or to Clear() and fill; Commit() makes it the clip
// of every program; Revert() takes the newest clip again. The counts grow with every new
// clip: SystemCount() is the clipboard's, LocalCount() that of the local copy.
// be_clipboard, "system", is the display's clipboard.
class B_EXPORT BClipboard {
public:
	// A clipboard lives as long as the process; transient is accepted for compatibility.
	BClipboard(const char* name, bool transient = false);
	virtual ~BClipboard();

	const char* Name() const;

	uint32 LocalCount() const;
	uint32 SystemCount() const;
	// target hears B_CLIPBOARD_CHANGED after each new clip.
	status_t StartWatching(BMessenger target);
	status_t StopWatching(BMessenger target);

	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// These need the clipboard locked (B_NOT_ALLOWED otherwise).
	status_t Clear();
	status_t Commit();
	status_t Revert();
	// The local copy, owned by the clipboard; NULL unless the caller holds the lock.
	BMessage* Data() const;

private:
	BClipboard(const BClipboard&) = delete;
	BClipboard& operator=(const BClipboard&) = delete;
	status_t Download();

	std::string fName;
	BLocker fLock;
	std::unique_ptr<BMessage> fData;
	uint32 fLocalCount = 0;
	bool fDownloaded = false;
};

B_EXPORT extern BClipboard* be_clipboard;
