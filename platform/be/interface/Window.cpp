#include <Window.h>

#include <Application.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>

#include "Decorator.h"
#include "DragState.h"
#include "ThreadFailure.h"
#include "WindowList.h"
#include "WindowState.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

window_look LookFor(window_type type)
{
	switch (type) {
		case B_DOCUMENT_WINDOW:
			return B_DOCUMENT_WINDOW_LOOK;
		case B_MODAL_WINDOW:
			return B_MODAL_WINDOW_LOOK;
		case B_BORDERED_WINDOW:
			return B_BORDERED_WINDOW_LOOK;
		case B_FLOATING_WINDOW:
			return B_FLOATING_WINDOW_LOOK;
		default:
			return B_TITLED_WINDOW_LOOK;
	}
}

window_feel FeelFor(window_type type)
{
	switch (type) {
		case B_MODAL_WINDOW:
			return B_MODAL_APP_WINDOW_FEEL;
		case B_FLOATING_WINDOW:
			return B_FLOATING_APP_WINDOW_FEEL;
		default:
			return B_NORMAL_WINDOW_FEEL;
	}
}

window_type TypeFor(window_look look, window_feel feel)
{
	switch (look) {
		case B_DOCUMENT_WINDOW_LOOK:
			return B_DOCUMENT_WINDOW;
		case B_MODAL_WINDOW_LOOK:
			return B_MODAL_WINDOW;
		case B_BORDERED_WINDOW_LOOK:
			return B_BORDERED_WINDOW;
		case B_FLOATING_WINDOW_LOOK:
			return B_FLOATING_WINDOW;
		case B_TITLED_WINDOW_LOOK:
			return feel == B_NORMAL_WINDOW_FEEL ? B_TITLED_WINDOW : B_UNTYPED_WINDOW;
		default:
			return B_UNTYPED_WINDOW;
	}
}

}  // namespace

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags,
	uint32 workspace)
	:
	BLooper(title, B_DISPLAY_PRIORITY),
	fType(type)
{
	Init(frame, title, LookFor(type), FeelFor(type), flags, workspace);
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel,
	uint32 flags, uint32 workspace)
	:
	BLooper(title, B_DISPLAY_PRIORITY),
	fType(TypeFor(look, feel))
{
	Init(frame, title, look, feel, flags, workspace);
}

void BWindow::Init(BRect frame, const char* title, window_look look, window_feel feel,
	uint32 flags, uint32 workspace)
{
	fState = std::make_unique<BPrivate::WindowState>(this, frame, title, look, feel, flags,
		workspace);
	fState->root->AttachTo(this);
}

BWindow::~BWindow()
{
	BView* root = fState->root;
	root->CallAllDetached();
	root->DetachFrom();
	delete root;
	fState.reset();
}

