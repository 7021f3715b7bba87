/*
 * Shows items as rows stacked down from y = 0 and handles their selection, which is stored in the
 * items themselves. Clicks and keys work out a full set of flags and pass it to ApplySelection,
 * which changes and redraws the rows that differ and then reports once. fAnchor is the fixed end
 * of a Shift range and fLast the row last acted on; both are indices, -1 for none, and are
 * adjusted when rows come and go. fTotalHeight holds the sum of the row heights for the scroll
 * bar.
 */
#include <ListView.h>

#include <Message.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <Window.h>

#include "ControlSupport.h"

#include <algorithm>

BListView::BListView(BRect frame, const char* name, list_view_type type, uint32 resizingMode,
	uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  fType(type)
{
	// Unselected rows are filled with the low colour, so it matches the view colour behind the
	// empty area below them.
	rgb_color document = ui_color(B_DOCUMENT_BACKGROUND_COLOR);
	SetViewColor(document);
	SetLowColor(document);
}

BListView::~BListView() {}

void BListView::AttachedToWindow()
{
	if (!Messenger().IsValid())
		SetTarget(Window());
	// Items added earlier were measured with the font and width of that moment; they are measured
	// again before the scroll bar takes its range from them.
	UpdateItems();
	UpdateScrollBar();
}

void BListView::Draw(BRect updateRect)
{
	float top = 0;
	for (BListItem* item : fItems) {
		// The bottom edge is inclusive, hence the -1: a row of height 16 at the top covers 0 to 15
		// and the next starts at 16.
		BRect frame(Bounds().left, top, Bounds().right, top + item->Height() - 1);
		top += item->Height();
		if (frame.top > updateRect.bottom)
			break;
		if (frame.Intersects(updateRect))
			item->DrawItem(this, frame, true);
	}
}

void BListView::MouseDown(BPoint where)
{
	if ((Flags() & B_NAVIGABLE) != 0 && !IsFocus())
		MakeFocus(true);
	int32 index = IndexOf(where);
	uint32 mods = BPrivate::current_modifiers(this);
	bool toggle = (mods & (B_CONTROL_KEY | B_COMMAND_KEY)) != 0;
	bool range = (mods & B_SHIFT_KEY) != 0;
	if (index < 0) {
		// A plain click beside the rows clears the selection; with a modifier held it is ignored,
		// so a missed click does not lose a selection being built.
		if (!toggle && !range)
			DeselectAll();
		return;
	}
	// The second click must hit the same row as the first. Two quick clicks on different rows are
	// two selections, not an invocation.
	if (BPrivate::current_clicks(this) >= 2 && index == fLast && !toggle && !range) {
		if (IsItemSelected(index))
			Invoke();
		return;
	}
	if (fType == B_MULTIPLE_SELECTION_LIST && range) {
		SelectRangeTo(index);
	} else if (fType == B_MULTIPLE_SELECTION_LIST && toggle) {
		// The clicked row becomes the anchor even when this click deselects it.
		std::vector<bool> flags = SelectionFlags();
		flags[index] = !flags[index];
		ApplySelection(flags);
		fAnchor = index;
	} else {
		// A single-selection list also comes here with Shift or a toggle key held.
		Select(index);
	}
	fLast = index;
}

void BListView::KeyDown(const char* bytes, int32 numBytes)
{
	int32 count = CountItems();
	// An empty list passes its keys on, so the index arithmetic below can count on at least one
	// row.
	if (numBytes != 1 || count == 0) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	bool extend = (BPrivate::current_modifiers(this) & B_SHIFT_KEY) != 0;
	switch (bytes[0]) {
		case B_UP_ARROW:
			// Without a last row, Up starts at the bottom and Down at the top. Otherwise they stop
			// at the ends: Up on row 0 stays at 0.
			SelectFromKeyboard(fLast < 0 ? count - 1 : std::max(fLast - 1, (int32)0), extend);
			break;
		case B_DOWN_ARROW:
			SelectFromKeyboard(fLast < 0 ? 0 : std::min(fLast + 1, count - 1), extend);
			break;
		case B_HOME: SelectFromKeyboard(0, extend); break;
		case B_END: SelectFromKeyboard(count - 1, extend); break;
		case B_ENTER:
			if (CurrentSelection(0) >= 0)
				Invoke();
			else
				BView::KeyDown(bytes, numBytes);
			break;
		default: BView::KeyDown(bytes, numBytes); break;
	}
}

void BListView::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
	if (BScrollView* scrollView = dynamic_cast<BScrollView*>(Parent()))
		scrollView->SetBorderHighlighted(focus);
}

