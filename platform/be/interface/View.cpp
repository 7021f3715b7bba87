/*
 * Keeps the tree of rectangles inside a window: it links views to parents and siblings, works out
 * their coordinates, and turns changes and drawing calls into requests to the window's
 * WindowState. A view can live with or without a window; without one its fields can still be
 * changed, but drawing and invalidating do nothing. Attaching and detaching run through the whole
 * subtree. Changes of geometry set the fields first, then tell the state, then invalidate, and
 * call the frame hooks last. A view's place in the window is summed up over its ancestors on
 * demand, not kept in a field.
 */
#include <View.h>

#include <Bitmap.h>
#include <Message.h>
#include <Window.h>

#include "ServerEvents.h"
#include "WindowState.h"

#include <cstring>

using BPrivate::Painter;

// A view starts without parent or window, so nothing here needs a WindowState. It draws black on
// white in the plain font until told otherwise.
BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	: BHandler(name),
	  fFrame(frame),
	  fResizingMode(resizingMode),
	  fFlags(flags),
	  fHighColor(make_color(0, 0, 0)),
	  fLowColor(make_color(255, 255, 255)),
	  fViewColor(make_color(255, 255, 255)),
	  fFont(be_plain_font)
{}

BView::~BView()
{
	// Leaving the parent first detaches the whole subtree while its links are intact. The object
	// is only a BView by now, so overridden detach hooks of the view itself no longer run, while
	// those of its children still do.
	if (fParent != NULL)
		RemoveSelf();
	// The view owns its children. RemoveChild() moves fFirstChild on, which ends the loop, and
	// clears the child's fParent, so the child's destructor does not call back into this dying
	// parent.
	while (fFirstChild != NULL) {
		BView* child = fFirstChild;
		RemoveChild(child);
		delete child;
	}
}

