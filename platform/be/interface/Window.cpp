/*
 * Sorts a window's incoming messages to its WindowState, its views or its own hooks, and hands the
 * window's public calls on to that state. The state is created in Init() with a root view, which
 * becomes the parent of the views added to the window, and both go in the destructor. Painting is
 * put off: an update request does nothing by itself, and QueueDrained() runs the update once no
 * messages wait. MoveTo() and ResizeTo() change the state at once but post a message marked as
 * local, so the frame hooks run later from the message loop.
 */
#include <Window.h>

#include <Application.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>

#include "ServerEvents.h"
#include "ThreadFailure.h"
#include "WindowState.h"

#include <cerrno>
#include <cstring>
#include <string>

using BPrivate::ActivationEvent;
using BPrivate::KeyEvent;
using BPrivate::MinimizeEvent;
using BPrivate::MovedEvent;
using BPrivate::ResizedEvent;

namespace {

// Together with FeelFor() splits an old-style window type into look and feel. Types not listed get
// a titled look and a normal feel.
window_look LookFor(window_type type)
{
	switch (type) {
		case B_DOCUMENT_WINDOW: return B_DOCUMENT_WINDOW_LOOK;
		case B_MODAL_WINDOW: return B_MODAL_WINDOW_LOOK;
		case B_BORDERED_WINDOW: return B_BORDERED_WINDOW_LOOK;
		case B_FLOATING_WINDOW: return B_FLOATING_WINDOW_LOOK;
		default: return B_TITLED_WINDOW_LOOK;
	}
}

window_feel FeelFor(window_type type)
{
	switch (type) {
		case B_MODAL_WINDOW: return B_MODAL_APP_WINDOW_FEEL;
		case B_FLOATING_WINDOW: return B_FLOATING_APP_WINDOW_FEEL;
		default: return B_NORMAL_WINDOW_FEEL;
	}
}

// The reverse, for windows made with a look and a feel. Only the titled look also depends on the
// feel: with a floating feel, for example, it matches no type and becomes B_UNTYPED_WINDOW.
window_type TypeFor(window_look look, window_feel feel)
{
	switch (look) {
		case B_DOCUMENT_WINDOW_LOOK: return B_DOCUMENT_WINDOW;
		case B_MODAL_WINDOW_LOOK: return B_MODAL_WINDOW;
		case B_BORDERED_WINDOW_LOOK: return B_BORDERED_WINDOW;
		case B_FLOATING_WINDOW_LOOK: return B_FLOATING_WINDOW;
		case B_TITLED_WINDOW_LOOK:
			return feel == B_NORMAL_WINDOW_FEEL ? B_TITLED_WINDOW : B_UNTYPED_WINDOW;
		default: return B_UNTYPED_WINDOW;
	}
}

}  // namespace

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
	: BLooper(title, B_DISPLAY_PRIORITY),
	  fType(type)
{
	Init(frame, title, LookFor(type), FeelFor(type), flags, workspace);
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
	uint32 workspace)
	: BLooper(title, B_DISPLAY_PRIORITY),
	  fType(TypeFor(look, feel))
{
	Init(frame, title, look, feel, flags, workspace);
}

void BWindow::Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
	uint32 workspace)
{
	// The state must be stored in fState before the root is attached, because attached views reach
	// it through the window.
	fState = std::make_unique<BPrivate::WindowState>(this, frame, title, look, feel, flags,
		workspace);
	fState->Root()->AttachTo(this);
}

BWindow::~BWindow()
{
	BView* root = fState->Root();
	// Follows the order of BView::RemoveChild(): AllDetached() first, then the detaching. Parts of
	// derived window classes are already destroyed here, so the views' hooks can use the window
	// only as a BWindow.
	root->CallAllDetached();
	root->DetachFrom();
	// Deletes the views still in the tree. fState goes after them, as detaching needs it.
	delete root;
	fState.reset();
}

void BWindow::Quit()
{
	// All use of fState has to come before BLooper::Quit(), in which a looper deletes itself.
	fState->Withdraw();
	if ((fState->Flags() & B_QUIT_ON_WINDOW_CLOSE) && be_app != NULL)
		be_app->PostMessage(B_QUIT_REQUESTED);
	BLooper::Quit();
}

