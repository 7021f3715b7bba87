// Lock order: a BClipboard's lock -> fLock -> the watchers' queues (after fLock is released).
// Kit threads never touch the X connection: they leave work for the clipboard's thread and
// wait, bounded, for its answer.
#include "X11Clipboard.h"

#include "Connection.h"

#include <OS.h>
#include <ThreadFailure.h>
#include <TypeConstants.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace BPrivate::x11 {

namespace {

constexpr const char* kTextField = "text/plain";

std::string Latin1ToUtf8(const char* bytes, size_t length)
{
	std::string text;
	for (size_t i = 0; i < length; i++) {
		uint8 c = (uint8)bytes[i];
		if (c < 0x80) {
			text.push_back((char)c);
		} else {
			text.push_back((char)(0xc0 | (c >> 6)));
			text.push_back((char)(0x80 | (c & 0x3f)));
		}
	}
	return text;
}

// The most a reply to one request can carry in a property, without pieces (INCR).
size_t MaxReplyBytes(Display* display)
{
	long units = XExtendedMaxRequestSize(display);
	if (units == 0)
		units = XMaxRequestSize(display);
	return (size_t)units * 4 - 1024;
}

}  // namespace

X11Clipboard::X11Clipboard() = default;

X11Clipboard::~X11Clipboard()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fStopping = true;
		if (fConnection)
			Wake();
	}
	if (fThread.joinable())
		fThread.join();
	if (fConnection)
		fConnection->Use([this](Display* display) { XDestroyWindow(display, fWindow); });
	fConnection.reset();
	if (fWakeFd >= 0)
		close(fWakeFd);
}

status_t X11Clipboard::Open()
{
	if (fConnection)
		return fConnection->Lost() ? B_ERROR : B_OK;
	if (fOpenFailed)
		return B_ERROR;
	std::unique_ptr<Connection> connection = Connection::Open();
	int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
	if (!connection || wakeFd < 0) {
		if (wakeFd >= 0)
			close(wakeFd);
		fOpenFailed = true;
		return B_ERROR;
	}
	// The errors it can meet are about those who ask for the clip, or offer one.
	connection->IgnoreErrors();
	fConnection = std::move(connection);
	fWakeFd = wakeFd;
	const char* names[] = {"CLIPBOARD", "TARGETS", "TIMESTAMP", "UTF8_STRING",
		"text/plain;charset=utf-8", "application/x-vnd.Be-message", "INCR", "BE_CLIPBOARD",
		"BE_CLIPBOARD_STAMP"};
	Atom atoms[std::size(names)] = {};
	int eventBase = 0, errorBase, major = 1, minor = 0;
	bool fixes = false;
	bool opened = fConnection->Use([&](Display* display) {
		// Never mapped: it only owns the selection and receives what is sent to it.
		fWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
		XSelectInput(display, fWindow, PropertyChangeMask);
		XInternAtoms(display, const_cast<char**>(names), (int)std::size(names), False, atoms);
		// Told of every new owner, a Be program's lock needs to fetch the clip only when it
		// changed.
		fixes = XFixesQueryExtension(display, &eventBase, &errorBase)
			&& XFixesQueryVersion(display, &major, &minor);
		if (fixes) {
			XFixesSelectSelectionInput(display, fWindow, atoms[0],
				XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
					| XFixesSelectionClientCloseNotifyMask);
		}
		fMaxReplyBytes = MaxReplyBytes(display);
		XFlush(display);
	});
	if (!opened)
		return B_ERROR;
	fAtoms = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7],
		atoms[8]};
	if (fixes)
		fFixesEvent = eventBase + XFixesSelectionNotify;
	try {
		fThread = std::thread([this] {
			std::unique_lock<std::mutex> lock(fLock);
			Run(lock);
		});
	} catch (const std::system_error& error) {
		exit_without_thread("the clipboard", error.code().value());
	}
	pthread_setname_np(fThread.native_handle(), "clipboard");
	return B_OK;
}

void X11Clipboard::Wake()
{
	uint64 one = 1;
	(void)!write(fWakeFd, &one, sizeof(one));
}

