#include "WindowState.h"

#include <Application.h>
#include <Control.h>

#include "ServerProtocol.h"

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

void CollectNavigable(BView* view, std::vector<BView*>* views)
{
	for (int32 i = 0; BView* child = view->ChildAt(i); i++) {
		if (Navigable(child))
			views->push_back(child);
		CollectNavigable(child, views);
	}
}

}  // namespace

WindowState::WindowState(BWindow* window, BRect windowFrame, const char* windowTitle,
	window_look windowLook, window_feel windowFeel, uint32 windowFlags, uint32 windowWorkspaces)
	:
	window(window),
	server(ServerLink::Current()),
	buffer(std::make_shared<WindowBuffer>()),
	painter(&buffer->pixels),
	frame(whole_pixel_frame(windowFrame)),
	title(windowTitle != nullptr ? windowTitle : ""),
	look(windowLook),
	feel(windowFeel),
	flags(windowFlags),
	workspaces(windowWorkspaces)
{
	root = new RootView(frame.OffsetToCopy(0, 0));
	{
		std::lock_guard<std::mutex> lock(buffer->lock);
		buffer->pixels.Resize((int32)frame.Width() + 1, (int32)frame.Height() + 1,
			PixelBuffer::Pack(root->ViewColor()));
		painter.SetBuffer(&buffer->pixels);
	}
	if (server) {
		serverId = server->AddWindow(BMessenger(window), frame, title.c_str(), look, feel, flags,
			buffer);
	}
}

WindowState::~WindowState()
{
	if (server)
		server->RemoveWindow(serverId);
}

// Drawing.