bool BWindow::QuitRequested()
{
	return true;
}

void BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	BPrivate::WindowState& state = *fState;
	switch (message->what) {
		case BPrivate::kUpdateRequest:
			// The update runs once the queue is empty.
			return;
		case B_MOUSE_DOWN: state.MouseDown(message); return;
		case B_MOUSE_UP: state.MouseUp(message); return;
		case B_MOUSE_MOVED:
			// A window that is behind goes straight to the newest position, as the pointer is
			// there already; the last move before a button message is always seen.
			if (!NextQueuedMessageIs(B_MOUSE_MOVED))
				state.MouseMoved(message);
			return;
		case B_KEY_DOWN:
		case B_KEY_UP:
			// A message already aimed at a view goes straight to it, past the state; one that
			// cannot be decoded is dropped. Keys for any other handler are left to the state.
			if (BView* view = dynamic_cast<BView*>(handler)) {
				KeyEvent key;
				if (KeyEvent::Decode(*message, &key)) {
					if (message->what == B_KEY_DOWN)
						view->KeyDown(key.bytes.c_str(), (int32)key.bytes.size());
					else
						view->KeyUp(key.bytes.c_str(), (int32)key.bytes.size());
				}
			} else if (message->what == B_KEY_DOWN) {
				state.KeyDown(message);
			} else {
				state.KeyUp(message);
			}
			return;
		case B_WINDOW_ACTIVATED: {
			ActivationEvent event;
			ActivationEvent::Decode(*message, &event);
			// The state changes before the hook runs, so WindowActivated() meets the new
			// condition.
			state.Activated(event.active);
			WindowActivated(event.active);
			return;
		}
		case B_WINDOW_MOVED: {
			MovedEvent event;
			if (!MovedEvent::Decode(*message, &event))
				return;
			// A local move was made by MoveTo(), so the state has the position already and only
			// the hook is left to call. Other moves are first taken over into the state.
			if (!event.local)
				state.MovedOnScreen(event.where);
			FrameMoved(event.where);
			return;
		}
		case B_WINDOW_RESIZED: {
			ResizedEvent event;
			if (!ResizedEvent::Decode(*message, &event))
				return;
			// As for moves: only a size that did not come from ResizeTo() still has to reach the
			// state.
			if (!event.local)
				state.SetSize(event.width, event.height);
			FrameResized(event.width, event.height);
			return;
		}
		case B_ZOOM: Zoom(); return;
		case B_MINIMIZE: {
			MinimizeEvent event;
			MinimizeEvent::Decode(*message, &event);
			Minimize(event.minimize);
			return;
		}
		case BPrivate::kDropEnvelope: state.Dropped(message); return;
		default: break;
	}
	BLooper::DispatchMessage(message, handler);
}

void BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

// Running the update only here lets many invalidations, made while messages were handled, end in
// one repaint.
void BWindow::QueueDrained()
{
	fState->Update();
}

// Hooks a plain window leaves alone.
void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::WindowActivated(bool) {}

void BWindow::Zoom(BPoint origin, float width, float height)
{
	MoveTo(origin);
	ResizeTo(width, height);
}

// Without a target from the state, nothing happens. Otherwise the other Zoom() moves and resizes,
// each with its own message.
void BWindow::Zoom()
{
	BRect target;
	if (fState->ZoomTarget(&target))
		Zoom(target.LeftTop(), target.Width(), target.Height());
}

void BWindow::Minimize(bool minimize)
{
	fState->Minimize(minimize);
}

bool BWindow::IsMinimized() const
{
	return fState->IsMinimized();
}

// The first call also starts the message loop. Later ones, after a Hide() for instance, find
// Thread() set and do not run it again.
void BWindow::Show()
{
	fState->Show();
	// Show() cannot report that the window got no thread, and a window without one could
	// never be used or closed.
	if (Thread() < 0 && Run() == B_NO_MORE_THREADS) {
		std::string purpose = std::string("the window \"") + Title() + "\"";
		BPrivate::exit_without_thread(purpose.c_str(), EAGAIN);
	}
}

