#pragma once
#include <Invoker.h>
#include <List.h>
#include <ListItem.h>
#include <View.h>

#include <memory>
#include <vector>

enum list_view_type { B_SINGLE_SELECTION_LIST = 0, B_MULTIPLE_SELECTION_LIST = 1 };

// A vertical list of items, drawn one under the other.
//
// Selection: a click selects the item under the pointer alone. In a multiple-selection list,
// Shift-click selects the range from the last item clicked without Shift to this one, and
// Control- or Command-click toggles one item. Up and Down move the selection (Shift extends the
// range), Home and End go to the ends. A double click on an item, or Enter, invokes the list
// with the invocation message. Every change of the selection, by the user or by a call, runs
// SelectionChanged() and sends the selection message.
//
// The list does not own its items: whoever adds them deletes them, also after MakeEmpty().
// In a BScrollView the list keeps the vertical bar's range, proportion and steps up to date.
class B_EXPORT BListView : public BView, public BInvoker {
public:
	BListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	virtual ~BListView();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focus = true);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);

	virtual bool AddItem(BListItem* item);
	virtual bool AddItem(BListItem* item, int32 atIndex);
	// Adds a list of BListItem pointers at once: the scroll bar and the view are updated once.
	virtual bool AddList(BList* newItems);
	virtual bool AddList(BList* newItems, int32 atIndex);
	virtual bool RemoveItem(BListItem* item);
	virtual BListItem* RemoveItem(int32 index);
	virtual void MakeEmpty();
	int32 CountItems() const;
	bool IsEmpty() const;
	BListItem* ItemAt(int32 index) const;
	BListItem* FirstItem() const;
	BListItem* LastItem() const;
	bool HasItem(const BListItem* item) const;
	int32 IndexOf(const BListItem* item) const;
	int32 IndexOf(BPoint point) const;  // the item under a point in the list's coordinates
	BRect ItemFrame(int32 index);
	void InvalidateItem(int32 index);
	// Be's comparison: the arguments point at two BListItem pointers.
	void SortItems(int (*compare)(const void*, const void*));

	virtual void SetListType(list_view_type type);
	list_view_type ListType() const;

	// extend keeps what is selected already; in a single-selection list it is ignored.
	void Select(int32 index, bool extend = false);
	void Select(int32 from, int32 to, bool extend = false);
	void Deselect(int32 index);
	void DeselectAll();
	void DeselectExcept(int32 from, int32 to);
	bool IsItemSelected(int32 index) const;
	// The index of the i-th selected item, in list order; -1 past the last.
	int32 CurrentSelection(int32 i = 0) const;
	virtual void SelectionChanged();
	void ScrollToSelection();

	virtual void SetSelectionMessage(BMessage* message);  // owned
	BMessage* SelectionMessage() const;
	uint32 SelectionCommand() const;
	virtual void SetInvocationMessage(BMessage* message);  // the invoker's message
	BMessage* InvocationMessage() const;
	uint32 InvocationCommand() const;
	// Adds "when", "source" and one "index" for each selected item to a copy of message (the
	// invocation message when null), and sends it to the target.
	virtual status_t Invoke(BMessage* message = NULL);

	// As wide as the list is now; as tall as all its items.
	virtual void GetPreferredSize(float* width, float* height);

private:
	// Applies a new selection, given as one flag per item; notifies once if anything changed.
	void ApplySelection(const std::vector<bool>& selected);
	std::vector<bool> SelectionFlags() const;
	void SelectRangeTo(int32 index);
	void SelectFromKeyboard(int32 index, bool extend);
	void ScrollToItem(int32 index);
	void ScrollToOffset(float y);
	void UpdateItems();
	void UpdateScrollBar();
	float ItemTop(int32 index) const;
	bool InsertItems(BListItem* const* items, int32 count, int32 atIndex);

	std::vector<BListItem*> fItems;
	float fTotalHeight = 0;  // of all items, kept so appending stays cheap for long lists
	list_view_type fType;
	std::unique_ptr<BMessage> fSelectionMessage;
	int32 fAnchor = -1;  // where a Shift range starts
	int32 fLast = -1;  // the item last clicked or moved to
};
