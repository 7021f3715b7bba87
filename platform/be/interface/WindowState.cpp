/*
 * Holds a window's frame, look, canvas and view tree, passes changes on to the server connection
 * when there is one, paints the views and routes input to them. Invalidate() gathers areas in
 * fInvalid and posts one update request; Update() then draws the views in those areas and hands
 * the changed pixels over through FlushNow(). Painting done outside an update reaches the screen
 * by the same request. The input methods choose views by pointer position, capture, focus and
 * event masks, then call their hooks. Views are remembered as plain pointers, so ViewDetached()
 * has to be told when one leaves the tree.
 */
#include "WindowState.h"

#include <Application.h>
#include <Control.h>

#include "ServerEvents.h"
#include "WindowRules.h"

#include <algorithm>
#include <cctype>

namespace BPrivate {

namespace {

// The view that covers a window's content and holds its top views.
class RootView : public BView {
public:
	explicit RootView(BRect bounds)
		: BView(bounds, NULL, B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	}
};

BRect Moved(BRect rect, BPoint by)
{
	return rect.OffsetByCopy(by.x, by.y);
}

bool Navigable(const BView* view)
{
	if ((view->Flags() & B_NAVIGABLE) == 0 || view->IsHidden())
		return false;
	const BControl* control = dynamic_cast<const BControl*>(view);
	return control == nullptr || control->IsEnabled();
}

// Parents come before their children and siblings keep their ChildAt() order; this is the order
// Navigate() steps through.
void CollectNavigable(BView* view, std::vector<BView*>* views)
{
	for (int32 i = 0; BView* child = view->ChildAt(i); i++) {
		if (Navigable(child))
			views->push_back(child);
		CollectNavigable(child, views);
	}
}

}  // namespace

WindowState::WindowState(BWindow* window, BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags, uint32 workspaces)
	: fWindow(window),
	  fServer(ServerLink::Current()),
	  fFrame(whole_pixel_frame(frame)),
	  fTitle(title != nullptr ? title : ""),
	  fLook(look),
	  fFeel(feel),
	  fFlags(flags),
	  fWorkspaces(workspaces)
{
	fRoot = new RootView(fFrame.OffsetToCopy(0, 0));
	// BRect edges are inclusive, so a frame from 0 to 99 has Width() 99 but covers 100 pixels;
	// hence the + 1.
	fCanvas.Resize((int32)fFrame.Width() + 1, (int32)fFrame.Height() + 1, fRoot->ViewColor());
	if (fServer) {
		fServerId = fServer->AddWindow(BMessenger(window), fFrame, fTitle.c_str(), fLook, fFeel,
			fFlags, fCanvas.Buffer());
	}
}

WindowState::~WindowState()
{
	if (fServer)
		fServer->RemoveWindow(fServerId);
}

// What the window is, and where.

void WindowState::SetTitle(const char* title)
{
	fTitle = title != nullptr ? title : "";
	if (fServer)
		fServer->SetWindowTitle(fServerId, fTitle.c_str());
}

void WindowState::SetFlags(uint32 flags)
{
	fFlags = flags;
	if (fServer)
		fServer->SetWindowLook(fServerId, fLook, fFeel, fFlags);
}

void WindowState::Show()
{
	bool wasHidden = IsHidden();
	fHideLevel--;
	// Only the call that turns IsHidden() from true to false goes on; the others just lower the
	// hide count.
	if (!wasHidden || IsHidden())
		return;
	// The server's answer replaces the stored frame, as the window may be placed elsewhere than
	// asked.
	if (fServer)
		fFrame = fServer->ShowWindow(fServerId);
	GeometryChanged();
	fRoot->Invalidate();
}

void WindowState::Hide()
{
	// Tested before the count goes up, so nested Hide() calls withdraw the window once.
	if (!IsHidden())
		Withdraw();
	fHideLevel++;
	GeometryChanged();
}

void WindowState::Withdraw()
{
	if (fServer)
		fServer->HideWindow(fServerId);
}

void WindowState::Minimize(bool minimize)
{
	// Only a window the window list names can be minimised, so that none is lost.
	if (minimize == fMinimized || (minimize && !window_list_names(fFeel)))
		return;
	fMinimized = minimize;
	if (fServer)
		fServer->MinimizeWindow(fServerId, minimize);
}

void WindowState::Activate(bool active)
{
	if (fServer)
		fServer->ActivateWindow(fServerId, active);
}

bool WindowState::IsFront() const
{
	return fServer && fServer->IsFront(fServerId);
}

bool WindowState::MoveTo(BPoint where)
{
	BRect placed = whole_pixel_frame(fFrame.OffsetToCopy(where));
	// Compared after whole_pixel_frame(), so a request that ends on the current frame returns
	// false and sends nothing.
	if (placed == fFrame)
		return false;
	fFrame = placed;
	if (fServer)
		fServer->SetWindowFrame(fServerId, fFrame);
	return true;
}

bool WindowState::ResizeTo(float width, float height)
{
	// With limits of 100 and 300, a width of 50 becomes 100 and one of 400 becomes 300.
	width = std::max(fMinWidth, std::min(width, fMaxWidth));
	height = std::max(fMinHeight, std::min(height, fMaxHeight));
	BRect sized = whole_pixel_frame(
		BRect(fFrame.LeftTop(), fFrame.LeftTop() + BPoint(width, height)));
	if (sized.Width() == fFrame.Width() && sized.Height() == fFrame.Height())
		return false;
	// SetSize() updates fFrame, which is then sent to the server, so it has to run first.
	SetSize(sized.Width(), sized.Height());
	if (fServer)
		fServer->SetWindowFrame(fServerId, fFrame);
	return true;
}

void WindowState::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	fMinWidth = minWidth;
	// The minimum wins over a smaller maximum: limits of 200 and 100 are stored as 200 and 200.
	// The current frame is not resized to fit new limits.
	fMaxWidth = std::max(minWidth, maxWidth);
	fMinHeight = minHeight;
	fMaxHeight = std::max(minHeight, maxHeight);
	if (fServer)
		fServer->SetSizeLimits(fServerId, fMinWidth, fMaxWidth, fMinHeight, fMaxHeight);
}

