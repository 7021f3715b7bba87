#pragma once
// The window thread's half of a window: its view tree's drawing (the update cycle, clip
// regions, handing changed pixels to the screen) and the routing of pointer and key
// messages to views. Used with the window locked.
#include <Message.h>
#include <Region.h>
#include <View.h>
#include <Window.h>

#include "Painter.h"
#include "ServerLink.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

// Wakes a window whose views were invalidated from outside its thread.
constexpr uint32 kUpdateRequest = '_UPD';

class WindowState {
public:
	WindowState(BWindow* window, BRect frame, const char* title, window_look look,
		window_feel feel, uint32 flags, uint32 workspaces);
	~WindowState();

	BWindow* const window;
	BView* root;
	std::shared_ptr<ServerLink> server;  // null without a screen
	int32 serverId = 0;
	std::shared_ptr<WindowBuffer> buffer;
	Painter painter;

	BRect frame;
	std::string title;
	window_look look;
	window_feel feel;
	uint32 flags;
	uint32 workspaces;
	int32 hideLevel = 1;
	bool active = false;
	bool minimized = false;
	float minWidth = 0, maxWidth = 32768, minHeight = 0, maxHeight = 32768;
	float zoomWidth = 32768, zoomHeight = 32768;
	BRect unzoomed;  // the frame before zooming, while zoomed

	BView* focus = nullptr;
	BView* lastOver = nullptr;   // the view the pointer was last over
	BView* capture = nullptr;    // the view pressed in, until every button is up
	BView* defaultButton = nullptr;  // a BButton, kept as the view it is
	struct Shortcut {
		uint32 key;
		uint32 modifiers;
		std::unique_ptr<BMessage> message;
		BHandler* target;
	};
	std::vector<Shortcut> shortcuts;

	// Drawing.
	void Invalidate(const BRegion& region);
	void RequestUpdate();
	void Update();
	void FlushNow();
	bool NeedsUpdate() const { return fInvalid.CountRects() > 0; }
	void Paint(const BView* view, const std::function<void(Painter&)>& draw);
	// The part of the window a view shows (window coordinates), without its children's
	// part unless withChildren.
	BRegion VisibleRegion(const BView* view, bool withChildren) const;
	void GeometryChanged() { fClipGeneration++; }
	void SetSize(float width, float height);  // the content, from the server or ResizeTo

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
	void DrawTree(BView* view);
	void Recipients(BView* over, std::vector<BView*>* views) const;
	void CollectMasked(BView* view, uint32 mask, std::vector<BView*>* views) const;
	static BPoint ToView(const BView* view, BPoint windowWhere);
	// Gives the message "where" in the view's coordinates before its hook runs.
	static BPoint ForView(BMessage* message, const BView* view, BPoint windowWhere);

	BRegion fInvalid;
	BRegion fUpdating;  // what the update under way draws
	BRegion fFlush;
	bool fInUpdate = false;
	bool fUpdatePosted = false;

	uint64 fClipGeneration = 1;
	const BView* fClipView = nullptr;
	uint64 fClipViewGeneration = 0;
	BRegion fClip;
	bool fPainterClipValid = false;

public:
	int32 updatesDisabled = 0;
};

}  // namespace BPrivate