void BListView::FrameResized(float, float)
{
	// Rows take their width from the view, so a resize has to measure them again.
	UpdateItems();
	UpdateScrollBar();
}

void BListView::SetFont(const BFont* font, uint32 mask)
{
	BView::SetFont(font, mask);
	UpdateItems();
	UpdateScrollBar();
	Invalidate();
}

bool BListView::AddItem(BListItem* item)
{
	return AddItem(item, CountItems());
}

bool BListView::AddItem(BListItem* item, int32 atIndex)
{
	return item != NULL && InsertItems(&item, 1, atIndex);
}

bool BListView::AddList(BList* newItems)
{
	return AddList(newItems, CountItems());
}

bool BListView::AddList(BList* newItems, int32 atIndex)
{
	if (newItems == NULL)
		return false;
	// The items are collected first, so a NULL entry refuses the whole list before anything has
	// been inserted.
	std::vector<BListItem*> items;
	items.reserve((size_t)newItems->CountItems());
	for (int32 i = 0; i < newItems->CountItems(); i++) {
		BListItem* item = static_cast<BListItem*>(newItems->ItemAt(i));
		if (item == NULL)
			return false;
		items.push_back(item);
	}
	return InsertItems(items.data(), (int32)items.size(), atIndex);
}

bool BListView::InsertItems(BListItem* const* items, int32 count, int32 atIndex)
{
	if (atIndex < 0 || atIndex > CountItems())
		return false;
	BFont font;
	GetFont(&font);
	// Taken before the loop raises fTotalHeight, because ItemTop returns that total when atIndex
	// is the end of the list.
	float top = ItemTop(atIndex);
	bool selected = false;
	for (int32 i = 0; i < count; i++) {
		items[i]->Update(this, &font);
		fTotalHeight += items[i]->Height();
		selected |= items[i]->IsSelected();
	}
	fItems.insert(fItems.begin() + atIndex, items, items + count);
	// Marks at or after the insertion follow their rows: inserting 2 rows at 3 moves an anchor of
	// 3 to 5. An unset mark, -1, is below any valid atIndex and stays.
	if (fAnchor >= atIndex)
		fAnchor += count;
	if (fLast >= atIndex)
		fLast += count;
	UpdateScrollBar();
	// Only what is in view moves; items added below it, as a long listing's are, change
	// nothing there.
	BRect bounds = Bounds();
	if (top <= bounds.bottom)
		Invalidate(BRect(bounds.left, top, bounds.right, bounds.bottom));
	// Items may arrive already selected, which changes the selection without passing through
	// ApplySelection.
	if (selected) {
		SelectionChanged();
		if (fSelectionMessage != NULL)
			Invoke(fSelectionMessage.get());
	}
	return true;
}

bool BListView::RemoveItem(BListItem* item)
{
	int32 index = IndexOf(item);
	return index >= 0 && RemoveItem(index) != NULL;
}