void WindowState::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
	float* maxHeight) const
{
	if (minWidth != nullptr)
		*minWidth = fMinWidth;
	if (maxWidth != nullptr)
		*maxWidth = fMaxWidth;
	if (minHeight != nullptr)
		*minHeight = fMinHeight;
	if (maxHeight != nullptr)
		*maxHeight = fMaxHeight;
}

void WindowState::SetZoomLimits(float maxWidth, float maxHeight)
{
	fZoomWidth = maxWidth;
	fZoomHeight = maxHeight;
}

bool WindowState::ZoomTarget(BRect* target)
{
	if (!fServer)
		return false;
	BRect room = fServer->ZoomRoom();
	// The smallest of the three wins: with room for 1000, a zoom limit of 800 and a size limit of
	// 600, the width is 600.
	float width = std::min(std::min(room.Width(), fZoomWidth), fMaxWidth);
	float height = std::min(std::min(room.Height(), fZoomHeight), fMaxHeight);
	BRect zoomed(room.left, room.top, room.left + width, room.top + height);
	// Zooming a zoomed window puts it back where it was.
	if (fFrame == zoomed && fUnzoomed.IsValid()) {
		*target = fUnzoomed;
		// Forgetting the saved frame makes the next call zoom again. The saved frame changes as
		// soon as the target is asked for, not when the window has moved.
		fUnzoomed = BRect();
	} else {
		*target = zoomed;
		fUnzoomed = fFrame;
	}
	return true;
}

void WindowState::GetPointer(BPoint* where, uint32* buttons) const
{
	if (fServer)
		fServer->GetPointer(where, buttons);
}

void WindowState::StartDrag(const BMessage& message, BRect screenRect, BMessenger replyTo)
{
	if (fServer)
		fServer->StartDrag(message, screenRect, replyTo);
}

void WindowState::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
	// An older entry with the same key and modifiers is dropped first, so the new message replaces
	// it. The list takes ownership of the message.
	RemoveShortcut(key, modifiers);
	// Command is implied, and other modifier bits are dropped, because KeyDown() compares just
	// these three.
	modifiers &= B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY;
	fShortcuts.push_back({key, modifiers, std::unique_ptr<BMessage>(message), target});
}