// Hooks that a plain view leaves alone.
void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::DrawAfterChildren(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::KeyUp(const char*, int32) {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::WindowActivated(bool) {}

void BView::KeyDown(const char* bytes, int32 numBytes)
{
	// Enter that no view takes presses the default button.
	if (fWindow == NULL || numBytes < 1 || bytes[0] != B_ENTER)
		return;
	BView* button = State()->DefaultButton();
	// The test against this ends the recursion: a default button that passes Enter on to this base
	// method would otherwise call itself forever.
	if (button != NULL && button != this)
		button->KeyDown(bytes, numBytes);
}

void BView::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

// NULL while the view has no window. Callers must test the result or have checked fWindow before;
// DetachFrom() relies on being called for an attached view.
BPrivate::WindowState* BView::State() const
{
	return fWindow != NULL ? fWindow->fState.get() : NULL;
}

// The tree.

void BView::AddChild(BView* child, BView* before)
{
	// A child that still has a parent is refused without any sign to the caller; it must be
	// removed from there first.
	if (child == NULL || child->fParent != NULL || child == this)
		return;
	// A sibling from another parent is no usable position, so the child goes to the end of the
	// list instead.
	if (before != NULL && before->fParent != this)
		before = NULL;
	// Must be set before AttachTo(), which takes the next handler from fParent.
	child->fParent = this;
	if (before != NULL) {
		// Inserting B before C in the list A, C gives B the neighbours A and C, then points both
		// at B. If C was the first child, fFirstChild takes B instead.
		child->fNextSibling = before;
		child->fPreviousSibling = before->fPreviousSibling;
		if (before->fPreviousSibling != NULL)
			before->fPreviousSibling->fNextSibling = child;
		else
			fFirstChild = child;
		before->fPreviousSibling = child;
	} else {
		// No pointer to the last child is kept, so appending walks the list. Without children,
		// last stays NULL and the child becomes the first.
		BView* last = fFirstChild;
		while (last != NULL && last->fNextSibling != NULL)
			last = last->fNextSibling;
		child->fPreviousSibling = last;
		child->fNextSibling = NULL;
		if (last != NULL)
			last->fNextSibling = child;
		else
			fFirstChild = child;
	}
	if (fWindow != NULL) {
		// Two passes: AttachTo() hands the window down the subtree and calls AttachedToWindow()
		// parent first; only then does CallAllAttached() call AllAttached() children first, so
		// that hook can count on the views below being attached.
		child->AttachTo(fWindow);
		child->CallAllAttached();
		State()->GeometryChanged();
		InvalidateInParent(fFrame);
		child->Invalidate();
	}
}

// Takes out direct children only, and returns false for anything else. The child is not deleted:
// it is the caller's to keep, delete or add elsewhere.
bool BView::RemoveChild(BView* child)
{
	if (child == NULL || child->fParent != this)
		return false;
	if (fWindow != NULL) {
		// Has to happen while the child is still linked and attached, because invalidating and the
		// detach hooks go through its fParent and fWindow.
		child->InvalidateInParent(child->fFrame);
		child->CallAllDetached();
		child->DetachFrom();
		State()->GeometryChanged();
	}
	if (child->fPreviousSibling != NULL)
		child->fPreviousSibling->fNextSibling = child->fNextSibling;
	else
		fFirstChild = child->fNextSibling;
	if (child->fNextSibling != NULL)
		child->fNextSibling->fPreviousSibling = child->fPreviousSibling;
	// With fParent cleared the child can be added again, since AddChild() refuses a view that has
	// a parent.
	child->fParent = NULL;
	child->fNextSibling = NULL;
	child->fPreviousSibling = NULL;
	return true;
}

bool BView::RemoveSelf()
{
	return fParent != NULL && fParent->RemoveChild(this);
}

// The window is set before the hook, so AttachedToWindow() can already use Window() and the state.
// The next handler is the parent, or the window for the root, so unhandled messages climb the tree
// and end at the window.
void BView::AttachTo(BWindow* window)
{
	fWindow = window;
	window->AddHandler(this);
	SetNextHandler(fParent != NULL ? (BHandler*)fParent : (BHandler*)window);
	AttachedToWindow();
	for (BView* child = fFirstChild; child != NULL; child = child->fNextSibling)
		child->AttachTo(window);
}

void BView::CallAllAttached()
{
	for (BView* child = fFirstChild; child != NULL; child = child->fNextSibling)
		child->CallAllAttached();
	AllAttached();
}

// Runs before DetachFrom(), so in AllDetached() the views still have their window.
void BView::CallAllDetached()
{
	for (BView* child = fFirstChild; child != NULL; child = child->fNextSibling)
		child->CallAllDetached();
	AllDetached();
}

// The hook runs for the parent before its children, but the children are fully detached before the
// parent is. fWindow is cleared last because State() and RemoveHandler() are reached through it.
void BView::DetachFrom()
{
	DetachedFromWindow();
	for (BView* child = fFirstChild; child != NULL; child = child->fNextSibling)
		child->DetachFrom();
	State()->ViewDetached(this);
	fWindow->RemoveHandler(this);
	fWindow = NULL;
}

int32 BView::CountChildren() const
{
	int32 count = 0;
	for (BView* child = fFirstChild; child != NULL; child = child->fNextSibling)
		count++;
	return count;
}

BView* BView::ChildAt(int32 index) const
{
	BView* child = fFirstChild;
	// The test lowers index even when it fails, so index ends at -1 once the child is reached. For
	// index 2 it goes 2, 1, 0, -1 while child moves on twice. Past the end of the list child is
	// NULL.
	while (child != NULL && index-- > 0)
		child = child->fNextSibling;
	return index < 0 || child == NULL ? child : NULL;
}

BView* BView::NextSibling() const
{
	return fNextSibling;
}
BView* BView::PreviousSibling() const
{
	return fPreviousSibling;
}
BWindow* BView::Window() const
{
	return fWindow;
}

BView* BView::Parent() const
{
	// Views added to the window have the window's root view as parent, which nobody sees.
	if (fParent != NULL && fWindow != NULL && fParent == State()->Root())
		return NULL;
	return fParent;
}

// Searches depth first, the view itself before its children, so with repeated names the first in
// tree order wins.
BView* BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	if (Name() != NULL && strcmp(Name(), name) == 0)
		return const_cast<BView*>(this);
	for (BView* child = fFirstChild; child != NULL; child = child->fNextSibling) {
		if (BView* found = child->FindView(name))
			return found;
	}
	return NULL;
}

// Geometry.

BRect BView::Frame() const
{
	return fFrame;
}

// Same size as the frame, but placed at the scroll position: a frame of (10, 10, 109, 59) scrolled
// to (0, 20) gives bounds of (0, 20, 99, 69).
BRect BView::Bounds() const
{
	return BRect(fBoundsOrigin.x, fBoundsOrigin.y, fBoundsOrigin.x + fFrame.Width(),
		fBoundsOrigin.y + fFrame.Height());
}

// Each level adds its place in its parent and takes off its own scrolling. A view at (10, 20), in
// a parent at (100, 50) that is scrolled to (0, 5), gets (10, 20) + (100, 45) = (110, 65) from
// these two levels.
BPoint BView::OffsetInWindow() const
{
	BPoint offset;
	for (const BView* view = this; view != NULL; view = view->fParent)
		offset += view->fFrame.LeftTop() - view->fBoundsOrigin;
	return offset;
}

// Takes a rectangle in the parent's coordinates, as fFrame is. The root has no parent to pass it
// to, so there the rectangle is shifted to the bounds origin and invalidated in the root itself.
void BView::InvalidateInParent(BRect frame)
{
	if (fWindow == NULL)
		return;
	if (fParent != NULL)
		fParent->Invalidate(frame);
	else
		Invalidate(frame.OffsetToCopy(fBoundsOrigin));
}

void BView::MoveBy(float dx, float dy)
{
	MoveTo(fFrame.left + dx, fFrame.top + dy);
}

void BView::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}