BRegion WindowState::VisibleRegion(const BView* view, bool withChildren) const
{
	BRegion region;
	if (view->IsHidden(nullptr) && view != root)
		return region;
	BRect visible = Moved(view->Bounds(), view->OffsetInWindow());
	for (const BView* parent = view->fParent; parent != nullptr; parent = parent->fParent)
		visible = visible & Moved(parent->Bounds(), parent->OffsetInWindow());
	region.Set(visible);
	if (!withChildren && (view->Flags() & B_DRAW_ON_CHILDREN) == 0) {
		BPoint offset = view->OffsetInWindow();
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
	if (fUpdatePosted)
		return;
	fUpdatePosted = true;
	window->PostMessage(kUpdateRequest);
}

void WindowState::Paint(const BView* view, const std::function<void(Painter&)>& draw)
{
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
	{
		std::lock_guard<std::mutex> lock(buffer->lock);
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
	}
	if (!fInUpdate) {
		// Drawn outside an update: it reaches the screen when the queue runs empty.
		fFlush.Include(&fClip);
		RequestUpdate();
	}
}

void WindowState::DrawTree(BView* view)
{
	if (view->fHideLevel > 0)
		return;
	BRegion area = VisibleRegion(view, false);
	area.IntersectWith(&fUpdating);
	if (area.CountRects() > 0) {
		BPoint offset = view->OffsetInWindow();
		BRect update = area.Frame().OffsetByCopy(-offset.x, -offset.y);
		if (view->fViewColor != B_TRANSPARENT_COLOR) {
			std::lock_guard<std::mutex> lock(buffer->lock);
			painter.SetClipping(area);
			fPainterClipValid = false;
			painter.SetOrigin(B_ORIGIN);
			painter.SetDrawingMode(B_OP_COPY);
			painter.SetHighColor(view->fViewColor);
			painter.FillRect(area.Frame());
		}
		if (view->fFlags & B_WILL_DRAW)
			view->Draw(update);
	}
	for (BView* child = view->fFirstChild; child != nullptr; child = child->fNextSibling)
		DrawTree(child);
	if ((view->fFlags & (B_WILL_DRAW | B_DRAW_ON_CHILDREN))
		== (B_WILL_DRAW | B_DRAW_ON_CHILDREN)) {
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
	fUpdatePosted = false;
	if (updatesDisabled > 0)
		return;
	if (fInvalid.CountRects() > 0) {
		// What is invalidated while drawing waits for the next update.
		fUpdating = fInvalid;
		fInvalid.MakeEmpty();
		fInUpdate = true;
		GeometryChanged();
		DrawTree(root);
		fFlush.Include(&fUpdating);
		fUpdating.MakeEmpty();
		fInUpdate = false;
		GeometryChanged();
	}
	FlushNow();
}

void WindowState::FlushNow()
{
	if (fFlush.CountRects() == 0)
		return;
	if (server)
		server->ContentChanged(serverId, fFlush);
	fFlush.MakeEmpty();
}

void WindowState::SetSize(float width, float height)
{
	float dx = width - frame.Width(), dy = height - frame.Height();
	if (dx == 0 && dy == 0)
		return;
	frame.right = frame.left + width;
	frame.bottom = frame.top + height;
	{
		std::lock_guard<std::mutex> lock(buffer->lock);
		buffer->pixels.Resize((int32)width + 1, (int32)height + 1,
			PixelBuffer::Pack(root->ViewColor()));
		painter.SetBuffer(&buffer->pixels);
		fPainterClipValid = false;
	}
	GeometryChanged();
	root->ResizeBy(dx, dy);
	// The buffer was cut or grown: everything is drawn again.
	Invalidate(BRegion(root->Bounds()));
}

// Input.

BPoint WindowState::MessageWhere(const BMessage* message)
{
	BPoint where;
	if (message->FindPoint("be:window_where", &where) != B_OK)
		message->FindPoint(field::kWhere, &where);
	return where;
}

BPoint WindowState::ForView(BMessage* message, const BView* view, BPoint windowWhere)
{
	// "where" is the view's, as views reading the current message expect; the window's
	// own point stays beside it.
	if (!message->HasPoint("be:window_where"))
		message->AddPoint("be:window_where", windowWhere);
	BPoint where = ToView(view, windowWhere);
	message->ReplacePoint(field::kWhere, where);
	return where;
}

BPoint WindowState::ToView(const BView* view, BPoint windowWhere)
{
	return windowWhere - view->OffsetInWindow();
}

void WindowState::CollectMasked(BView* view, uint32 mask, std::vector<BView*>* views) const
{
	if (((view->fEventMask | view->fMouseEventMask) & mask) != 0)
		views->push_back(view);
	for (BView* child = view->fFirstChild; child != nullptr; child = child->fNextSibling)
		CollectMasked(child, mask, views);
}

void WindowState::Recipients(BView* over, std::vector<BView*>* views) const
{
	if (over != nullptr)
		views->push_back(over);
	std::vector<BView*> masked;
	CollectMasked(root, B_POINTER_EVENTS, &masked);
	for (BView* view : masked) {
		if (std::find(views->begin(), views->end(), view) == views->end())
			views->push_back(view);
	}
}

void WindowState::MouseDown(BMessage* message)
{
	BPoint where = MessageWhere(message);
	BView* over = window->FindView(where);
	if (capture == nullptr)
		capture = over;
	std::vector<BView*> views;
	Recipients(over, &views);
	for (BView* view : views) {
		if (view->Window() == window)
			view->MouseDown(ForView(message, view, where));
	}
}

void WindowState::MouseUp(BMessage* message)
{
	BPoint where = MessageWhere(message);
	int32 buttons = 0;
	message->FindInt32(field::kButtons, &buttons);
	BView* target = capture != nullptr ? capture : window->FindView(where);
	std::vector<BView*> views;
	Recipients(target, &views);
	if (buttons == 0) {
		capture = nullptr;
		for (BView* view : views)
			view->fMouseEventMask = 0;
	}
	for (BView* view : views) {
		if (view->Window() == window)
			view->MouseUp(ForView(message, view, where));
	}
}

void WindowState::MouseMoved(BMessage* message)
{
	BPoint where = MessageWhere(message);
	BMessage drag;
	bool dragging = message->FindMessage(field::kDragMessage, &drag) == B_OK;
	BView* over = window->FindView(where);
	BView* previous = lastOver;
	lastOver = over;

	std::vector<BView*> views;
	if (capture != nullptr && !dragging) {
		views.push_back(capture);
		Recipients(nullptr, &views);
	} else {
		if (previous != nullptr && previous != over)
			views.push_back(previous);
		Recipients(over, &views);
	}
	for (BView* view : views) {
		if (view->Window() != window)
			continue;
		bool was = view == previous, now = view == over;
		uint32 transit = now ? (was ? B_INSIDE_VIEW : B_ENTERED_VIEW)
			: (was ? B_EXITED_VIEW : B_OUTSIDE_VIEW);
		view->MouseMoved(ForView(message, view, where), transit, dragging ? &drag : nullptr);
	}
}

bool WindowState::KeyDown(BMessage* message)
{
	const char* bytes = nullptr;
	if (message->FindString(field::kBytes, &bytes) != B_OK || bytes == nullptr || bytes[0] == '\0')
		return false;
	int32 modifiers = 0;
	message->FindInt32(field::kModifiers, &modifiers);
	int32 length = (int32)strlen(bytes);

	if (modifiers & B_COMMAND_KEY) {
		char key = (char)tolower((uint8)bytes[0]);
		uint32 wanted = (uint32)modifiers & (B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY);
		for (const Shortcut& shortcut : shortcuts) {
			if ((char)tolower((int)shortcut.key) == key && shortcut.modifiers == wanted) {
				BHandler* target = shortcut.target != nullptr ? shortcut.target : window;
				window->PostMessage(shortcut.message.get(), target);
				return true;
			}
		}
		if (key == 'w') {
			window->PostMessage(B_QUIT_REQUESTED);
			return true;
		}
		if (key == 'q') {
			if (be_app != nullptr)
				be_app->PostMessage(B_QUIT_REQUESTED);
			return true;
		}
	}
	if (bytes[0] == B_TAB && (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY)) == 0) {
		Navigate((modifiers & B_SHIFT_KEY) == 0);
		return true;
	}

	BView* target = focus;
	if (target == nullptr && bytes[0] == B_ENTER)
		target = defaultButton;
	std::vector<BView*> views;
	if (target != nullptr)
		views.push_back(target);
	std::vector<BView*> masked;
	CollectMasked(root, B_KEYBOARD_EVENTS, &masked);
	for (BView* view : masked) {
		if (std::find(views.begin(), views.end(), view) == views.end())
			views.push_back(view);
	}
	for (BView* view : views) {
		if (view->Window() == window)
			view->KeyDown(bytes, length);
	}
	return true;
}

void WindowState::KeyUp(BMessage* message)
{
	const char* bytes = nullptr;
	if (message->FindString(field::kBytes, &bytes) != B_OK || bytes == nullptr || bytes[0] == '\0')
		return;
	if (focus != nullptr)
		focus->KeyUp(bytes, (int32)strlen(bytes));
}

void WindowState::Navigate(bool forward)
{
	std::vector<BView*> views;
	CollectNavigable(root, &views);
	if (views.empty())
		return;
	auto it = std::find(views.begin(), views.end(), focus);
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
	BMessage drop;
	if (envelope->FindMessage(field::kDrop, &drop) != B_OK)
		return;
	BPoint point, offset;
	envelope->FindPoint(field::kDropPoint, &point);
	envelope->FindPoint(field::kDropOffset, &offset);
	BMessenger replyTo;
	envelope->FindMessenger(field::kReplyTo, &replyTo);
	BView* view = window->FindView(point - frame.LeftTop());
	drop.Delivery().dropped = true;
	drop.Delivery().drop_point = point;
	drop.Delivery().drop_offset = offset;
	// Delivered as a message of its own, so that CurrentMessage() is the drop.
	BHandler* target = view != nullptr ? (BHandler*)view : (BHandler*)window;
	BMessenger(target).SendMessage(&drop, replyTo);
}

void WindowState::Activated(bool isActive)
{
	active = isActive;
	std::function<void(BView*)> tell = [&](BView* view) {
		view->WindowActivated(isActive);
		for (BView* child = view->fFirstChild; child != nullptr; child = child->fNextSibling)
			tell(child);
	};
	for (BView* child = root->fFirstChild; child != nullptr; child = child->fNextSibling)
		tell(child);
}

void WindowState::ViewDetached(const BView* view)
{
	if (focus == view)
		focus = nullptr;
	if (lastOver == view)
		lastOver = nullptr;
	if (capture == view)
		capture = nullptr;
	if (defaultButton == view)
		defaultButton = nullptr;
	if (fClipView == view)
		fClipView = nullptr;
}

}  // namespace BPrivate
