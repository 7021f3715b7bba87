#pragma once
// The window thread's half of a window, the client's side of the server: what the window is
// (frame, title, look, limits, shown or hidden), its view tree's drawing (the update cycle,
// clip regions, handing changed pixels to the screen) and the routing of pointer and key
// messages to views. Each change of the window is told to the server here. Used with the
// window locked.
#include <Message.h>
#include <Region.h>
#include <View.h>
#include <Window.h>

#include "ServerLink.h"
#include "WindowCanvas.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

// Wakes a window whose views were invalidated from outside its thread.
constexpr uint32 kUpdateRequest = '_UPD';

class WindowState {
public:
	WindowState(BWindow* window, BRect frame, const char* title, window_look look, window_feel feel,
		uint32 flags, uint32 workspaces);
	~WindowState();

	BView* Root() const { return fRoot; }

	// What the window is.
	BRect Frame() const { return fFrame; }
	const char* Title() const { return fTitle.c_str(); }
	void SetTitle(const char* title);
	window_look Look() const { return fLook; }
	window_feel Feel() const { return fFeel; }
	uint32 Flags() const { return fFlags; }
	void SetFlags(uint32 flags);
	uint32 Workspaces() const { return fWorkspaces; }

	// On the screen. Show and Hide nest.
	void Show();
	void Hide();
	bool IsHidden() const { return fHideLevel > 0; }
	// Off the screen for good, as the window quits.
	void Withdraw();
	// A window the window list does not name is never minimised.
	void Minimize(bool minimize);
	bool IsMinimized() const { return fMinimized; }
	void Activate(bool active);
	bool IsActive() const { return fActive; }
	bool IsFront() const;

	// Geometry; each returns false when the frame stays as it was.
	bool MoveTo(BPoint where);
	bool ResizeTo(float width, float height);  // within the size limits
	void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
	void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;
	void SetZoomLimits(float maxWidth, float maxHeight);
	// Where Zoom() puts the window: the room of the screen within the limits, or back where
	// it was when it is zoomed already; false without a screen.
	bool ZoomTarget(BRect* target);
	// The server moved or resized the window.
	void MovedOnScreen(BPoint where) { fFrame.OffsetTo(where); }
	void SetSize(float width, float height);  // the content, from the server or ResizeTo

	// The pointer and drags, through the server.
	void GetPointer(BPoint* where, uint32* buttons) const;
	void StartDrag(const BMessage& message, BRect screenRect, BMessenger replyTo);

	// Views the window keeps track of.
	BView* Focus() const { return fFocus; }
	void SetFocus(BView* view) { fFocus = view; }
	BView* LastOver() const { return fLastOver; }
	BView* DefaultButton() const { return fDefaultButton; }  // a BButton, kept as the view it is
	void SetDefaultButton(BView* button) { fDefaultButton = button; }
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target);
	void RemoveShortcut(uint32 key, uint32 modifiers);

	// Drawing.
	void Invalidate(const BRegion& region);
	void RequestUpdate();
	void Update();
	void FlushNow();
	bool NeedsUpdate() const { return fInvalid.CountRects() > 0; }
	void DisableUpdates() { fUpdatesDisabled++; }
	void EnableUpdates();
	void Paint(const BView* view, const std::function<void(Painter&)>& draw);
	// The part of the window a view shows (window coordinates), without its children's
	// part unless withChildren.
	BRegion VisibleRegion(const BView* view, bool withChildren) const;
	void GeometryChanged() { fClipGeneration++; }

	// Input.
	void MouseDown(BMessage* message);
	void MouseUp(BMessage* message);
	void MouseMoved(BMessage* message);
	bool KeyDown(BMessage* message);
	void KeyUp(BMessage* message);
	void Dropped(BMessage* envelope);
	void Navigate(bool forward);
	void Activated(bool active);
	void ViewDetached(const BView* view);

	// Where a mouse message happened, in window coordinates.
	static BPoint MessageWhere(const BMessage* message);

private:
	struct Shortcut {
		uint32 key;
		uint32 modifiers;
		std::unique_ptr<BMessage> message;
		BHandler* target;
	};

	void DrawTree(BView* view);
	void Recipients(BView* over, std::vector<BView*>* views) const;
	void CollectMasked(BView* view, uint32 mask, std::vector<BView*>* views) const;
	static BPoint ToView(const BView* view, BPoint windowWhere);
	// Gives the message "where" in the view's coordinates before its hook runs.
	static BPoint ForView(BMessage* message, const BView* view, BPoint windowWhere);

	BWindow* const fWindow;
	BView* fRoot;
	std::shared_ptr<ServerLink> fServer;  // null without a screen
	int32 fServerId = 0;
	WindowCanvas fCanvas;

	BRect fFrame;
	std::string fTitle;
	window_look fLook;
	window_feel fFeel;
	uint32 fFlags;
	uint32 fWorkspaces;
	int32 fHideLevel = 1;
	bool fActive = false;
	bool fMinimized = false;
	float fMinWidth = 0, fMaxWidth = 32768, fMinHeight = 0, fMaxHeight = 32768;
	float fZoomWidth = 32768, fZoomHeight = 32768;
	BRect fUnzoomed;  // the frame before zooming, while zoomed

	BView* fFocus = nullptr;
	BView* fLastOver = nullptr;  // the view the pointer was last over
	BView* fCapture = nullptr;  // the view pressed in, until every button is up
	BView* fDefaultButton = nullptr;
	std::vector<Shortcut> fShortcuts;

	BRegion fInvalid;
	BRegion fUpdating;  // what the update under way draws
	BRegion fFlush;
	bool fInUpdate = false;
	bool fUpdatePosted = false;
	int32 fUpdatesDisabled = 0;

	uint64 fClipGeneration = 1;
	const BView* fClipView = nullptr;
	uint64 fClipViewGeneration = 0;
	BRegion fClip;
	bool fPainterClipValid = false;
};

}  // namespace BPrivate