void WindowState::RemoveShortcut(uint32 key, uint32 modifiers)
{
	modifiers &= B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY;
	std::erase_if(fShortcuts, [&](const Shortcut& shortcut) {
		return shortcut.key == key && shortcut.modifiers == modifiers;
	});
}

// Drawing.

BRegion WindowState::VisibleRegion(const BView* view, bool withChildren) const
{
	BRegion region;
	if (view->IsHidden(nullptr) && view != fRoot)
		return region;
	// The result is in window coordinates. A view 100 pixels wide at x = 10 covers 10 to 109;
	// inside a parent covering 0 to 59, what remains is 10 to 59.
	BRect visible = Moved(view->Bounds(), view->OffsetInWindow());
	for (const BView* parent = view->fParent; parent != nullptr; parent = parent->fParent)
		visible = visible & Moved(parent->Bounds(), parent->OffsetInWindow());
	region.Set(visible);
	if (!withChildren && (view->Flags() & B_DRAW_ON_CHILDREN) == 0) {
		BPoint offset = view->OffsetInWindow();
		// Cutting out the direct children is enough, since deeper views are clipped to their
		// parents. Hidden children leave their area to this view.
		for (const BView* child = view->fFirstChild; child != nullptr;
			 child = child->fNextSibling) {
			if (child->fHideLevel == 0)
				region.Exclude(Moved(child->fFrame, offset));
		}
	}
	return region;
}

void WindowState::Invalidate(const BRegion& region)
{
	if (region.CountRects() == 0)
		return;
	fInvalid.Include(&region);
	RequestUpdate();
}

void WindowState::RequestUpdate()
{
	// One request in the queue serves all areas added before it is handled.
	if (fUpdatePosted)
		return;
	fUpdatePosted = true;
	fWindow->PostMessage(kUpdateRequest);
}

void WindowState::Paint(const BView* view, const std::function<void(Painter&)>& draw)
{
	// The clip is worked out again only for another view or a new clip generation, so a run of
	// drawing calls from one view shares it.
	if (view != fClipView || fClipViewGeneration != fClipGeneration) {
		fClip = VisibleRegion(view, false);
		if (fInUpdate)
			fClip.IntersectWith(&fUpdating);
		fClipView = view;
		fClipViewGeneration = fClipGeneration;
		fPainterClipValid = false;
	}
	if (fClip.CountRects() == 0)
		return;
	fCanvas.Paint([&](Painter& painter) {
		// The clipping stays in the painter between calls and is set only when stale, while
		// origin, colours, mode and pen size are set each time.
		if (!fPainterClipValid) {
			painter.SetClipping(fClip);
			fPainterClipValid = true;
		}
		painter.SetOrigin(view->OffsetInWindow());
		painter.SetHighColor(view->fHighColor);
		painter.SetLowColor(view->fLowColor);
		painter.SetDrawingMode(view->fDrawingMode);
		painter.SetPenSize(view->fPenSize);
		draw(painter);
	});
	if (!fInUpdate) {
		// Drawn outside an update: it reaches the screen when the queue runs empty.
		fFlush.Include(&fClip);
		RequestUpdate();
	}
}

void WindowState::DrawTree(BView* view)
{
	// Returning here skips the children too, so a hidden view hides its whole subtree.
	if (view->fHideLevel > 0)
		return;
	BRegion area = VisibleRegion(view, false);
	area.IntersectWith(&fUpdating);
	if (area.CountRects() > 0) {
		BPoint offset = view->OffsetInWindow();
		// Draw() gets the bounding box in the view's own coordinates. With an offset of (20, 30),
		// an area from (25, 35) to (60, 70) becomes (5, 5) to (40, 40).
		BRect update = area.Frame().OffsetByCopy(-offset.x, -offset.y);
		if (view->fViewColor != B_TRANSPARENT_COLOR) {
			// The fill below sets its own clipping, so the next Paint() must set the view's clip
			// again.
			fPainterClipValid = false;
			fCanvas.Paint([&](Painter& painter) {
				painter.SetClipping(area);
				// The area is already in window coordinates, so the origin must not be the view's
				// offset.
				painter.SetOrigin(B_ORIGIN);
				painter.SetDrawingMode(B_OP_COPY);
				painter.SetHighColor(view->fViewColor);
				painter.FillRect(area.Frame());
			});
		}
		if (view->fFlags & B_WILL_DRAW)
			view->Draw(update);
	}
	// Children are drawn after their parent and in sibling order, so a later sibling covers an
	// earlier one where they overlap.
	for (BView* child = view->fFirstChild; child != nullptr; child = child->fNextSibling)
		DrawTree(child);
	// Both flags are needed for this second pass, whose region keeps the children's areas so that
	// the view can draw over them.
	if ((view->fFlags & (B_WILL_DRAW | B_DRAW_ON_CHILDREN)) == (B_WILL_DRAW | B_DRAW_ON_CHILDREN)) {
		BRegion all = VisibleRegion(view, true);
		all.IntersectWith(&fUpdating);
		if (all.CountRects() > 0) {
			BPoint offset = view->OffsetInWindow();
			view->DrawAfterChildren(all.Frame().OffsetByCopy(-offset.x, -offset.y));
		}
	}
}

