#pragma once
// The windows of the screen: every window a program made, the ones on the screen in stacking
// order, which one is active, the modal windows that block the others, what lies under a point,
// and the window list that names them. Changes to what the screen shows and the messages they
// mean for windows go to the ScreenChanges it is given. Guarded by the desktop's lock.
#include <Messenger.h>
#include <Rect.h>

#include "ScreenChanges.h"
#include "ServerWindow.h"
#include "WindowList.h"

#include <map>
#include <memory>
#include <vector>

namespace BPrivate {

class WindowStack {
public:
	WindowStack(ScreenChanges& changes, BRect screen)
		: fChanges(changes),
		  fScreen(screen)
	{}

	// Takes the window in, off the screen; returns its id.
	int32 Add(std::unique_ptr<ServerWindow> window);
	// Forgets a window that is no longer shown.
	void Remove(int32 id);
	ServerWindow* Find(int32 id);
	BRect Screen() const { return fScreen; }
	// The screen took a new size: a shown window whose tab would be out of reach moves just
	// enough, and hears of it.
	void SetScreen(BRect screen);
	// The part of the screen windows are kept in reach of, where it is less than the screen
	// (a desktop's panels aside); invalid: the whole screen. Moves windows as SetScreen does.
	void SetReach(BRect reach);
	BRect Reach() const { return fReach.IsValid() ? fReach : fScreen; }
	// Whether the window list is drawn; where something else keeps the windows, it names none.
	void ShowWindowList(bool show);
	bool WindowListShown() const { return fListShown; }
	// By id, the order they were made in.
	const std::map<int32, std::unique_ptr<ServerWindow>>& All() const { return fWindows; }
	const std::vector<ServerWindow*>& Order() const
	{
		return fOrder;
	}  // on the screen, front first
	ServerWindow* Active() const { return fActive; }
	const WindowList& List() const { return fWindowList; }

	// The program shows or hides a window, or minimises it or brings it back.
	void Show(ServerWindow* window);
	void Hide(ServerWindow* window);
	void Minimize(ServerWindow* window, bool minimize);
	void SetTitle(ServerWindow* window, const char* title);
	void SetLook(ServerWindow* window, window_look look, window_feel feel, uint32 flags);
	// Moves and resizes; with notify, the window hears of it, as for a user's drag.
	void MoveResize(ServerWindow* window, BRect frame, bool notify);
	void InvalidateWindow(const ServerWindow* window);

	// The topmost window whose decorations or content lie under point; null over the desktop
	// or the window list.
	ServerWindow* WindowAt(BPoint point) const;
	// The shown modal window in front that keeps window (or, for null, any window) from being
	// active or getting clicks; null when there is none.
	ServerWindow* BlockingModal(const ServerWindow* window) const;
	void Raise(ServerWindow* window);
	// Activates window, or the modal window blocking it; null leaves no window active.
	void Activate(ServerWindow* window);
	// Leaves no window active, a modal one neither: the keyboard went to another program.
	void Deactivate();
	// Activates the frontmost window that may be active.
	void ActivateFront();
	// Asks the window to minimise itself or come back, through its own hook.
	void PostMinimize(const ServerWindow* window, bool minimize);

private:
	// Changes a window's shape: where it was and where it is now get redrawn.
	template <typename Change>
	void Reshape(ServerWindow* window, Change change)
	{
		if (window->OnScreen())
			InvalidateWindow(window);
		change();
		if (window->OnScreen())
			InvalidateWindow(window);
	}
	void BringAllInReach();
	// Tells the window that was active and the one that is of the change.
	void SetActive(ServerWindow* window);
	void PutOnScreen(ServerWindow* window);
	void TakeOffScreen(ServerWindow* window);
	// Where the window's content goes so that its tab can be reached on the screen.
	BRect TabInReach(const ServerWindow& window) const;
	void UpdateWindowList();

	ScreenChanges& fChanges;
	BRect fScreen;
	BRect fReach;
	bool fListShown = true;
	std::map<int32, std::unique_ptr<ServerWindow>> fWindows;
	std::vector<ServerWindow*> fOrder;  // windows on the screen, front first
	WindowList fWindowList;
	ServerWindow* fActive = nullptr;
	int32 fNextId = 1;
};

}  // namespace BPrivate
