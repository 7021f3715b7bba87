/*
 * Carries drags between Be windows and other X programs, through XDND client messages and the
 * XdndSelection transfer. A drag going out starts in DragStarted, follows PointerMoved and ends in
 * Released; each position waits for a status, so StatusReceived may send what the pointer's calls
 * had to put off, and Answer serves the data. A drag coming in reaches Handle as enter, position
 * and drop messages, and Converted turns the fetched selection into an input event. Each side
 * keeps its own state, but both use the same atoms, window and sending helpers. Prepare has to run
 * first, since the atoms are 0 until then.
 */
#include "X11Dnd.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <iterator>

namespace BPrivate::x11 {

namespace {

// Announced on our windows, and the ceiling for what is spoken to a target: one that announces 7
// is spoken to as 5, one that announces 4 as 4.
constexpr int kVersion = 5;
// The oldest version whose messages carry what is used here (times, actions).
constexpr int kOldestVersion = 3;
// Deeper than any real window tree: a loop guard for the walk down it.
constexpr int kMaxDepth = 64;
// The most dropped data taken, in one reply.
constexpr long kMaxDropBytes = 16 << 20;

}  // namespace

X11Dnd::X11Dnd(Connection& connection, Window window)
	: fConnection(connection),
	  fDisplay(connection.XDisplay()),
	  fWindow(window)
{}

void X11Dnd::Prepare()
{
	fConnection.Use([this](Display* display) {
		const char* names[] = {"XdndAware", "XdndProxy", "XdndEnter", "XdndPosition", "XdndStatus",
			"XdndLeave", "XdndDrop", "XdndFinished", "XdndSelection", "XdndTypeList",
			"XdndActionCopy", "TARGETS", "BE_DROP"};
		Atom atoms[std::size(names)];
		XInternAtoms(display, const_cast<char**>(names), (int)std::size(names), False, atoms);
		// Filled by position: the order of the names above must match the order of the fields in
		// Atoms, so a new atom goes at the same place in both.
		fAtoms = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7],
			atoms[8], atoms[9], atoms[10], atoms[11], atoms[12]};
	});
	AddWindow(fWindow);
}

// Being in fOwnWindows makes TargetAt stop at the window, so a drag over it stays the screen's
// own. The version is a long because Xlib takes 32-bit items as longs, whatever their size in
// memory.
void X11Dnd::AddWindow(Window window)
{
	fOwnWindows.insert(window);
	fConnection.Use([&](Display* display) {
		long version = kVersion;
		XChangeProperty(display, window, fAtoms.aware, XA_ATOM, 32, PropModeReplace,
			reinterpret_cast<unsigned char*>(&version), 1);
	});
}

std::string X11Dnd::AtomName(Atom atom)
{
	std::string name;
	fConnection.Use([&](Display* display) {
		if (char* text = XGetAtomName(display, atom)) {
			name = text;
			XFree(text);
		}
	});
	return name;
}

// Gives the whole property or false. An absent property leaves data null; one over the limit has
// bytes left over and fails too, though *bytes then holds its first part, so callers must look at
// the result before the bytes.
bool X11Dnd::ReadProperty(Window window, Atom property, std::string* bytes, Atom* type, int* format)
{
	unsigned char* data = nullptr;
	unsigned long count = 0, after = 0;
	int status = BadImplementation;
	fConnection.Use([&](Display* display) {
		// The length is asked for in units of four bytes: 16 MiB is 4194304 of them.
		status = XGetWindowProperty(display, window, property, 0, kMaxDropBytes / 4, False,
			AnyPropertyType, type, format, &count, &after, &data);
	});
	if (status != Success || data == nullptr)
		return false;
	// Xlib hands 32-bit items as longs.
	size_t unit = *format == 32 ? sizeof(long) : (size_t)*format / 8;
	// Three atoms on a system with 8-byte longs make 24 bytes here, not 12, which is why readers
	// of such a property divide by sizeof(long).
	bytes->assign(reinterpret_cast<const char*>(data), count * unit);
	XFree(data);
	return after == 0;
}