void WindowState::Update()
{
	// Cleared before drawing, so that an invalidation made by a Draw() hook can post a new
	// request.
	fUpdatePosted = false;
	// While updates are disabled, fInvalid and fFlush keep their areas; the last EnableUpdates()
	// posts the request that handles them.
	if (fUpdatesDisabled > 0)
		return;
	if (fInvalid.CountRects() > 0) {
		// What is invalidated while drawing waits for the next update.
		fUpdating = fInvalid;
		fInvalid.MakeEmpty();
		fInUpdate = true;
		// Clips cached before the update are not limited to fUpdating, so they must be dropped
		// here. The call after drawing drops the limited ones, which would otherwise cut off later
		// painting.
		GeometryChanged();
		DrawTree(fRoot);
		fFlush.Include(&fUpdating);
		fUpdating.MakeEmpty();
		fInUpdate = false;
		GeometryChanged();
	}
	FlushNow();
}

void WindowState::EnableUpdates()
{
	// Calls nest: after two DisableUpdates() only the second call here posts a request, and
	// surplus calls do nothing.
	if (fUpdatesDisabled > 0 && --fUpdatesDisabled == 0)
		RequestUpdate();
}

void WindowState::FlushNow()
{
	if (fFlush.CountRects() == 0)
		return;
	if (fServer)
		fServer->ContentChanged(fServerId, fFlush);
	fFlush.MakeEmpty();
}

void WindowState::SetSize(float width, float height)
{
	float dx = width - fFrame.Width(), dy = height - fFrame.Height();
	if (dx == 0 && dy == 0)
		return;
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	// The frame and canvas take the new size before the root view is resized, so that drawing set
	// off by the resize finds a canvas that fits.
	fCanvas.Resize((int32)width + 1, (int32)height + 1, fRoot->ViewColor());
	fPainterClipValid = false;
	GeometryChanged();
	fRoot->ResizeBy(dx, dy);
	// The buffer was cut or grown: everything is drawn again.
	Invalidate(BRegion(fRoot->Bounds()));
}

// Input.

BPoint WindowState::MessageWhere(const BMessage* message)
{
	return MouseEvent::WindowWhere(*message);
}

// One message object serves all recipients in turn, so this must run for each view just before its
// hook is called.
BPoint WindowState::ForView(BMessage* message, const BView* view, BPoint windowWhere)
{
	// "where" is the view's, as views reading the current message expect.
	BPoint where = ToView(view, windowWhere);
	MouseEvent::ShowInView(message, where);
	return where;
}

BPoint WindowState::ToView(const BView* view, BPoint windowWhere)
{
	// A window point of (50, 40) in a view at offset (20, 30) becomes (30, 10).
	return windowWhere - view->OffsetInWindow();
}

void WindowState::CollectMasked(BView* view, uint32 mask, std::vector<BView*>* views) const
{
	// Either mask is enough: the view's lasting one or the one that MouseUp() clears.
	if (((view->fEventMask | view->fMouseEventMask) & mask) != 0)
		views->push_back(view);
	for (BView* child = view->fFirstChild; child != nullptr; child = child->fNextSibling)
		CollectMasked(child, mask, views);
}