void BWindow::Quit()
{
	if (fState->desktop)
		fState->desktop->HideWindow(fState->serverId);
	if ((fState->flags & B_QUIT_ON_WINDOW_CLOSE) && be_app != NULL)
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
		case B_MOUSE_DOWN:
			state.MouseDown(message);
			return;
		case B_MOUSE_UP:
			state.MouseUp(message);
			return;
		case B_MOUSE_MOVED:
			// A window that is behind goes straight to the newest position, as the pointer is
			// there already; the last move before a button message is always seen.
			if (!NextQueuedMessageIs(B_MOUSE_MOVED))
				state.MouseMoved(message);
			return;
		case B_KEY_DOWN:
		case B_KEY_UP:
			if (BView* view = dynamic_cast<BView*>(handler)) {
				const char* bytes = NULL;
				if (message->FindString("bytes", &bytes) == B_OK && bytes != NULL) {
					if (message->what == B_KEY_DOWN)
						view->KeyDown(bytes, (int32)strlen(bytes));
					else
						view->KeyUp(bytes, (int32)strlen(bytes));
				}
			} else if (message->what == B_KEY_DOWN) {
				state.KeyDown(message);
			} else {
				state.KeyUp(message);
			}
			return;
		case B_WINDOW_ACTIVATED: {
			bool active = false;
			message->FindBool("active", &active);
			state.Activated(active);
			WindowActivated(active);
			return;
		}
		case B_WINDOW_MOVED: {
			BPoint where;
			if (message->FindPoint("where", &where) != B_OK)
				return;
			if (!message->HasBool("be:local"))
				state.frame.OffsetTo(where);
			FrameMoved(where);
			return;
		}
		case B_WINDOW_RESIZED: {
			float width, height;
			if (message->FindFloat("width", &width) != B_OK
				|| message->FindFloat("height", &height) != B_OK)
				return;
			if (!message->HasBool("be:local"))
				state.SetSize(width, height);
			FrameResized(width, height);
			return;
		}
		case B_ZOOM:
			Zoom();
			return;
		case B_MINIMIZE: {
			// Without the field the request is to minimise.
			bool minimize;
			if (message->FindBool("minimize", &minimize) != B_OK)
				minimize = true;
			Minimize(minimize);
			return;
		}
		case BPrivate::kDropEnvelope:
			state.Dropped(message);
			return;
		default:
			break;
	}
	BLooper::DispatchMessage(message, handler);
}

void BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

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

void BWindow::Zoom()
{
	BScreen screen(this);
	if (!screen.IsValid())
		return;
	float border = BPrivate::Decorator::kBorderWidth;
	float tab = BPrivate::Decorator::TabHeight();
	BRect room = screen.Frame();
	room.left += border;
	room.right -= border;
	room.top += tab + border;
	room.bottom -= border;
	float width = min_c(min_c(room.Width(), fState->zoomWidth), fState->maxWidth);
	float height = min_c(min_c(room.Height(), fState->zoomHeight), fState->maxHeight);
	BRect zoomed(room.left, room.top, room.left + width, room.top + height);
	// Zooming a zoomed window puts it back where it was.
	BRect target = zoomed;
	if (Frame() == zoomed && fState->unzoomed.IsValid()) {
		target = fState->unzoomed;
		fState->unzoomed = BRect();
	} else {
		fState->unzoomed = Frame();
	}
	Zoom(target.LeftTop(), target.Width(), target.Height());
}

void BWindow::Minimize(bool minimize)
{
	BPrivate::WindowState& state = *fState;
	// Only a window the window list names can be minimised, so that none is lost.
	if (minimize == state.minimized || (minimize && !BPrivate::WindowList::Names(state.feel)))
		return;
	state.minimized = minimize;
	if (state.desktop)
		state.desktop->MinimizeWindow(state.serverId, minimize);
}

bool BWindow::IsMinimized() const
{
	return fState->minimized;
}

void BWindow::Show()
{
	BPrivate::WindowState& state = *fState;
	bool wasHidden = IsHidden();
	state.hideLevel--;
	if (wasHidden && !IsHidden()) {
		if (state.desktop)
			state.frame = state.desktop->ShowWindow(state.serverId);
		state.GeometryChanged();
		state.root->Invalidate();
	}
	// Show() cannot report that the window got no thread, and a window without one could
	// never be used or closed.
	if (Thread() < 0 && Run() == B_NO_MORE_THREADS) {
		std::string purpose = std::string("the window \"") + Title() + "\"";
		BPrivate::exit_without_thread(purpose.c_str(), EAGAIN);
	}
}

void BWindow::Hide()
{
	if (!IsHidden() && fState->desktop)
		fState->desktop->HideWindow(fState->serverId);
	fState->hideLevel++;
	fState->GeometryChanged();
}

bool BWindow::IsHidden() const
{
	return fState->hideLevel > 0;
}

void BWindow::Activate(bool active)
{
	// Bringing a minimised window forward brings it back.
	if (active && fState->minimized) {
		Minimize(false);
		return;
	}
	if (fState->desktop)
		fState->desktop->ActivateWindow(fState->serverId, active);
}

bool BWindow::IsActive() const
{
	return fState->active;
}