// Moves the left-top corner within the parent; the size and the children's frames stay as they
// are. Moving to the present place causes neither a repaint nor a hook call.
void BView::MoveTo(float x, float y)
{
	if (x == fFrame.left && y == fFrame.top)
		return;
	BRect old = fFrame;
	fFrame.OffsetTo(x, y);
	if (fWindow != NULL) {
		// The state hears of the change first, because Invalidate() then asks it for the visible
		// region. The union of both frames covers the place left behind as well as the new one.
		State()->GeometryChanged();
		InvalidateInParent(old | fFrame);
		if (fFlags & B_FRAME_EVENTS)
			FrameMoved(fFrame.LeftTop());
	}
}

void BView::ResizeTo(float width, float height)
{
	ResizeBy(width - fFrame.Width(), height - fFrame.Height());
}

void BView::ResizeBy(float dx, float dy)
{
	if (dx == 0 && dy == 0)
		return;
	BRect old = fFrame;
	fFrame.right += dx;
	fFrame.bottom += dy;
	// Children follow by the same deltas, and theirs in turn through ResizeTo(). A child that
	// keeps its size ends the descent at the zero test above. This also works without a window, so
	// a tree can be resized before it is attached.
	for (BView* child = fFirstChild; child != NULL; child = child->fNextSibling)
		child->ParentResized(dx, dy);
	if (fWindow != NULL) {
		State()->GeometryChanged();
		InvalidateInParent(old | fFrame);
		if (fFlags & B_FRAME_EVENTS)
			FrameResized(fFrame.Width(), fFrame.Height());
	}
}

// The mode holds four bits for each edge: top, left, bottom, right from high to low. An edge tied
// to the parent's right or bottom moves by the whole delta, a centred one by half, others stay.
// With dx = 10, B_FOLLOW_LEFT_RIGHT moves only the right edge and widens the view by 10,
// B_FOLLOW_RIGHT shifts both edges by 10, and B_FOLLOW_H_CENTER shifts both by 5.
void BView::ParentResized(float dx, float dy)
{
	// Worked out in a copy, because MoveTo() and ResizeTo() compare with fFrame to decide whether
	// to repaint and call the hooks.
	BRect frame = fFrame;
	auto follow = [](uint32 rule, float delta, float* edge, uint32 far) {
		if (rule == far)
			*edge += delta;
		else if (rule == _VIEW_CENTER_)
			*edge += delta / 2;
	};
	follow((fResizingMode >> 8) & 0xf, dx, &frame.left, _VIEW_RIGHT_);
	follow(fResizingMode & 0xf, dx, &frame.right, _VIEW_RIGHT_);
	follow((fResizingMode >> 12) & 0xf, dy, &frame.top, _VIEW_BOTTOM_);
	follow((fResizingMode >> 4) & 0xf, dy, &frame.bottom, _VIEW_BOTTOM_);
	if (frame.LeftTop() != fFrame.LeftTop())
		MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}