// 0 stands for a window that takes no drops: the property is absent, or has another type, format
// or length.
int X11Dnd::AwareVersion(Window window)
{
	std::string bytes;
	Atom type = 0;
	int format = 0;
	if (!ReadProperty(window, fAtoms.aware, &bytes, &type, &format) || type != XA_ATOM
		|| format != 32 || bytes.size() < sizeof(long)) {
		return 0;
	}
	return (int)*reinterpret_cast<const long*>(bytes.data());
}

// The source's side.

void X11Dnd::DragStarted(const BMessage& message)
{
	fDragging = true;
	// A copy, since targets ask for the data after this call, and even after the drag has ended.
	fOffer = std::make_unique<BMessage>(message);
	fOfferTypes.clear();
	for (const std::string& type : dnd_offered_types(message)) {
		fConnection.Use([&](Display* display) {
			fOfferTypes.push_back(XInternAtom(display, type.c_str(), False));
		});
	}
	// Every type, for targets that read the list rather than the first three.
	fConnection.Use([this](Display* display) {
		std::vector<long> types(fOfferTypes.begin(), fOfferTypes.end());
		XChangeProperty(display, fWindow, fAtoms.typeList, XA_ATOM, 32, PropModeReplace,
			reinterpret_cast<unsigned char*>(types.data()), (int)types.size());
	});
	// CurrentTime marks the selection as not yet claimed for this drag; PointerMoved claims it at
	// the first target found.
	fOfferTime = CurrentTime;
}

// Returns the window the messages are about and sets *proxy to where they are delivered, the same
// window unless a proxy is named. The result is 0 over one of our windows, over nothing aware, or
// over a target older than kOldestVersion; such an old target ends the walk, and nothing below it
// is tried.
Window X11Dnd::TargetAt(int rootX, int rootY, int* version, Window* proxy)
{
	// Down from the root, through a window manager's frames, to the first window that says it
	// takes drops.
	Window root = DefaultRootWindow(fDisplay);
	Window window = root;
	for (int depth = 0; depth < kMaxDepth; depth++) {
		Window child = 0;
		int x, y;
		bool found = false;
		fConnection.Use([&](Display* display) {
			found = XTranslateCoordinates(display, root, window, rootX, rootY, &x, &y, &child);
		});
		if (!found || child == 0 || fOwnWindows.count(child) != 0)
			return 0;
		window = child;
		fConnection.AddPeerWindow(window);
		if ((*version = AwareVersion(window)) == 0) {
			// A proxy answers for a window that is not aware itself.
			std::string bytes;
			Atom type;
			int format;
			if (ReadProperty(window, fAtoms.proxy, &bytes, &type, &format) && type == XA_WINDOW
				&& bytes.size() >= sizeof(long)) {
				Window named = (Window) * reinterpret_cast<const long*>(bytes.data());
				fConnection.AddPeerWindow(named);
				// The version that counts is the proxy's. A named window that is not aware itself
				// is passed over, and the walk goes on downwards.
				if ((*version = AwareVersion(named)) != 0) {
					*proxy = named;
					return *version >= kOldestVersion ? window : 0;
				}
			}
			continue;
		}
		*proxy = window;
		return *version >= kOldestVersion ? window : 0;
	}
	return 0;
}

void X11Dnd::Send(Window window, Window deliverTo, Atom type, long l1, long l2, long l3, long l4)
{
	SendAs(fWindow, window, deliverTo, type, l1, l2, l3, l4);
}

void X11Dnd::SendAs(Window from, Window window, Window deliverTo, Atom type, long l1, long l2,
	long l3, long l4)
{
	XEvent event{};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = type;
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)from;
	event.xclient.data.l[1] = l1;
	event.xclient.data.l[2] = l2;
	event.xclient.data.l[3] = l3;
	event.xclient.data.l[4] = l4;
	fConnection.Use([&](Display* display) {
		XSendEvent(display, deliverTo, False, NoEventMask, &event);
		XFlush(display);
	});
}

void X11Dnd::SendToTarget(Atom type, long l1, long l2, long l3, long l4)
{
	Send(fTarget, fTargetProxy, type, l1, l2, l3, l4);
}