status_t X11Clipboard::Read(BMessage* clip, uint32* count)
{
	std::unique_lock<std::mutex> lock(fLock);
	if (status_t status = Open(); status != B_OK)
		return status;
	// One fetch at a time; a thread that comes during another's takes its answer too.
	fDone.wait(lock, [this] { return fFetch == Fetch::IDLE && !fFetchWanted; });
	if (fConnection->Lost())
		return B_ERROR;
	if (fOwned) {
		*clip = fClip;
		*count = fCount;
		return B_OK;
	}
	// Without XFixes a new owner goes unseen, so every read asks the owner.
	if (!fHaveFetched || fFixesEvent < 0 || fFetchCount != fCount) {
		uint64 ticket = fFetchesDone + 1;
		fFetchWanted = true;
		Wake();
		fDone.wait(lock, [&] { return fFetchesDone >= ticket; });
		if (fFetchStatus != B_OK)
			return fFetchStatus;
	}
	*clip = fFetched;
	*count = fFetchCount;
	return B_OK;
}

status_t X11Clipboard::Write(const BMessage& clip, uint32* count)
{
	std::unique_lock<std::mutex> lock(fLock);
	if (status_t status = Open(); status != B_OK)
		return status;
	fClip = clip;
	fFlattened.resize(clip.FlattenedSize());
	clip.Flatten(fFlattened.data(), (ssize_t)fFlattened.size());
	const void* text = nullptr;
	ssize_t length = 0;
	fHasText = clip.FindData(kTextField, B_MIME_TYPE, &text, &length) == B_OK;
	fText.assign(fHasText ? (const char*)text : "", fHasText ? (size_t)length : 0);
	uint64 ticket = ++fClaimsAsked;
	Wake();
	fDone.wait(lock, [&] { return fClaimsDone >= ticket; });
	if (!fClaimed)
		return B_ERROR;
	*count = fCount;
	return B_OK;
}

uint32 X11Clipboard::Count()
{
	std::lock_guard<std::mutex> lock(fLock);
	Open();
	return fCount;
}

status_t X11Clipboard::StartWatching(const BMessenger& target)
{
	{
		// Changes are heard from the display once the connection is open.
		std::lock_guard<std::mutex> lock(fLock);
		Open();
	}
	return ClipboardLink::StartWatching(target);
}

void X11Clipboard::Run(std::unique_lock<std::mutex>& lock)
{
	pollfd fds[2] = {{ConnectionNumber(fConnection->XDisplay()), POLLIN, 0}, {fWakeFd, POLLIN, 0}};
	for (;;) {
		if (fStopping)
			return;
		StartClaim();
		StartFetch();
		DispatchQueued();
		ExpireLate();
		int queued = 0;
		fConnection->Use([&](Display* display) {
			XFlush(display);
			queued = XEventsQueued(display, QueuedAlready);
		});
		// Decided before the lock is released, so that no one starts to wait for a thread
		// that has ended.
		bool lost = fConnection->Lost();
		if (lost)
			Lose();
		int timeout = queued > 0 ? 0 : PollTimeout();
		bool notify = std::exchange(fNotify, false);
		lock.unlock();
		if (notify)
			NotifyWatchers();
		if (lost)
			return;
		poll(fds, 2, timeout);
		uint64 count;
		(void)!read(fWakeFd, &count, sizeof(count));
		lock.lock();
	}
}

void X11Clipboard::DispatchQueued()
{
	XEvent event;
	while (fConnection->TakeEvent(&event))
		Dispatch(event);
}

// The display went away: whoever waits for the thread hears it now.
void X11Clipboard::Lose()
{
	fOwned = false;
	fClaiming = false;
	fClaimed = false;
	fClaimsDone = fClaimsAsked;
	if (fFetch != Fetch::IDLE || std::exchange(fFetchWanted, false))
		FinishFetch(B_ERROR, BMessage());
	fDone.notify_all();
}

int X11Clipboard::PollTimeout() const
{
	bigtime_t deadline = B_INFINITE_TIMEOUT;
	if (fClaiming)
		deadline = fClaimDeadline;
	if (fFetch != Fetch::IDLE)
		deadline = std::min(deadline, fFetchDeadline);
	if (deadline == B_INFINITE_TIMEOUT)
		return -1;
	// Rounded up, so that the deadline has passed when the poll returns.
	return (int)std::max<bigtime_t>((deadline - system_time() + 999) / 1000, 0);
}

void X11Clipboard::ExpireLate()
{
	bigtime_t now = system_time();
	if (fClaiming && now >= fClaimDeadline) {
		fClaiming = false;
		fClaimed = false;
		fClaimsDone = fClaimsAsked;
		fDone.notify_all();
	}
	if (fFetch != Fetch::IDLE && now >= fFetchDeadline)
		FinishFetch(B_TIMED_OUT, BMessage());
}