void BView::ScrollBy(float dx, float dy)
{
	ScrollTo(BPoint(fBoundsOrigin.x + dx, fBoundsOrigin.y + dy));
}

// Changes only the origin. The children's frames keep their values, yet they move on screen, as
// OffsetInWindow() subtracts the origin. After scrolling to (0, 30) the point with y = 30 lies at
// the view's top edge.
void BView::ScrollTo(BPoint where)
{
	if (where == fBoundsOrigin)
		return;
	fBoundsOrigin = where;
	if (fWindow != NULL) {
		State()->GeometryChanged();
		Invalidate();
	}
}

// Goes by way of window coordinates. Without a window the result is relative to the top of the
// view's own tree.
void BView::ConvertToScreen(BPoint* point) const
{
	*point += OffsetInWindow();
	if (fWindow != NULL)
		*point += fWindow->Frame().LeftTop();
}

BPoint BView::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}

void BView::ConvertFromScreen(BPoint* point) const
{
	*point -= OffsetInWindow();
	if (fWindow != NULL)
		*point -= fWindow->Frame().LeftTop();
}

BPoint BView::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}

void BView::ConvertToScreen(BRect* rect) const
{
	// Converting only shifts, so the converted origin is the offset for the whole rectangle.
	BPoint offset = ConvertToScreen(B_ORIGIN);
	rect->OffsetBy(offset);
}

BRect BView::ConvertToScreen(BRect rect) const
{
	ConvertToScreen(&rect);
	return rect;
}

void BView::ConvertFromScreen(BRect* rect) const
{
	// Here the converted origin is the negative offset: if the view's origin lies at (110, 65) on
	// the screen, this is (-110, -65).
	BPoint offset = ConvertFromScreen(B_ORIGIN);
	rect->OffsetBy(offset);
}

BRect BView::ConvertFromScreen(BRect rect) const
{
	ConvertFromScreen(&rect);
	return rect;
}

// A single level of OffsetInWindow(). In a view at (10, 20) scrolled to (0, 5), the point (3, 8)
// becomes (13, 23) in the parent.
void BView::ConvertToParent(BPoint* point) const
{
	*point += fFrame.LeftTop() - fBoundsOrigin;
}

BPoint BView::ConvertToParent(BPoint point) const
{
	ConvertToParent(&point);
	return point;
}

void BView::ConvertFromParent(BPoint* point) const
{
	*point -= fFrame.LeftTop() - fBoundsOrigin;
}

BPoint BView::ConvertFromParent(BPoint point) const
{
	ConvertFromParent(&point);
	return point;
}

void BView::ConvertToParent(BRect* rect) const
{
	rect->OffsetBy(fFrame.LeftTop() - fBoundsOrigin);
}

BRect BView::ConvertToParent(BRect rect) const
{
	ConvertToParent(&rect);
	return rect;
}

void BView::ConvertFromParent(BRect* rect) const
{
	rect->OffsetBy(fBoundsOrigin - fFrame.LeftTop());
}

BRect BView::ConvertFromParent(BRect rect) const
{
	ConvertFromParent(&rect);
	return rect;
}

uint32 BView::Flags() const
{
	return fFlags;
}
void BView::SetFlags(uint32 flags)
{
	fFlags = flags;
}
uint32 BView::ResizingMode() const
{
	return fResizingMode;
}
void BView::SetResizingMode(uint32 mode)
{
	fResizingMode = mode;
}