void X11Dnd::SendPosition()
{
	// The point is packed as x in the high half and y in the low 16 bits: (300, 200) becomes 300 *
	// 65536 + 200 = 19661000.
	SendToTarget(fAtoms.position, 0, ((long)fRootX << 16) | (fRootY & 0xffff), (long)fWhen,
		(long)fAtoms.actionCopy);
	fStatusDue = true;
	fPositionDue = false;
}

// Without a target no message goes out, but the flags are still cleared.
void X11Dnd::LeaveTarget()
{
	if (fTarget != 0)
		SendToTarget(fAtoms.leave, 0, 0, 0, 0);
	fTarget = fTargetProxy = 0;
	fStatusDue = fPositionDue = fAccepted = fDropDue = false;
}

void X11Dnd::PointerMoved(int rootX, int rootY, bool inside, Time when)
{
	if (!fDragging)
		return;
	fRootX = rootX;
	fRootY = rootY;
	fWhen = when;
	int version = 0;
	Window proxy = 0;
	Window target = inside ? 0 : TargetAt(rootX, rootY, &version, &proxy);
	// Compared by window, not by proxy. Moving within one target skips the leave and enter
	// messages and sends a position alone.
	if (target != fTarget) {
		// Also clears fAccepted when the last drag ended in a drop, which resets the target but
		// not that flag; the new target has to accept for itself.
		LeaveTarget();
		if (target == 0)
			return;
		if (fOfferTime == CurrentTime) {
			// The data is served from the selection, claimed when it first leaves the screen.
			fOfferTime = when;
			fConnection.Use([&](Display* display) {
				XSetSelectionOwner(display, fAtoms.selection, fWindow, when);
			});
		}
		fTarget = target;
		fTargetProxy = proxy;
		fTargetVersion = std::min(version, kVersion);
		long types[3] = {};
		std::copy_n(fOfferTypes.begin(), std::min<size_t>(3, fOfferTypes.size()), types);
		// The version sits in the top byte and bit 0 says that there are more types than the three
		// sent here. Version 5 with four types gives 5 * 16777216 + 1 = 83886081, and the target
		// reads the rest from XdndTypeList.
		SendToTarget(fAtoms.enter, ((long)fTargetVersion << 24) | (fOfferTypes.size() > 3 ? 1 : 0),
			types[0], types[1], types[2]);
	}
	// One position at a time: the next waits for the status of the last.
	if (fStatusDue)
		fPositionDue = true;
	else
		SendPosition();
}

void X11Dnd::Released(Time when)
{
	if (!fDragging)
		return;
	fDragging = false;
	fWhen = when;
	if (fTarget == 0)
		return;
	// fAccepted may be out of date until the awaited status comes, so StatusReceived makes the
	// choice between drop and leave.
	if (fStatusDue) {
		fDropDue = true;
		return;
	}
	if (fAccepted) {
		SendToTarget(fAtoms.drop, 0, (long)when, 0, 0);
		fTarget = fTargetProxy = 0;
	} else {
		LeaveTarget();
	}
}

// Moves made while a status was due have only overwritten fRootX and fRootY, so ten of them cost
// one position, at the latest point.
void X11Dnd::StatusReceived(const XClientMessageEvent& status)
{
	// A late status from a window already left or dropped on must not touch the state of the
	// current target.
	if (fTarget == 0 || (Window)status.data.l[0] != fTarget)
		return;
	fStatusDue = false;
	fAccepted = (status.data.l[1] & 1) != 0;
	// A drop lands where the button was let go: a move not yet told is told first, and the drop
	// waits for its answer.
	if (fDropDue && fPositionDue) {
		// fDropDue stays set, and SendPosition clears fPositionDue, so the next status reaches the
		// branch that drops or leaves.
		SendPosition();
	} else if (fDropDue) {
		fDropDue = false;
		if (fAccepted) {
			SendToTarget(fAtoms.drop, 0, (long)fWhen, 0, 0);
			// No leave is sent after a drop. With the target forgotten, further statuses are
			// ignored, while fOffer stays for Answer.
			fTarget = fTargetProxy = 0;
		} else {
			LeaveTarget();
		}
	} else if (fPositionDue) {
		SendPosition();
	}
}