bool BWindow::IsFront() const
{
	return fState->desktop && fState->desktop->IsFront(fState->serverId);
}

// Geometry.

BRect BWindow::Frame() const
{
	return fState->frame;
}

BRect BWindow::Bounds() const
{
	return fState->frame.OffsetToCopy(0, 0);
}

void BWindow::MoveBy(float dx, float dy)
{
	MoveTo(fState->frame.left + dx, fState->frame.top + dy);
}

void BWindow::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}

void BWindow::MoveTo(float x, float y)
{
	BPrivate::WindowState& state = *fState;
	BRect placed = BPrivate::whole_pixel_frame(state.frame.OffsetToCopy(x, y));
	if (placed == state.frame)
		return;
	state.frame = placed;
	if (state.desktop)
		state.desktop->SetWindowFrame(state.serverId, state.frame);
	BMessage moved(B_WINDOW_MOVED);
	moved.AddPoint("where", state.frame.LeftTop());
	moved.AddBool("be:local", true);
	PostMessage(&moved);
}

void BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(fState->frame.Width() + dx, fState->frame.Height() + dy);
}

void BWindow::ResizeTo(float width, float height)
{
	BPrivate::WindowState& state = *fState;
	width = max_c(state.minWidth, min_c(width, state.maxWidth));
	height = max_c(state.minHeight, min_c(height, state.maxHeight));
	BRect sized = BPrivate::whole_pixel_frame(BRect(state.frame.LeftTop(),
		state.frame.LeftTop() + BPoint(width, height)));
	width = sized.Width();
	height = sized.Height();
	if (width == state.frame.Width() && height == state.frame.Height())
		return;
	state.SetSize(width, height);
	if (state.desktop)
		state.desktop->SetWindowFrame(state.serverId, state.frame);
	BMessage resized(B_WINDOW_RESIZED);
	resized.AddFloat("width", width);
	resized.AddFloat("height", height);
	resized.AddBool("be:local", true);
	PostMessage(&resized);
}

void BWindow::CenterOnScreen()
{
	BScreen screen(this);
	BRect room = screen.IsValid() ? screen.Frame() : BRect(0, 0, 1023, 767);
	BRect frame = Frame();
	MoveTo(room.left + (room.Width() - frame.Width()) / 2,
		room.top + (room.Height() - frame.Height()) / 2);
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	BPrivate::WindowState& state = *fState;
	state.minWidth = minWidth;
	state.maxWidth = max_c(minWidth, maxWidth);
	state.minHeight = minHeight;
	state.maxHeight = max_c(minHeight, maxHeight);
	if (state.desktop) {
		state.desktop->SetSizeLimits(state.serverId, state.minWidth, state.maxWidth,
			state.minHeight, state.maxHeight);
	}
	ResizeTo(state.frame.Width(), state.frame.Height());
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
	float* maxHeight) const
{
	if (minWidth != NULL)
		*minWidth = fState->minWidth;
	if (maxWidth != NULL)
		*maxWidth = fState->maxWidth;
	if (minHeight != NULL)
		*minHeight = fState->minHeight;
	if (maxHeight != NULL)
		*maxHeight = fState->maxHeight;
}

void BWindow::SetZoomLimits(float maxWidth, float maxHeight)
{
	fState->zoomWidth = maxWidth;
	fState->zoomHeight = maxHeight;
}

void BWindow::ConvertToScreen(BPoint* point) const { *point += fState->frame.LeftTop(); }
BPoint BWindow::ConvertToScreen(BPoint point) const { return point + fState->frame.LeftTop(); }
void BWindow::ConvertFromScreen(BPoint* point) const { *point -= fState->frame.LeftTop(); }
BPoint BWindow::ConvertFromScreen(BPoint point) const { return point - fState->frame.LeftTop(); }
void BWindow::ConvertToScreen(BRect* rect) const { rect->OffsetBy(fState->frame.LeftTop()); }

