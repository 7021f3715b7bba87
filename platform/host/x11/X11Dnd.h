#pragma once
// Drag and drop with other X programs (XDND, version 5), for the windows that show Be windows.
// As a source: a Be drag whose pointer leaves those windows is offered to the XDND-aware window
// under it, and its data is served from the XdndSelection. As a target: another program's drag
// over them is accepted when its data can become a Be message, which a drop hands on as a
// DROPPED input event at the drop point, in the coordinates of the window the protocol speaks
// through. Used from the host's thread, through its connection.
#include "Connection.h"
#include "DndData.h"
#include "Host.h"

#include <X11/Xlib.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace BPrivate::x11 {

class X11Dnd {
public:
	// window speaks the protocol for them all and owns the selection.
	X11Dnd(Connection& connection, Window window);

	// Marks the window as a drop target.
	void Prepare();
	// Another window that shows Be windows: a drop target, and where the drag is the screen's.
	void AddWindow(Window window);
	void RemoveWindow(Window window) { fOwnWindows.erase(window); }

	// A Be drag began: it is offered once the pointer leaves the window.
	void DragStarted(const BMessage& message);
	// The pointer, in root coordinates, while a button is held; inside is whether it is over
	// the window, where the drag is the screen's own (as it is over the windows added).
	void PointerMoved(int rootX, int rootY, bool inside, Time when);
	// Every button is up: the drag ends, dropped on the window it was over if that took it.
	void Released(Time when);

	// Takes the events of the protocol (its client messages and selection traffic); false for
	// any other event.
	bool Handle(const XEvent& event, std::vector<InputEvent>* events);

private:
	struct Atoms {
		Atom aware, proxy, enter, position, status, leave, drop, finished, selection, typeList,
			actionCopy, targets, property;
	};

	// A message of the protocol about window, sent to deliverTo (a proxy, or the window).
	void Send(Window window, Window deliverTo, Atom type, long l1, long l2, long l3, long l4);
	// The same, from another of the windows (the target's side answers for the one spoken to).
	void SendAs(Window from, Window window, Window deliverTo, Atom type, long l1, long l2, long l3,
		long l4);

	// The source's side.
	Window TargetAt(int rootX, int rootY, int* version, Window* proxy);
	void SendPosition();
	void SendToTarget(Atom type, long l1, long l2, long l3, long l4);
	void LeaveTarget();
	void StatusReceived(const XClientMessageEvent& status);
	void Answer(const XSelectionRequestEvent& request);

	// The target's side.
	void Entered(const XClientMessageEvent& enter);
	void Hovered(const XClientMessageEvent& position);
	void Dropped(const XClientMessageEvent& drop);
	void Converted(const XSelectionEvent& notify, std::vector<InputEvent>* events);
	void Finish(bool accepted);

	int AwareVersion(Window window);
	bool ReadProperty(Window window, Atom property, std::string* bytes, Atom* type, int* format);
	std::string AtomName(Atom atom);

	Connection& fConnection;
	Display* fDisplay;
	Window fWindow;
	std::set<Window> fOwnWindows;
	Atoms fAtoms{};

	// A Be drag: what it offers, kept until the next one, since a target asks for the data
	// after the drop.
	bool fDragging = false;
	std::unique_ptr<BMessage> fOffer;
	std::vector<Atom> fOfferTypes;
	Time fOfferTime = CurrentTime;
	// The window the drag is over, where its messages go (its proxy, if it names one), its
	// version, and where the protocol stands with it.
	Window fTarget = 0;
	Window fTargetProxy = 0;
	int fTargetVersion = 0;
	bool fStatusDue = false;  // a position sent, its status not yet back
	bool fPositionDue = false;  // a move to tell once the status is back
	bool fAccepted = false;
	bool fDropDue = false;  // released while a status was due
	int fRootX = 0, fRootY = 0;
	Time fWhen = CurrentTime;

	// Another program's drag over the window.
	Window fSource = 0;
	Window fDropWindow = 0;  // the window of ours it spoke to
	int fSourceVersion = 0;
	Atom fDropType = 0;  // 0 when nothing offered can be taken
	BPoint fDropWhere;  // window coordinates
	bool fConverting = false;
};

}  // namespace BPrivate::x11