void X11Dnd::Answer(const XSelectionRequestEvent& request)
{
	XEvent reply{};
	reply.xselection.type = SelectionNotify;
	reply.xselection.requestor = request.requestor;
	reply.xselection.selection = request.selection;
	reply.xselection.target = request.target;
	reply.xselection.time = request.time;
	// Old clients name no property: the target's name is used.
	Atom property = request.property != 0 ? request.property : request.target;
	// 0 tells the requestor that it was refused. It is replaced only once the data has been
	// stored, and the reply goes out either way, so that the requestor is not left waiting.
	reply.xselection.property = 0;
	fConnection.AddPeerWindow(request.requestor);
	if (fOffer != nullptr) {
		if (request.target == fAtoms.targets) {
			std::vector<long> types(fOfferTypes.begin(), fOfferTypes.end());
			types.push_back((long)fAtoms.targets);
			fConnection.Use([&](Display* display) {
				XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
					reinterpret_cast<unsigned char*>(types.data()), (int)types.size());
			});
			reply.xselection.property = property;
		} else if (std::find(fOfferTypes.begin(), fOfferTypes.end(), request.target)
			!= fOfferTypes.end()) {
			DndData data;
			if (dnd_offered_data(*fOffer, AtomName(request.target), &data)) {
				fConnection.Use([&](Display* display) {
					// The length counts items, not bytes: 10 bytes in format 16 are 5 items.
					XChangeProperty(display, request.requestor, property, request.target,
						data.format, PropModeReplace,
						reinterpret_cast<const unsigned char*>(data.bytes.data()),
						(int)(data.bytes.size() / (data.format / 8)));
				});
				reply.xselection.property = property;
			}
		}
	}
	fConnection.Use([&](Display* display) {
		XSendEvent(display, request.requestor, False, NoEventMask, &reply);
		XFlush(display);
	});
}

// The target's side.

void X11Dnd::Entered(const XClientMessageEvent& enter)
{
	fSource = (Window)enter.data.l[0];
	fDropWindow = enter.window;
	fSourceVersion = (int)((unsigned long)enter.data.l[1] >> 24);
	// A new drag gives up a transfer still awaited from the last one; Handle then no longer takes
	// its notification.
	fConverting = false;
	fConnection.AddPeerWindow(fSource);
	std::vector<Atom> atoms;
	std::string bytes;
	Atom type;
	int format;
	// Bit 0 says that the full list is on the source's window; otherwise up to three types are in
	// the message, with 0 for an unused place.
	if ((enter.data.l[1] & 1) != 0) {
		if (ReadProperty(fSource, fAtoms.typeList, &bytes, &type, &format) && format == 32) {
			const long* items = reinterpret_cast<const long*>(bytes.data());
			atoms.assign(items, items + bytes.size() / sizeof(long));
		}
	} else {
		for (int i = 2; i < 5; i++) {
			if (enter.data.l[i] != 0)
				atoms.push_back((Atom)enter.data.l[i]);
		}
	}
	std::vector<std::string> names;
	for (Atom atom : atoms)
		names.push_back(AtomName(atom));
	// names runs parallel to atoms, so the index found in one serves the other. A source that is
	// too old gets no type: its positions are refused and its drop is finished as failed.
	int best = fSourceVersion >= kOldestVersion ? dnd_best_drop_type(names) : -1;
	fDropType = best >= 0 ? atoms[best] : 0;
}