void BWindow::Hide()
{
	fState->Hide();
}

bool BWindow::IsHidden() const
{
	return fState->IsHidden();
}

void BWindow::Activate(bool active)
{
	// Bringing a minimised window forward brings it back.
	if (active && fState->IsMinimized()) {
		Minimize(false);
		return;
	}
	fState->Activate(active);
}

bool BWindow::IsActive() const
{
	return fState->IsActive();
}

bool BWindow::IsFront() const
{
	return fState->IsFront();
}

// Geometry.

BRect BWindow::Frame() const
{
	return fState->Frame();
}

// The frame's size moved to (0, 0), since window coordinates start at the window's left-top
// corner.
BRect BWindow::Bounds() const
{
	return fState->Frame().OffsetToCopy(0, 0);
}

void BWindow::MoveBy(float dx, float dy)
{
	MoveTo(fState->Frame().left + dx, fState->Frame().top + dy);
}

void BWindow::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}

void BWindow::MoveTo(float x, float y)
{
	// The state says whether the position changed; if not, no message is posted and FrameMoved()
	// is not called.
	if (!fState->MoveTo(BPoint(x, y)))
		return;
	// Reads the position back from the state instead of using x and y, so the hook gets what was
	// really set.
	BMessage moved = MovedEvent{system_time(), Frame().LeftTop(), true}.Encode();
	PostMessage(&moved);
}

void BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(fState->Frame().Width() + dx, fState->Frame().Height() + dy);
}

void BWindow::ResizeTo(float width, float height)
{
	if (!fState->ResizeTo(width, height))
		return;
	// Carries the size the state settled on, which need not be the one asked for.
	BMessage resized = ResizedEvent{system_time(), Frame().Width(), Frame().Height(), true}
						   .Encode();
	PostMessage(&resized);
}

void BWindow::CenterOnScreen()
{
	BScreen screen(this);
	// The fallback stands for 1024 by 768 pixels, as a BRect includes its right and bottom edges.
	// In it, a frame 400 wide and 300 high goes to (311.5, 233.5).
	BRect room = screen.IsValid() ? screen.Frame() : BRect(0, 0, 1023, 767);
	BRect frame = Frame();
	MoveTo(room.left + (room.Width() - frame.Width()) / 2,
		room.top + (room.Height() - frame.Height()) / 2);
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	fState->SetSizeLimits(minWidth, maxWidth, minHeight, maxHeight);
	// Asks for the present size again, so the state can fit it to the new limits. ResizeTo() posts
	// a message only if that changed something.
	ResizeTo(Frame().Width(), Frame().Height());
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
	float* maxHeight) const
{
	fState->GetSizeLimits(minWidth, maxWidth, minHeight, maxHeight);
}

void BWindow::SetZoomLimits(float maxWidth, float maxHeight)
{
	fState->SetZoomLimits(maxWidth, maxHeight);
}

void BWindow::ConvertToScreen(BPoint* point) const
{
	*point += fState->Frame().LeftTop();
}
BPoint BWindow::ConvertToScreen(BPoint point) const
{
	return point + fState->Frame().LeftTop();
}
void BWindow::ConvertFromScreen(BPoint* point) const
{
	*point -= fState->Frame().LeftTop();
}
BPoint BWindow::ConvertFromScreen(BPoint point) const
{
	return point - fState->Frame().LeftTop();
}
void BWindow::ConvertToScreen(BRect* rect) const
{
	rect->OffsetBy(fState->Frame().LeftTop());
}

BRect BWindow::ConvertToScreen(BRect rect) const
{
	return rect.OffsetByCopy(fState->Frame().left, fState->Frame().top);
}

void BWindow::ConvertFromScreen(BRect* rect) const
{
	rect->OffsetBy(-fState->Frame().left, -fState->Frame().top);
}

BRect BWindow::ConvertFromScreen(BRect rect) const
{
	return rect.OffsetByCopy(-fState->Frame().left, -fState->Frame().top);
}

