/*
 * Carries out what layout views share: moving the BView side, and passing a font or colour down
 * the tree. MView does not derive from BView, so each of these reaches the view by a dynamic_cast
 * across to the object's other base, and does nothing if there is none.
 */
#include "MView.h"

#include <View.h>

namespace {

// The layout views among view's children, in order.
template <typename Function>
void for_each_layout_child(BView* view, Function function)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		if (MView* child = dynamic_cast<MView*>(view->ChildAt(i)))
			function(child);
	}
}

}  // namespace

MView::MView() = default;

MView::~MView() = default;

void MView::reloadfont(BFont* font[])
{
	BView* view = dynamic_cast<BView*>(this);
	if (view == NULL || font == NULL || font[0] == NULL)
		return;
	view->SetFont(font[0]);
	view->Invalidate();
	for_each_layout_child(view, [font](MView* child) { child->reloadfont(font); });
}

void MView::setcolor(rgb_color color, bool first)
{
	BView* view = dynamic_cast<BView*>(this);
	if (view == NULL)
		return;
	view->SetViewColor(color);
	view->SetLowColor(color);
	view->Invalidate();
	if (first)
		return;
	// Passing false sends the colour on through the whole tree, though not past a child that is no
	// MView.
	for_each_layout_child(view, [color](MView* child) { child->setcolor(color, false); });
}

void MView::reserved1() {}
void MView::reserved2() {}
void MView::reserved3() {}
void MView::reserved4() {}

void MView::PlaceView(BRect rect)
{
	BView* view = dynamic_cast<BView*>(this);
	if (view == NULL)
		return;
	view->MoveTo(rect.LeftTop());
	view->ResizeTo(rect.Width(), rect.Height());
}