void X11Dnd::Hovered(const XClientMessageEvent& position)
{
	if ((Window)position.data.l[0] != fSource)
		return;
	int rootX = (int)((unsigned long)position.data.l[2] >> 16);
	int rootY = (int)(position.data.l[2] & 0xffff);
	int x = 0, y = 0;
	Window child;
	fConnection.Use([&](Display* display) {
		XTranslateCoordinates(display, DefaultRootWindow(display), fWindow, rootX, rootY, &x, &y,
			&child);
	});
	// Kept for Converted, because the drop message brings no point. It is relative to fWindow even
	// when the source spoke to another of our windows.
	fDropWhere = BPoint(x, y);
	// Positions all the way, since what lies under the pointer is not known here; a copy is
	// the one action taken.
	SendAs(fDropWindow, fSource, fSource, fAtoms.status, fDropType != 0 ? 3 : 2, 0, 0,
		fDropType != 0 ? (long)fAtoms.actionCopy : 0);
}

void X11Dnd::Dropped(const XClientMessageEvent& drop)
{
	if ((Window)drop.data.l[0] != fSource)
		return;
	if (fDropType == 0) {
		Finish(false);
		return;
	}
	// The drop is only half done here: the data comes later as a SelectionNotify, and until then
	// Handle lets no leave message clear fSource, which Finish still needs.
	fConverting = true;
	fConnection.Use([&](Display* display) {
		XConvertSelection(display, fAtoms.selection, fDropType, fAtoms.property, fWindow,
			(Time)drop.data.l[2]);
		XFlush(display);
	});
}

void X11Dnd::Converted(const XSelectionEvent& notify, std::vector<InputEvent>* events)
{
	fConverting = false;
	std::string bytes;
	Atom type = 0;
	int format = 0;
	bool read = notify.property != 0
		&& ReadProperty(fWindow, notify.property, &bytes, &type, &format);
	// Deleted whether or not the read succeeded, so that nothing is left over for the next drop.
	fConnection.Use([&](Display* display) { XDeleteProperty(display, fWindow, fAtoms.property); });
	auto message = std::make_shared<BMessage>();
	// AtomName needs fDropType, which Finish clears, so the message is built before either call to
	// Finish.
	if (!read || !dnd_drop_message(AtomName(fDropType), bytes, message.get())) {
		Finish(false);
		return;
	}
	InputEvent event;
	event.kind = InputEvent::DROPPED;
	event.where = fDropWhere;
	event.when = system_time();
	event.dropped = std::move(message);
	events->push_back(std::move(event));
	Finish(true);
}

// Tells the source that it is done with the drop, then forgets it. The answer comes from
// fDropWindow, the window the source spoke to, not from fWindow.
void X11Dnd::Finish(bool accepted)
{
	if (fSourceVersion >= 2)
		SendAs(fDropWindow, fSource, fSource, fAtoms.finished, accepted ? 1 : 0,
			accepted ? (long)fAtoms.actionCopy : 0, 0, 0);
	fSource = 0;
	fDropType = 0;
}

// Appends to events only when a drop's data has arrived; the host scales the points of what was
// added. False leaves the event to the host, as for other client messages and selections.
bool X11Dnd::Handle(const XEvent& event, std::vector<InputEvent>* events)
{
	switch (event.type) {
		case ClientMessage: {
			const XClientMessageEvent& message = event.xclient;
			Atom type = message.message_type;
			if (type == fAtoms.status)
				StatusReceived(message);
			else if (type == fAtoms.enter)
				Entered(message);
			else if (type == fAtoms.position)
				Hovered(message);
			else if (type == fAtoms.leave && (Window)message.data.l[0] == fSource && !fConverting)
				fSource = 0;
			else if (type == fAtoms.drop)
				Dropped(message);
			// A finished drop needs nothing: the data stays offered until the next drag.
			return type == fAtoms.status || type == fAtoms.enter || type == fAtoms.position
				|| type == fAtoms.leave || type == fAtoms.drop || type == fAtoms.finished;
		}
		case SelectionRequest:
			if (event.xselectionrequest.selection != fAtoms.selection)
				return false;
			Answer(event.xselectionrequest);
			return true;
		case SelectionNotify:
			// Without a conversion under way the notification answers nothing asked for here, and
			// Converted would have no drop to finish.
			if (event.xselection.selection != fAtoms.selection || !fConverting)
				return false;
			Converted(event.xselection, events);
			return true;
		default: return false;
	}
}

}  // namespace BPrivate::x11