// The view passed in comes first, then those that asked for pointer events. The search keeps a
// view from getting the same event twice.
void WindowState::Recipients(BView* over, std::vector<BView*>* views) const
{
	if (over != nullptr)
		views->push_back(over);
	std::vector<BView*> masked;
	CollectMasked(fRoot, B_POINTER_EVENTS, &masked);
	for (BView* view : masked) {
		if (std::find(views->begin(), views->end(), view) == views->end())
			views->push_back(view);
	}
}

void WindowState::MouseDown(BMessage* message)
{
	BPoint where = MessageWhere(message);
	BView* over = fWindow->FindView(where);
	// The first press sets the capture; pressing a second button elsewhere leaves it with the
	// first view.
	if (fCapture == nullptr)
		fCapture = over;
	std::vector<BView*> views;
	Recipients(over, &views);
	for (BView* view : views) {
		// The list was built before the first hook ran, so a view that has since left this window
		// gets no call.
		if (view->Window() == fWindow)
			view->MouseDown(ForView(message, view, where));
	}
}

void WindowState::MouseUp(BMessage* message)
{
	MouseEvent event;
	MouseEvent::Decode(*message, &event);
	BPoint where = event.where;
	uint32 buttons = event.buttons;
	// The captured view gets the release even when the pointer has moved off it.
	BView* target = fCapture != nullptr ? fCapture : fWindow->FindView(where);
	std::vector<BView*> views;
	Recipients(target, &views);
	// The capture lasts until no button is down. The masks are cleared after the recipients are
	// gathered, so views listening through them still get this last release.
	if (buttons == 0) {
		fCapture = nullptr;
		for (BView* view : views)
			view->fMouseEventMask = 0;
	}
	for (BView* view : views) {
		if (view->Window() == fWindow)
			view->MouseUp(ForView(message, view, where));
	}
}

void WindowState::MouseMoved(BMessage* message)
{
	BPoint where = MessageWhere(message);
	BMessage drag;
	bool dragging = MouseEvent::FindDragged(*message, &drag);
	BView* over = fWindow->FindView(where);
	BView* previous = fLastOver;
	fLastOver = over;

	std::vector<BView*> views;
	// While a button is held, moves go to the captured view and the listeners, not to the view
	// under the pointer. A drag lifts this, so that possible drop targets see it pass.
	if (fCapture != nullptr && !dragging) {
		views.push_back(fCapture);
		Recipients(nullptr, &views);
	} else {
		// The view just left comes first, so it hears of the exit before the new one hears of the
		// entry.
		if (previous != nullptr && previous != over)
			views.push_back(previous);
		Recipients(over, &views);
	}
	for (BView* view : views) {
		if (view->Window() != fWindow)
			continue;
		bool was = view == previous, now = view == over;
		// Going from view A to view B gives A B_EXITED_VIEW and B B_ENTERED_VIEW; a listener that
		// is neither gets B_OUTSIDE_VIEW.
		uint32 transit = now ? (was ? B_INSIDE_VIEW : B_ENTERED_VIEW)
							 : (was ? B_EXITED_VIEW : B_OUTSIDE_VIEW);
		view->MouseMoved(ForView(message, view, where), transit, dragging ? &drag : nullptr);
	}
}

