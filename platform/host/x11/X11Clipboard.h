#pragma once
// The system clipboard as the X CLIPBOARD selection, both ways: a clip committed here is
// offered to every X program (UTF8_STRING, text/plain;charset=utf-8 and, for other Be
// programs, the flattened message), and another program's clip is fetched when a Be program
// reads it. It keeps an X connection and a window of its own, opened on first use, so that it
// needs none of the screen's windows; its thread answers those who ask for the clip while this
// process owns it, and sleeps otherwise. Once the display goes away the thread ends, and the
// clipboard fails every read and write from then on.
#include "ClipboardLink.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Xlib's types, without its header's macros (None, Bool, Status), which collide with others'.
union _XEvent;

namespace BPrivate::x11 {

class Connection;

class X11Clipboard final : public ClipboardLink {
public:
	// How long an owner, or the X server, has to answer.
	static constexpr bigtime_t kAnswerTimeout = 1000000;
	// The largest clip taken from another owner; one sent in pieces (INCR) is not taken.
	static constexpr long kMaxFetchBytes = 4 << 20;

	X11Clipboard();
	~X11Clipboard() override;

	// B_TIMED_OUT when the owner does not answer in time; B_ERROR without a display, or once
	// it went away.
	status_t Read(BMessage* clip, uint32* count) override;
	status_t Write(const BMessage& clip, uint32* count) override;
	uint32 Count() override;
	status_t StartWatching(const BMessenger& target) override;

private:
	enum class Fetch { IDLE, TARGETS, DATA };
	// As Xlib declares them.
	using Window = unsigned long;
	using Atom = unsigned long;
	using Time = unsigned long;

	// Everything below runs with fLock held.
	status_t Open();
	void Wake();
	void Run(std::unique_lock<std::mutex>& lock);
	void DispatchQueued();
	void Lose();
	void StartClaim();
	void StartFetch();
	void AskFor(Atom target);
	void Dispatch(const _XEvent& event);
	void Claimed(Time when);
	void Answer(const _XEvent& event);
	bool Provide(Window requestor, Atom property, Atom target);
	void Received(const _XEvent& event);
	void FinishFetch(status_t status, const BMessage& clip);
	void ExpireLate();
	int PollTimeout() const;

	std::mutex fLock;
	std::condition_variable fDone;
	std::unique_ptr<Connection> fConnection;
	bool fOpenFailed = false;
	Window fWindow = 0;
	size_t fMaxReplyBytes = 0;  // the most one property can carry without pieces (INCR)
	int fWakeFd = -1;
	int fFixesEvent = -1;  // the XFixes selection event, -1 without the extension
	std::thread fThread;
	bool fStopping = false;
	struct {
		Atom clipboard, targets, timestamp, utf8, textPlain, beMessage, incr, property, stamp;
	} fAtoms{};
	uint32 fCount = 0;
	bool fNotify = false;  // a new clip, told to the watchers once the lock is released

	// What this process offers while it owns the selection.
	std::string fFlattened;
	std::string fText;
	bool fHasText = false;
	BMessage fClip;
	bool fOwned = false;
	Time fOwnedSince = 0;  // CurrentTime
	// Our claims whose word from XFixes has not come back yet: counted when made.
	std::vector<Time> fUnechoed;

	// Claims asked for and done; one in flight waits for a time stamp from the server.
	uint64 fClaimsAsked = 0;
	uint64 fClaimsDone = 0;
	bool fClaiming = false;
	bool fClaimed = false;
	bigtime_t fClaimDeadline = 0;

	// A fetch of another owner's clip: its targets first, then the best of them.
	Fetch fFetch = Fetch::IDLE;
	bool fFetchWanted = false;
	Atom fFetchTarget = 0;
	bigtime_t fFetchDeadline = 0;
	uint32 fFetchCount = 0;
	uint64 fFetchesDone = 0;
	status_t fFetchStatus = B_OK;
	BMessage fFetched;
	std::string fFetchedFlat;  // to tell a new clip without XFixes
	bool fHaveFetched = false;
};

}  // namespace BPrivate::x11