void X11Clipboard::StartClaim()
{
	if (fClaiming || fClaimsDone == fClaimsAsked)
		return;
	// The selection is taken at a time the server gave: that of an empty append to a property
	// of our window, which it reports.
	fConnection->Use([this](Display* display) {
		XChangeProperty(display, fWindow, fAtoms.stamp, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
	});
	fClaiming = true;
	fClaimDeadline = system_time() + kAnswerTimeout;
}

void X11Clipboard::Claimed(Time when)
{
	Window owner = None;
	fConnection->Use([&](Display* display) {
		XSetSelectionOwner(display, fAtoms.clipboard, fWindow, when);
		owner = XGetSelectionOwner(display, fAtoms.clipboard);
	});
	fClaimed = owner == fWindow;
	if (fClaimed) {
		fOwned = true;
		fOwnedSince = when;
		if (fFixesEvent >= 0)
			fUnechoed.push_back(when);
		fCount++;
		fNotify = true;
	}
	fClaiming = false;
	fClaimsDone = fClaimsAsked;
	fDone.notify_all();
}

void X11Clipboard::StartFetch()
{
	if (!fFetchWanted)
		return;
	fFetchWanted = false;
	fFetchCount = fCount;
	fFetchDeadline = system_time() + kAnswerTimeout;
	Window owner = None;
	if (!fConnection->Use(
			[&](Display* display) { owner = XGetSelectionOwner(display, fAtoms.clipboard); })) {
		FinishFetch(B_ERROR, BMessage());
		return;
	}
	if (owner == None) {
		FinishFetch(B_OK, BMessage());
		return;
	}
	fFetch = Fetch::TARGETS;
	AskFor(fAtoms.targets);
}

void X11Clipboard::AskFor(Atom target)
{
	fFetchTarget = target;
	fConnection->Use([&](Display* display) {
		XDeleteProperty(display, fWindow, fAtoms.property);
		XConvertSelection(display, fAtoms.clipboard, target, fAtoms.property, fWindow, CurrentTime);
	});
}

void X11Clipboard::Dispatch(const XEvent& event)
{
	switch (event.type) {
		case PropertyNotify:
			if (fClaiming && event.xproperty.window == fWindow
				&& event.xproperty.atom == fAtoms.stamp)
				Claimed(event.xproperty.time);
			return;
		case SelectionRequest: Answer(event); return;
		case SelectionNotify: Received(event); return;
		case SelectionClear:
			if (event.xselectionclear.selection == fAtoms.clipboard) {
				fOwned = false;
				if (fFixesEvent < 0) {
					fCount++;
					fNotify = true;
				}
			}
			return;
		default: break;
	}
	if (event.type == fFixesEvent) {
		const auto& change = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
		if (change.selection != fAtoms.clipboard)
			return;
		// Our own claims were counted when they were made.
		if (change.owner == fWindow) {
			auto echo = std::find(fUnechoed.begin(), fUnechoed.end(), change.selection_timestamp);
			if (echo != fUnechoed.end()) {
				fUnechoed.erase(echo);
				return;
			}
		}
		if (change.owner != fWindow)
			fOwned = false;
		fCount++;
		fNotify = true;
	}
}

void X11Clipboard::Answer(const XEvent& event)
{
	const XSelectionRequestEvent& request = event.xselectionrequest;
	XSelectionEvent reply{};
	reply.type = SelectionNotify;
	reply.display = fConnection->XDisplay();
	reply.requestor = request.requestor;
	reply.selection = request.selection;
	reply.target = request.target;
	reply.time = request.time;
	reply.property = None;
	// Old clients name no property: the target's name is used.
	Atom property = request.property != None ? request.property : request.target;
	bool ours = request.selection == fAtoms.clipboard && fOwned && request.owner == fWindow
		&& (request.time == CurrentTime || request.time >= fOwnedSince);
	if (ours && Provide(request.requestor, property, request.target))
		reply.property = property;
	fConnection->Use([&](Display* display) {
		XSendEvent(display, request.requestor, False, NoEventMask,
			reinterpret_cast<XEvent*>(&reply));
	});
}

bool X11Clipboard::Provide(Window requestor, Atom property, Atom target)
{
	// Format 32 items go as longs.
	std::vector<Atom> targets;
	long when = (long)fOwnedSince;
	Atom type = target;
	int format = 8;
	const void* items = nullptr;
	int count = 0;
	if (target == fAtoms.targets) {
		targets = {fAtoms.targets, fAtoms.timestamp, fAtoms.beMessage};
		if (fHasText)
			targets.insert(targets.end(), {fAtoms.utf8, fAtoms.textPlain});
		type = XA_ATOM;
		format = 32;
		items = targets.data();
		count = (int)targets.size();
	} else if (target == fAtoms.timestamp) {
		type = XA_INTEGER;
		format = 32;
		items = &when;
		count = 1;
	} else {
		const std::string* data = nullptr;
		if (target == fAtoms.beMessage)
			data = &fFlattened;
		else if (fHasText && (target == fAtoms.utf8 || target == fAtoms.textPlain))
			data = &fText;
		// What would need pieces is refused rather than sent in part.
		if (data == nullptr || data->size() > fMaxReplyBytes)
			return false;
		items = data->data();
		count = (int)data->size();
	}
	return fConnection->Use([&](Display* display) {
		XChangeProperty(display, requestor, property, type, format, PropModeReplace,
			static_cast<const unsigned char*>(items), count);
	});
}

void X11Clipboard::Received(const XEvent& notified)
{
	const XSelectionEvent& event = notified.xselection;
	if (fFetch == Fetch::IDLE || event.requestor != fWindow || event.selection != fAtoms.clipboard
		|| event.target != fFetchTarget)
		return;
	if (event.property == None) {
		// An owner that lists no targets may still give text.
		if (fFetch == Fetch::TARGETS) {
			fFetch = Fetch::DATA;
			AskFor(fAtoms.utf8);
		} else {
			FinishFetch(B_OK, BMessage());
		}
		return;
	}
	Atom type = None;
	int format = 0;
	unsigned long items = 0, after = 0;
	unsigned char* data = nullptr;
	int result = BadImplementation;
	fConnection->Use([&](Display* display) {
		result = XGetWindowProperty(display, fWindow, event.property, 0, kMaxFetchBytes / 4, True,
			AnyPropertyType, &type, &format, &items, &after, &data);
	});
	if (result != Success) {
		FinishFetch(B_ERROR, BMessage());
		return;
	}
	struct Free {
		unsigned char* data;
		~Free() { XFree(data); }
	} freeData{data};
	if (type == fAtoms.incr || after > 0) {
		FinishFetch(B_NO_MEMORY, BMessage());
		return;
	}
	if (fFetch == Fetch::TARGETS) {
		// Format 32 items come as longs.
		const Atom* offered = reinterpret_cast<const Atom*>(data);
		if (format != 32 || data == nullptr)
			items = 0;
		for (Atom wanted : {fAtoms.beMessage, fAtoms.utf8, fAtoms.textPlain, XA_STRING}) {
			if (std::find(offered, offered + items, wanted) != offered + items) {
				fFetch = Fetch::DATA;
				AskFor(wanted);
				return;
			}
		}
		FinishFetch(B_OK, BMessage());
		return;
	}
	BMessage clip;
	if (format == 8 && data != nullptr) {
		const char* bytes = reinterpret_cast<const char*>(data);
		if (fFetchTarget == fAtoms.beMessage) {
			if (clip.Unflatten(bytes, (ssize_t)items) != B_OK)
				clip.MakeEmpty();
		} else if (fFetchTarget == XA_STRING) {
			std::string text = Latin1ToUtf8(bytes, items);
			clip.AddData(kTextField, B_MIME_TYPE, text.data(), (ssize_t)text.size());
		} else {
			clip.AddData(kTextField, B_MIME_TYPE, bytes, (ssize_t)items);
		}
	}
	FinishFetch(B_OK, clip);
}

void X11Clipboard::FinishFetch(status_t status, const BMessage& clip)
{
	fFetch = Fetch::IDLE;
	fFetchStatus = status;
	fHaveFetched = status == B_OK;
	if (status == B_OK) {
		fFetched = clip;
		if (fFixesEvent < 0) {
			// Without word of new owners, a clip that differs is a new one.
			std::string flat(clip.FlattenedSize(), '\0');
			clip.Flatten(flat.data(), (ssize_t)flat.size());
			if (flat != fFetchedFlat) {
				fFetchedFlat = std::move(flat);
				fFetchCount = ++fCount;
				fNotify = true;
			}
		}
	}
	fFetchesDone++;
	fDone.notify_all();
}

}  // namespace BPrivate::x11