bool WindowState::KeyDown(BMessage* message)
{
	KeyEvent event;
	if (!KeyEvent::Decode(*message, &event) || event.bytes.empty())
		return false;
	const char* bytes = event.bytes.c_str();
	uint32 modifiers = event.modifiers;
	int32 length = (int32)event.bytes.size();

	if (modifiers & B_COMMAND_KEY) {
		char key = (char)tolower((uint8)bytes[0]);
		// The three modifiers must match exactly: Command-Shift-S does not fire a shortcut for
		// Command-S. Letter case is ignored.
		uint32 wanted = (uint32)modifiers & (B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY);
		for (const Shortcut& shortcut : fShortcuts) {
			if ((char)tolower((int)shortcut.key) == key && shortcut.modifiers == wanted) {
				BHandler* target = shortcut.target != nullptr ? shortcut.target : fWindow;
				fWindow->PostMessage(shortcut.message.get(), target);
				return true;
			}
		}
		// Tested after the window's own shortcuts, so a window can give W or Q another meaning.
		// Other unmatched Command keys go on to the views below.
		if (key == 'w') {
			fWindow->PostMessage(B_QUIT_REQUESTED);
			return true;
		}
		if (key == 'q') {
			if (be_app != nullptr)
				be_app->PostMessage(B_QUIT_REQUESTED);
			return true;
		}
	}
	// Plain Tab and Shift-Tab are used up here, so views do not get them through KeyDown(); with
	// Command, Control or Option held, Tab goes on like other keys.
	if (bytes[0] == B_TAB && (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY)) == 0) {
		Navigate((modifiers & B_SHIFT_KEY) == 0);
		return true;
	}

	BView* target = fFocus;
	if (target == nullptr && bytes[0] == B_ENTER)
		target = fDefaultButton;
	std::vector<BView*> views;
	if (target != nullptr)
		views.push_back(target);
	std::vector<BView*> masked;
	CollectMasked(fRoot, B_KEYBOARD_EVENTS, &masked);
	for (BView* view : masked) {
		if (std::find(views.begin(), views.end(), view) == views.end())
			views.push_back(view);
	}
	for (BView* view : views) {
		if (view->Window() == fWindow)
			view->KeyDown(bytes, length);
	}
	return true;
}

void WindowState::KeyUp(BMessage* message)
{
	KeyEvent event;
	if (!KeyEvent::Decode(*message, &event) || event.bytes.empty())
		return;
	// Unlike KeyDown(), this reaches just the focus view, not keyboard listeners or the default
	// button.
	if (fFocus != nullptr)
		fFocus->KeyUp(event.bytes.c_str(), (int32)event.bytes.size());
}

void WindowState::Navigate(bool forward)
{
	std::vector<BView*> views;
	CollectNavigable(fRoot, &views);
	if (views.empty())
		return;
	// With no focus, or a focus that cannot be navigated to, the search fails and stepping starts
	// at an end of the list. Otherwise it wraps: for A, B, C, forward from C gives A and backward
	// from A gives C.
	auto it = std::find(views.begin(), views.end(), fFocus);
	BView* next;
	if (it == views.end())
		next = forward ? views.front() : views.back();
	else if (forward)
		next = (it + 1 == views.end()) ? views.front() : *(it + 1);
	else
		next = (it == views.begin()) ? views.back() : *(it - 1);
	next->MakeFocus(true);
}

void WindowState::Dropped(BMessage* envelope)
{
	DropEvent event;
	if (!DropEvent::Decode(*envelope, &event))
		return;
	BMessage& drop = event.dropped;
	// The drop point is in screen coordinates: (500, 300) over a frame at (400, 250) is window
	// point (100, 50).
	BView* view = fWindow->FindView(event.point - fFrame.LeftTop());
	drop.Delivery().dropped = true;
	drop.Delivery().drop_point = event.point;
	drop.Delivery().drop_offset = event.offset;
	// Delivered as a message of its own, so that CurrentMessage() is the drop.
	BHandler* target = view != nullptr ? (BHandler*)view : (BHandler*)fWindow;
	BMessenger(target).SendMessage(&drop, event.replyTo);
}

void WindowState::Activated(bool isActive)
{
	// Set before the hooks run, so that they find the new state. The root view is not told; the
	// walk starts at its children, parents first.
	fActive = isActive;
	std::function<void(BView*)> tell = [&](BView* view) {
		view->WindowActivated(isActive);
		for (BView* child = view->fFirstChild; child != nullptr; child = child->fNextSibling)
			tell(child);
	};
	for (BView* child = fRoot->fFirstChild; child != nullptr; child = child->fNextSibling)
		tell(child);
}

// Only this exact view is compared, not its children, so each view leaving the tree needs its own
// call.
void WindowState::ViewDetached(const BView* view)
{
	if (fFocus == view)
		fFocus = nullptr;
	if (fLastOver == view)
		fLastOver = nullptr;
	if (fCapture == view)
		fCapture = nullptr;
	if (fDefaultButton == view)
		fDefaultButton = nullptr;
	// Paint() recognises its cached clip by the view's address, which a new view could later
	// reuse.
	if (fClipView == view)
		fClipView = nullptr;
}

}  // namespace BPrivate