BRect BWindow::ConvertToScreen(BRect rect) const
{
	return rect.OffsetByCopy(fState->frame.left, fState->frame.top);
}

void BWindow::ConvertFromScreen(BRect* rect) const
{
	rect->OffsetBy(-fState->frame.left, -fState->frame.top);
}

BRect BWindow::ConvertFromScreen(BRect rect) const
{
	return rect.OffsetByCopy(-fState->frame.left, -fState->frame.top);
}

const char* BWindow::Title() const
{
	return fState->title.c_str();
}

void BWindow::SetTitle(const char* title)
{
	fState->title = title != NULL ? title : "";
	SetName(fState->title.c_str());
	if (fState->desktop)
		fState->desktop->SetWindowTitle(fState->serverId, fState->title.c_str());
}

window_type BWindow::Type() const { return fType; }
window_look BWindow::Look() const { return fState->look; }
window_feel BWindow::Feel() const { return fState->feel; }
uint32 BWindow::Flags() const { return fState->flags; }
uint32 BWindow::Workspaces() const { return fState->workspaces; }

status_t BWindow::SetFlags(uint32 flags)
{
	BPrivate::WindowState& state = *fState;
	state.flags = flags;
	if (state.desktop)
		state.desktop->SetWindowLook(state.serverId, state.look, state.feel, flags);
	return B_OK;
}

// The view tree.

void BWindow::AddChild(BView* child, BView* before)
{
	fState->root->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child)
{
	return fState->root->RemoveChild(child);
}

int32 BWindow::CountChildren() const
{
	return fState->root->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const
{
	return fState->root->ChildAt(index);
}

BView* BWindow::FindView(const char* name) const
{
	for (BView* child = fState->root->ChildAt(0); child != NULL; child = child->NextSibling()) {
		if (BView* found = child->FindView(name))
			return found;
	}
	return NULL;
}

BView* BWindow::FindView(BPoint point) const
{
	// Later siblings are drawn over earlier ones, so they are hit first.
	BView* found = NULL;
	BView* parent = fState->root;
	BPoint local = point;
	for (;;) {
		BView* hit = NULL;
		for (BView* child = parent->ChildAt(parent->CountChildren() - 1); child != NULL;
				child = child->PreviousSibling()) {
			if (child->fHideLevel == 0 && child->Frame().Contains(local)) {
				hit = child;
				break;
			}
		}
		if (hit == NULL)
			return found;
		found = hit;
		local = hit->ConvertFromParent(local);
		parent = hit;
	}
}

BView* BWindow::CurrentFocus() const
{
	return fState->focus;
}

BView* BWindow::LastMouseMovedView() const
{
	return fState->lastOver;
}

// A BButton is a BControl, whose first base is BView: the pointers are the same.
void BWindow::SetDefaultButton(BButton* button)
{
	BView* view = reinterpret_cast<BView*>(button);
	BView* old = fState->defaultButton;
	if (old == view)
		return;
	fState->defaultButton = view;
	if (old != NULL)
		old->Invalidate();
	if (view != NULL)
		view->Invalidate();
}

BButton* BWindow::DefaultButton() const
{
	return reinterpret_cast<BButton*>(fState->defaultButton);
}

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
	RemoveShortcut(key, modifiers);
	modifiers &= B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY;
	fState->shortcuts.push_back({key, modifiers, std::unique_ptr<BMessage>(message), target});
}

void BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	modifiers &= B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY;
	std::erase_if(fState->shortcuts, [&](const BPrivate::WindowState::Shortcut& shortcut) {
		return shortcut.key == key && shortcut.modifiers == modifiers;
	});
}

// Updates.

void BWindow::UpdateIfNeeded()
{
	if (Thread() == find_thread(NULL))
		fState->Update();
}

void BWindow::DisableUpdates()
{
	fState->updatesDisabled++;
}

void BWindow::EnableUpdates()
{
	if (fState->updatesDisabled > 0 && --fState->updatesDisabled == 0)
		fState->RequestUpdate();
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