BListItem* BListView::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return NULL;
	// Worked out while the row is still in the list. It reaches down to the old end of the rows,
	// so the strip that the last row leaves empty is redrawn too.
	BRect changed(Bounds().left, ItemTop(index), Bounds().right,
		std::max(ItemTop(CountItems()), Bounds().bottom));
	BListItem* item = fItems[index];
	fItems.erase(fItems.begin() + index);
	// This relies on the height still being the one that was added; an item whose height changes
	// while in the list leaves the total off until UpdateItems sums it again.
	fTotalHeight -= item->Height();
	bool wasSelected = item->IsSelected();
	// The item is handed back unselected, so the old state does not follow it into another list.
	item->Deselect();
	// Removing row 2 clears a mark on 2 and moves a mark on 5 to 4.
	for (int32* mark : {&fAnchor, &fLast}) {
		if (*mark == index)
			*mark = -1;
		else if (*mark > index)
			(*mark)--;
	}
	UpdateScrollBar();
	Invalidate(changed);
	if (wasSelected) {
		SelectionChanged();
		if (fSelectionMessage != NULL)
			Invoke(fSelectionMessage.get());
	}
	return item;
}

void BListView::MakeEmpty()
{
	bool hadSelection = CurrentSelection(0) >= 0;
	for (BListItem* item : fItems)
		item->Deselect();
	// The items are dropped, not deleted; the caller needs its own pointers to free them.
	fItems.clear();
	fTotalHeight = 0;
	fAnchor = fLast = -1;
	UpdateScrollBar();
	Invalidate();
	if (hadSelection) {
		SelectionChanged();
		if (fSelectionMessage != NULL)
			Invoke(fSelectionMessage.get());
	}
}

int32 BListView::CountItems() const
{
	return (int32)fItems.size();
}

bool BListView::IsEmpty() const
{
	return fItems.empty();
}

BListItem* BListView::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	return fItems[index];
}

BListItem* BListView::FirstItem() const
{
	return ItemAt(0);
}

BListItem* BListView::LastItem() const
{
	return ItemAt(CountItems() - 1);
}

bool BListView::HasItem(const BListItem* item) const
{
	return IndexOf(item) >= 0;
}

int32 BListView::IndexOf(const BListItem* item) const
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found == fItems.end() ? -1 : (int32)(found - fItems.begin());
}

int32 BListView::IndexOf(BPoint point) const
{
	// Rows are found by y alone, x being ignored. With rows of height 16, y = 15.5 is in row 0 and
	// y = 16 in row 1.
	if (point.y < 0)
		return -1;
	float top = 0;
	for (int32 i = 0; i < CountItems(); i++) {
		top += fItems[i]->Height();
		if (point.y < top)
			return i;
	}
	return -1;
}

float BListView::ItemTop(int32 index) const
{
	// The kept total spares a walk over all rows, which matters when a long list is built by
	// appending.
	if (index >= CountItems())
		return fTotalHeight;
	float top = 0;
	for (int32 i = 0; i < index && i < CountItems(); i++)
		top += fItems[i]->Height();
	return top;
}

BRect BListView::ItemFrame(int32 index)
{
	BListItem* item = ItemAt(index);
	// InvalidateItem and ScrollToItem test IsValid on the result to catch an index without a row.
	if (item == NULL)
		return BRect();
	float top = ItemTop(index);
	return BRect(Bounds().left, top, Bounds().right, top + item->Height() - 1);
}

void BListView::InvalidateItem(int32 index)
{
	BRect frame = ItemFrame(index);
	if (frame.IsValid())
		Invalidate(frame);
}

void BListView::SortItems(int (*compare)(const void*, const void*))
{
	// compare receives pointers to item pointers, as with qsort on an array of them, and equal
	// items keep their order.
	std::stable_sort(fItems.begin(), fItems.end(),
		[compare](BListItem* a, BListItem* b) { return compare(&a, &b) < 0; });
	// The selection moves with the items but the marks are plain indices, so both restart at the
	// first selected row, or at -1.
	fAnchor = fLast = CurrentSelection(0);
	Invalidate();
}

