#pragma once
// Turns pointer and key input into what it means on the screen: clicks on decorations
// move, resize, close, zoom, minimise (a double click on the tab) and activate windows,
// clicks on the window list bring them back; input over content goes to the window
// as mouse and key messages, with the pointer captured by the window pressed in until
// every button is up; a drag ends in a drop on the window under the pointer, as does
// another program's drop.
// It works on the window stack and the drag state it is given, and hands what the screen and
// the windows are to see to the ScreenChanges. Runs in the server's thread with the desktop's
// lock held.
#include <Rect.h>

#include "Host.h"

#include <array>

namespace BPrivate {

class DragState;
class ScreenChanges;
class WindowStack;
struct ServerWindow;

class InputRouter {
public:
	InputRouter(WindowStack& stack, DragState& drag, ScreenChanges& changes)
		: fStack(stack),
		  fDrag(drag),
		  fChanges(changes)
	{}

	void Handle(const InputEvent& event);
	void WindowRemoved(const ServerWindow* window);

	BPoint Pointer() const { return fPointer; }
	uint32 Buttons() const { return fButtons; }
	uint32 Modifiers() const { return fModifiers; }

private:
	enum class Mode { NONE, CONTENT, MOVE, RESIZE, CLOSE_BOX, ZOOM_BOX };

	void PointerMoved(BPoint where, bigtime_t when);
	void ButtonsChanged(uint32 buttons, bigtime_t when);
	void Pressed(uint32 buttons, bigtime_t when);
	void Released(uint32 buttons, bigtime_t when);
	void Key(const InputEvent& event);
	// What a host that shows each window on its own says happened to one of them.
	void HostWindowEvent(const InputEvent& event);
	void PostMouse(ServerWindow* window, uint32 what, bigtime_t when, int32 clicks = 0);
	void DragTo(BPoint where);
	// A drop, for the content of the window under where; on the desktop or decorations it
	// goes nowhere.
	void Drop(BMessage drop, BPoint where);
	ServerWindow* ContentWindowAt(BPoint where);
	// A press on the window list, handled there; false when it is elsewhere.
	bool WindowListPressed(BPoint where, uint32 buttons);

	WindowStack& fStack;
	DragState& fDrag;
	ScreenChanges& fChanges;
	BPoint fPointer;
	uint32 fButtons = 0;
	uint32 fModifiers = 0;

	Mode fMode = Mode::NONE;
	int32 fCaptured = 0;  // the window the pointer is captured by
	int32 fLastUnder = 0;  // the window whose content the pointer was last over
	uint32 fEdges = 0;  // edges moved by a resize
	bool fMayHandOver = false;  // a move or resize not yet offered to the host's window manager
	BPoint fGrab;  // pointer position at the press
	BRect fGrabFrame;  // the window's frame at the press

	bigtime_t fLastClickTime = 0;
	BPoint fLastClickWhere;
	uint32 fLastClickButtons = 0;
	int32 fClicks = 0;
	int32 fTabPressed = 0;  // the window whose tab the last press hit
	// Presses of each key since it went down, so that a held key's repeats are marked.
	std::array<int32, 128> fKeyPresses{};
};

}  // namespace BPrivate