bool BView::IsHidden() const
{
	return IsHidden(NULL);
}

// Looks at the view and its ancestors up to, but not including, lookingFrom; a view seen from
// itself is thus not hidden. The window's own hiding counts only when lookingFrom is NULL.
bool BView::IsHidden(const BView* lookingFrom) const
{
	for (const BView* view = this; view != NULL && view != lookingFrom; view = view->fParent) {
		if (view->fHideLevel > 0)
			return true;
	}
	return lookingFrom == NULL && fWindow != NULL && fWindow->IsHidden();
}

// Undoes one Hide(). Calls nest, so after two calls of Hide() the first Show() only lowers the
// count from 2 to 1, and the second brings the view back. Extra calls have no effect and do not
// build up credit.
void BView::Show()
{
	if (fHideLevel == 0)
		return;
	if (--fHideLevel == 0 && fWindow != NULL) {
		State()->GeometryChanged();
		InvalidateInParent(fFrame);
	}
}

void BView::Hide()
{
	if (fHideLevel++ == 0 && fWindow != NULL) {
		State()->GeometryChanged();
		InvalidateInParent(fFrame);
	}
}

// A plain view prefers the size it has, so ResizeToPreferred() changes nothing unless this is
// overridden. Both pointers must be valid.
void BView::GetPreferredSize(float* width, float* height)
{
	*width = fFrame.Width();
	*height = fFrame.Height();
}

void BView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

// Colours and drawing state.

void BView::SetHighColor(rgb_color color)
{
	fHighColor = color;
}
void BView::SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a)
{
	fHighColor = make_color(r, g, b, a);
}
rgb_color BView::HighColor() const
{
	return fHighColor;
}
void BView::SetLowColor(rgb_color color)
{
	fLowColor = color;
}
void BView::SetLowColor(uint8 r, uint8 g, uint8 b, uint8 a)
{
	fLowColor = make_color(r, g, b, a);
}
rgb_color BView::LowColor() const
{
	return fLowColor;
}

// Unlike the high and low colours, a new view colour repaints the whole view; setting the same
// colour again is kept free of that cost.
void BView::SetViewColor(rgb_color color)
{
	if (color == fViewColor)
		return;
	fViewColor = color;
	if (fWindow != NULL)
		Invalidate();
}

void BView::SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a)
{
	SetViewColor(make_color(r, g, b, a));
}

rgb_color BView::ViewColor() const
{
	return fViewColor;
}
void BView::SetDrawingMode(drawing_mode mode)
{
	fDrawingMode = mode;
}
drawing_mode BView::DrawingMode() const
{
	return fDrawingMode;
}
void BView::SetPenSize(float size)
{
	fPenSize = size;
}
float BView::PenSize() const
{
	return fPenSize;
}
void BView::MovePenTo(BPoint where)
{
	fPenLocation = where;
}
void BView::MovePenTo(float x, float y)
{
	fPenLocation = BPoint(x, y);
}
void BView::MovePenBy(float dx, float dy)
{
	fPenLocation += BPoint(dx, dy);
}
BPoint BView::PenLocation() const
{
	return fPenLocation;
}

// B_FONT_ALL copies the font whole. A smaller mask picks out family with style, size, or spacing:
// with B_FONT_SIZE alone the view keeps its family and takes only the new size.
void BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == NULL)
		return;
	if ((mask & B_FONT_ALL) == B_FONT_ALL) {
		fFont = *font;
		return;
	}
	if (mask & B_FONT_FAMILY_AND_STYLE) {
		font_family family;
		font_style style;
		font->GetFamilyAndStyle(&family, &style);
		fFont.SetFamilyAndStyle(family, style);
	}
	if (mask & B_FONT_SIZE)
		fFont.SetSize(font->Size());
	if (mask & B_FONT_SPACING)
		fFont.SetSpacing(font->Spacing());
}

void BView::GetFont(BFont* font) const
{
	*font = fFont;
}
void BView::SetFontSize(float size)
{
	fFont.SetSize(size);
}
float BView::StringWidth(const char* string) const
{
	return fFont.StringWidth(string);
}