void BListView::SetListType(list_view_type type)
{
	if (type == fType)
		return;
	fType = type;
	int32 first = CurrentSelection(0);
	// Of several selected rows the first stays selected, as a single-selection list holds one at
	// most.
	if (type == B_SINGLE_SELECTION_LIST && first >= 0)
		Select(first);
}

list_view_type BListView::ListType() const
{
	return fType;
}

void BListView::Select(int32 index, bool extend)
{
	if (index < 0 || index >= CountItems())
		return;
	Select(index, index, extend);
}

void BListView::Select(int32 from, int32 to, bool extend)
{
	// The range is cut to the rows that exist: -3 to 100 in a list of 5 becomes 0 to 4. An empty
	// list ends with to at -1 and returns below.
	from = std::max(from, (int32)0);
	to = std::min(to, CountItems() - 1);
	if (from > to)
		return;
	if (fType == B_SINGLE_SELECTION_LIST) {
		// A single-selection list takes the last row of the range and drops the earlier selection.
		from = to;
		extend = false;
	}
	std::vector<bool> flags = extend ? SelectionFlags() : std::vector<bool>(fItems.size(), false);
	for (int32 i = from; i <= to; i++)
		flags[i] = true;
	ApplySelection(flags);
	fAnchor = fLast = from;
}

void BListView::Deselect(int32 index)
{
	if (index < 0 || index >= CountItems())
		return;
	std::vector<bool> flags = SelectionFlags();
	flags[index] = false;
	ApplySelection(flags);
}

void BListView::DeselectAll()
{
	ApplySelection(std::vector<bool>(fItems.size(), false));
}

void BListView::DeselectExcept(int32 from, int32 to)
{
	std::vector<bool> flags = SelectionFlags();
	for (int32 i = 0; i < CountItems(); i++) {
		if (i < from || i > to)
			flags[i] = false;
	}
	ApplySelection(flags);
}

bool BListView::IsItemSelected(int32 index) const
{
	BListItem* item = ItemAt(index);
	return item != NULL && item->IsSelected();
}

int32 BListView::CurrentSelection(int32 i) const
{
	if (i < 0)
		return -1;
	for (int32 index = 0; index < CountItems(); index++) {
		// The short circuit counts i down on selected rows alone: with rows 2 and 5 selected, i =
		// 1 passes 2 and returns 5.
		if (fItems[index]->IsSelected() && i-- == 0)
			return index;
	}
	return -1;
}

void BListView::SelectionChanged() {}

void BListView::ScrollToSelection()
{
	int32 first = CurrentSelection(0);
	if (first >= 0)
		ScrollToItem(first);
}

void BListView::SetSelectionMessage(BMessage* message)
{
	// The list takes over the message and releases the one it held.
	fSelectionMessage.reset(message);
}

BMessage* BListView::SelectionMessage() const
{
	return fSelectionMessage.get();
}

uint32 BListView::SelectionCommand() const
{
	return fSelectionMessage != NULL ? fSelectionMessage->what : 0;
}

void BListView::SetInvocationMessage(BMessage* message)
{
	SetMessage(message);
}

BMessage* BListView::InvocationMessage() const
{
	return Message();
}

uint32 BListView::InvocationCommand() const
{
	return Command();
}

status_t BListView::Invoke(BMessage* message)
{
	BMessage* model = message != NULL ? message : Message();
	if (model == NULL)
		return B_BAD_VALUE;
	BMessage copy(*model);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	// Selected rows go in as repeated "index" entries in ascending order: rows 1 and 4 give two of
	// them. Selection messages take this path too.
	for (int32 i = 0; i < CountItems(); i++) {
		if (fItems[i]->IsSelected())
			copy.AddInt32("index", i);
	}
	return BInvoker::Invoke(&copy);
}

void BListView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = Bounds().Width();
	if (height != NULL)
		*height = std::max(ItemTop(CountItems()) - 1, 0.0f);
}