const char* BWindow::Title() const
{
	return fState->Title();
}

void BWindow::SetTitle(const char* title)
{
	fState->SetTitle(title);
	// Keeps the looper's name equal to the title, taken from the state and not from the argument.
	SetName(fState->Title());
}

window_type BWindow::Type() const
{
	return fType;
}
window_look BWindow::Look() const
{
	return fState->Look();
}
window_feel BWindow::Feel() const
{
	return fState->Feel();
}
uint32 BWindow::Flags() const
{
	return fState->Flags();
}
uint32 BWindow::Workspaces() const
{
	return fState->Workspaces();
}

status_t BWindow::SetFlags(uint32 flags)
{
	fState->SetFlags(flags);
	return B_OK;
}

// The view tree.

void BWindow::AddChild(BView* child, BView* before)
{
	// The root is the real parent of the window's top views, though BView::Parent() returns NULL
	// for them.
	fState->Root()->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child)
{
	return fState->Root()->RemoveChild(child);
}

int32 BWindow::CountChildren() const
{
	return fState->Root()->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const
{
	return fState->Root()->ChildAt(index);
}

BView* BWindow::FindView(const char* name) const
{
	// Starts at the root's children, so the root itself is never returned.
	for (BView* child = fState->Root()->ChildAt(0); child != NULL; child = child->NextSibling()) {
		if (BView* found = child->FindView(name))
			return found;
	}
	return NULL;
}

BView* BWindow::FindView(BPoint point) const
{
	// Later siblings are drawn over earlier ones, so they are hit first.
	BView* found = NULL;
	BView* parent = fState->Root();
	BPoint local = point;
	for (;;) {
		BView* hit = NULL;
		// Walks backwards from the last child. For a view without children the index is -1, and
		// ChildAt() returns NULL as the list is empty.
		for (BView* child = parent->ChildAt(parent->CountChildren() - 1); child != NULL;
			 child = child->PreviousSibling()) {
			// A hidden child is passed over with everything below it, so the point can reach a
			// sibling underneath.
			if (child->fHideLevel == 0 && child->Frame().Contains(local)) {
				hit = child;
				break;
			}
		}
		if (hit == NULL)
			return found;
		found = hit;
		// Goes down one level. The point (30, 40) in a child at (10, 10) scrolled to (0, 5)
		// becomes (20, 35), and the child's own children are tested against that. The loop ends at
		// the deepest view hit, or with NULL if no top view contains the point.
		local = hit->ConvertFromParent(local);
		parent = hit;
	}
}

BView* BWindow::CurrentFocus() const
{
	return fState->Focus();
}

BView* BWindow::LastMouseMovedView() const
{
	return fState->LastOver();
}

// A BButton is a BControl, whose first base is BView: the pointers are the same.
void BWindow::SetDefaultButton(BButton* button)
{
	BView* view = reinterpret_cast<BView*>(button);
	BView* old = fState->DefaultButton();
	if (old == view)
		return;
	// Set before both views are invalidated, so that they are redrawn with the new default in
	// place. NULL leaves the window without a default button.
	fState->SetDefaultButton(view);
	if (old != NULL)
		old->Invalidate();
	if (view != NULL)
		view->Invalidate();
}

BButton* BWindow::DefaultButton() const
{
	return reinterpret_cast<BButton*>(fState->DefaultButton());
}

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
	fState->AddShortcut(key, modifiers, message, target);
}

void BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	fState->RemoveShortcut(key, modifiers);
}

// Updates.

void BWindow::UpdateIfNeeded()
{
	// Only the window's own thread may paint right away; from another thread the call does
	// nothing.
	if (Thread() == find_thread(NULL))
		fState->Update();
}

void BWindow::DisableUpdates()
{
	fState->DisableUpdates();
}

void BWindow::EnableUpdates()
{
	fState->EnableUpdates();
}

bool BWindow::NeedsUpdate() const
{
	return fState->NeedsUpdate();
}

void BWindow::Flush() const
{
	fState->FlushNow();
}

void BWindow::Sync() const
{
	fState->FlushNow();
}