float BView::StringWidth(const char* string, int32 length) const
{
	return fFont.StringWidth(string, length);
}

void BView::GetFontHeight(font_height* height) const
{
	fFont.GetHeight(height);
}

// Drawing.

void BView::Paint(const std::function<void(Painter&)>& draw)
{
	// Without a window the drawing is dropped. The lambdas passed in capture their caller's
	// arguments by reference, so draw must not be kept beyond this call.
	if (BPrivate::WindowState* state = State())
		state->Paint(this, draw);
}

void BView::StrokeLine(BPoint end, pattern p)
{
	StrokeLine(fPenLocation, end, p);
}

void BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
	Paint([&](Painter& painter) { painter.StrokeLine(start, end, p); });
	// The pen moves even when nothing could be drawn, so that a chain of StrokeLine(end) calls
	// continues from the right point.
	fPenLocation = end;
}

void BView::StrokeRect(BRect rect, pattern p)
{
	Paint([&](Painter& painter) { painter.StrokeRect(rect, p); });
}

void BView::FillRect(BRect rect, pattern p)
{
	Paint([&](Painter& painter) { painter.FillRect(rect, p); });
}

void BView::FillRegion(BRegion* region, pattern p)
{
	if (region != NULL)
		Paint([&](Painter& painter) { painter.FillRegion(*region, p); });
}

void BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	Paint([&](Painter& painter) { painter.StrokeRoundRect(rect, xRadius, yRadius, p); });
}

void BView::FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	Paint([&](Painter& painter) { painter.FillRoundRect(rect, xRadius, yRadius, p); });
}

void BView::StrokeEllipse(BRect rect, pattern p)
{
	Paint([&](Painter& painter) { painter.StrokeEllipse(rect, p); });
}

void BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	// Centre (50, 40) with radii 10 and 5 gives the rectangle (40, 35, 60, 45).
	StrokeEllipse(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
					  center.y + yRadius),
		p);
}

void BView::FillEllipse(BRect rect, pattern p)
{
	Paint([&](Painter& painter) { painter.FillEllipse(rect, p); });
}

void BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	FillEllipse(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
					center.y + yRadius),
		p);
}

void BView::StrokePolygon(const BPoint* points, int32 count, bool closed, pattern p)
{
	Paint([&](Painter& painter) { painter.StrokePolygon(points, count, closed, p); });
}

void BView::FillPolygon(const BPoint* points, int32 count, pattern p)
{
	Paint([&](Painter& painter) { painter.FillPolygon(points, count, p); });
}

void BView::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, pattern p)
{
	Paint([&](Painter& painter) { painter.StrokeTriangle(p1, p2, p3, p); });
}

void BView::FillTriangle(BPoint p1, BPoint p2, BPoint p3, pattern p)
{
	Paint([&](Painter& painter) { painter.FillTriangle(p1, p2, p3, p); });
}

void BView::DrawString(const char* string)
{
	DrawString(string, fPenLocation);
}

void BView::DrawString(const char* string, BPoint where)
{
	if (string != NULL)
		DrawString(string, (int32)strlen(string), where);
}

void BView::DrawString(const char* string, int32 length)
{
	DrawString(string, length, fPenLocation);
}

void BView::DrawString(const char* string, int32 length, BPoint where)
{
	if (string == NULL)
		return;
	// length is an upper limit: a negative one counts as 0, and an earlier terminating zero ends
	// the string, so "Hello" with length 10 draws 5 bytes.
	length = (int32)strnlen(string, length < 0 ? 0 : length);
	float advance = fFont.StringWidth(string, length);
	Paint([&](Painter& painter) { painter.DrawString(string, length, where, fFont); });
	// The baseline stays and the pen moves right by the measured width, so the next DrawString()
	// continues the line, with or without a window.
	fPenLocation = BPoint(where.x + advance, where.y);
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
	DrawBitmap(bitmap, fPenLocation);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap != NULL)
		Paint([&](Painter& painter) { painter.DrawBitmap(bitmap, where); });
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
	if (bitmap != NULL)
		DrawBitmap(bitmap, bitmap->Bounds(), destination);
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination)
{
	if (bitmap != NULL)
		Paint([&](Painter& painter) { painter.DrawBitmap(bitmap, source, destination); });
}