// Expects one flag for each item, in row order.
void BListView::ApplySelection(const std::vector<bool>& selected)
{
	bool changed = false;
	for (int32 i = 0; i < CountItems(); i++) {
		BListItem* item = fItems[i];
		if (item->IsSelected() == selected[i])
			continue;
		if (selected[i])
			item->Select();
		else
			item->Deselect();
		InvalidateItem(i);
		changed = true;
	}
	// Selecting what is already selected sends nothing.
	if (!changed)
		return;
	// By now the new state is complete, so the hook and the receiver of the message see the whole
	// selection.
	SelectionChanged();
	if (fSelectionMessage != NULL)
		Invoke(fSelectionMessage.get());
}

std::vector<bool> BListView::SelectionFlags() const
{
	std::vector<bool> flags(fItems.size());
	for (size_t i = 0; i < fItems.size(); i++)
		flags[i] = fItems[i]->IsSelected();
	return flags;
}

// Selects from the anchor (or index, without one) to index, and nothing else.
void BListView::SelectRangeTo(int32 index)
{
	int32 anchor = fAnchor >= 0 ? fAnchor : index;
	std::vector<bool> flags(fItems.size(), false);
	for (int32 i = std::min(anchor, index); i <= std::max(anchor, index); i++)
		flags[i] = true;
	ApplySelection(flags);
	// The anchor stays while the other end moves: from anchor 3, Shift-clicking 6 selects 3 to 6,
	// and then Shift-clicking 1 selects 1 to 3.
	fAnchor = anchor;
}

void BListView::SelectFromKeyboard(int32 index, bool extend)
{
	if (extend && fType == B_MULTIPLE_SELECTION_LIST) {
		SelectRangeTo(index);
	} else {
		Select(index);
	}
	// SelectRangeTo leaves fLast alone, and without this line a repeated Shift-arrow would not get
	// past the first step.
	fLast = index;
	ScrollToItem(index);
}

void BListView::ScrollToItem(int32 index)
{
	BRect frame = ItemFrame(index);
	BRect bounds = Bounds();
	if (!frame.IsValid())
		return;
	// Scrolls no further than needed, to the nearer edge. For a row at 160 to 175 below a view
	// whose Height() is 99, the offset is 76 and the view shows 76 to 175.
	if (frame.top < bounds.top)
		ScrollToOffset(frame.top);
	else if (frame.bottom > bounds.bottom)
		ScrollToOffset(frame.bottom - bounds.Height());
}

void BListView::ScrollToOffset(float y)
{
	// Going through the bar keeps its thumb in step with the view. Without a bar the offset is
	// limited at the top alone.
	if (BScrollBar* bar = BPrivate::find_scroll_bar(this, B_VERTICAL))
		bar->SetValue(y);
	else
		ScrollTo(Bounds().left, std::max(y, 0.0f));
}

void BListView::UpdateItems()
{
	BFont font;
	GetFont(&font);
	fTotalHeight = 0;
	for (BListItem* item : fItems) {
		item->Update(this, &font);
		fTotalHeight += item->Height();
	}
}

void BListView::UpdateScrollBar()
{
	BScrollBar* bar = BPrivate::find_scroll_bar(this, B_VERTICAL);
	if (bar == NULL)
		return;
	float total = ItemTop(CountItems());
	// Bounds of 0 to 99 show 100 pixels, hence the 1. With 240 pixels of rows the range is 0 to
	// 140 and the proportion about 0.42.
	float visible = Bounds().Height() + 1;
	bar->SetRange(0, std::max(total - visible, 0.0f));
	bar->SetProportion(total > 0 ? std::min(visible / total, 1.0f) : 1.0f);
	float step = IsEmpty() ? 20 : fItems[0]->Height();
	// A page is one row short of the view, so a row stays in sight for orientation, but it is at
	// least one row in a very low view.
	bar->SetSteps(step, std::max(visible - step, step));
}