void BView::InvertRect(BRect rect)
{
	Paint([&](Painter& painter) {
		// Set on the painter only, so the view's own fDrawingMode keeps its value.
		painter.SetDrawingMode(B_OP_INVERT);
		painter.FillRect(rect);
	});
}

// Updates.

void BView::Invalidate()
{
	Invalidate(Bounds());
}

void BView::Invalidate(BRect rect)
{
	BPrivate::WindowState* state = State();
	if (state == NULL || !rect.IsValid())
		return;
	// The rectangle is moved to window coordinates and cut down to what is visible of the view, so
	// parts outside it do not get marked for repainting.
	BRegion region = state->VisibleRegion(this, true);
	BRegion area(rect.OffsetByCopy(OffsetInWindow().x, OffsetInWindow().y));
	region.IntersectWith(&area);
	state->Invalidate(region);
}

void BView::Flush() const
{
	if (BPrivate::WindowState* state = State())
		state->FlushNow();
}

void BView::Sync() const
{
	Flush();
}

// Input.

void BView::GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue)
{
	BPrivate::WindowState* state = State();
	BMessage* current = fWindow != NULL ? fWindow->CurrentMessage() : NULL;
	if (checkMessageQueue && current != NULL
		&& (current->what == B_MOUSE_DOWN || current->what == B_MOUSE_UP
			|| current->what == B_MOUSE_MOVED)) {
		// The message's position is in window coordinates, so only the view's offset in the window
		// is taken off, not the window's place on the screen.
		BPrivate::MouseEvent event;
		BPrivate::MouseEvent::Decode(*current, &event);
		if (location != NULL)
			*location = event.where - OffsetInWindow();
		if (buttons != NULL)
			*buttons = event.buttons;
		return;
	}
	BPoint where;
	uint32 held = 0;
	if (state != NULL)
		state->GetPointer(&where, &held);
	// The state reports the pointer in screen coordinates, hence the other conversion here. Either
	// output pointer may be NULL.
	if (location != NULL)
		*location = ConvertFromScreen(where);
	if (buttons != NULL)
		*buttons = held;
}

void BView::DragMessage(BMessage* message, BRect dragRect, BHandler* replyTo)
{
	BPrivate::WindowState* state = State();
	if (message == NULL || state == NULL)
		return;
	// Replies to the dragged message come to this view unless another handler is named.
	BMessenger reply(replyTo != NULL ? replyTo : this);
	state->StartDrag(*message, ConvertToScreen(dragRect), reply);
}

void BView::MakeFocus(bool focus)
{
	BPrivate::WindowState* state = State();
	if (state == NULL)
		return;
	if (focus) {
		BView* old = state->Focus();
		if (old == this)
			return;
		// The old focus hears of it first, while it still is the focus.
		if (old != NULL)
			old->MakeFocus(false);
		state->SetFocus(this);
	} else if (state->Focus() == this) {
		// Reached also through the old focus's MakeFocus(false) above, so the focus is briefly
		// NULL before the new view gets it. Giving up a focus the view does not have changes
		// nothing.
		state->SetFocus(NULL);
	}
}

bool BView::IsFocus() const
{
	BPrivate::WindowState* state = State();
	return state != NULL && state->Focus() == this;
}

// Only stores the values, so it can be called before the view has a window. SetMouseEventMask()
// cannot, and returns B_NO_INIT then.
status_t BView::SetEventMask(uint32 mask, uint32 options)
{
	fEventMask = mask;
	fEventOptions = options;
	return B_OK;
}

uint32 BView::EventMask()
{
	return fEventMask;
}

status_t BView::SetMouseEventMask(uint32 mask, uint32 options)
{
	BPrivate::WindowState* state = State();
	if (state == NULL)
		return B_NO_INIT;
	fMouseEventMask = mask;
	fMouseEventOptions = options;
	return B_OK;
}
