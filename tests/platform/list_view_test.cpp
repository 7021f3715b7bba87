// BListView in a BScrollView as a file panel uses it: clicks with Shift and Control (or
// Command) building a multiple selection, the arrow keys, invocation by double click and
// Enter, and the scroll bar following the list and scrolling it.
#include <InterfaceDefs.h>
#include <ListView.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <Window.h>

#include "HeadlessScreen.h"
#include "MessageLog.h"

#include <set>
#include <string>

using namespace tmtest;

namespace {

constexpr uint32 kSelected = 'lsel';
constexpr uint32 kInvoked = 'linv';
constexpr int32 kItems = 30;

struct ListWindow {
	BWindow* window;
	BListView* list;
	BScrollView* scroll;

	ListWindow(MessageLog& log, list_view_type type)
	{
		window = new BWindow(BRect(100, 100, 399, 349), "List", B_TITLED_WINDOW, B_NOT_ZOOMABLE);
		list = new BListView(BRect(10, 10, 200, 160), "list", type);
		for (int32 i = 0; i < kItems; i++)
			list->AddItem(new BStringItem(("Item " + std::to_string(i)).c_str()));
		list->SetSelectionMessage(new BMessage(kSelected));
		list->SetInvocationMessage(new BMessage(kInvoked));
		list->SetTarget(log.Looper());
		scroll = new BScrollView("scroll", list, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0, false, true);
		window->AddChild(scroll);
		window->Show();
		EXPECT_TRUE(headless::wait_for([] { return window_named("List").active; }));
		EXPECT_TRUE(headless::wait_until_idle());
	}

	~ListWindow()
	{
		locked(window, [&] {
			while (BListItem* item = list->RemoveItem((int32)0))
				delete item;
		});
	}

	BPoint ItemPoint(int32 index) const
	{
		return locked(window,
			[&] { return center(list->ConvertToScreen(list->ItemFrame(index))); });
	}

	std::set<int32> Selection() const
	{
		return locked(window, [&] {
			std::set<int32> selected;
			for (int32 i = 0, index; (index = list->CurrentSelection(i)) >= 0; i++)
				selected.insert(index);
			return selected;
		});
	}
};

std::set<int32> indexes_of(const BMessage& message)
{
	std::set<int32> found;
	int32 index;
	for (int32 i = 0; message.FindInt32("index", i, &index) == B_OK; i++)
		found.insert(index);
	return found;
}

void click_with(BPoint where, uint32 modifiers, int32 clicks = 1)
{
	headless::hold_modifiers(modifiers);
	headless::click(where, 1, clicks);
	ASSERT_TRUE(headless::wait_until_idle());
	headless::hold_modifiers(0);
}

}  // namespace

TEST(ListView, ShiftExtendsARangeAndControlOrCommandToggles)
{
	HeadlessScreen screen;
	MessageLog log;
	ListWindow w(log, B_MULTIPLE_SELECTION_LIST);

	struct Step {
		int32 item;
		uint32 modifiers;
		std::set<int32> selected;
	} steps[] = {
		{2, 0, {2}},
		{5, B_SHIFT_KEY, {2, 3, 4, 5}},
		{3, B_CONTROL_KEY, {2, 4, 5}},
		{7, B_COMMAND_KEY, {2, 4, 5, 7}},
		{0, B_SHIFT_KEY, {0, 1, 2, 3, 4, 5, 6, 7}},  // from the item last toggled
		{1, 0, {1}},
		{1, B_CONTROL_KEY, {}},
	};
	size_t messages = 0;
	for (const Step& step : steps) {
		SCOPED_TRACE("click on item " + std::to_string(step.item));
		click_with(w.ItemPoint(step.item), step.modifiers);
		EXPECT_EQ(w.Selection(), step.selected);
		std::vector<BMessage> sent = log.Messages(kSelected);
		ASSERT_EQ(sent.size(), ++messages) << "one selection message per change";
		EXPECT_EQ(indexes_of(sent.back()), step.selected);
	}

	// A selected row shows in the selection colour, an unselected one does not.
	click_with(w.ItemPoint(4), 0);
	BPoint selected = w.ItemPoint(4) + BPoint(60, 0);
	BPoint plain = w.ItemPoint(5) + BPoint(60, 0);
	EXPECT_PRED2(same_rgb, headless::pixel((int32)selected.x, (int32)selected.y),
		tint_color(make_color(255, 255, 255), B_HIGHLIGHT_BACKGROUND_TINT));
	EXPECT_PRED2(same_rgb, headless::pixel((int32)plain.x, (int32)plain.y),
		make_color(255, 255, 255));
	EXPECT_EQ(log.Count(kInvoked), 0u);
}

TEST(ListView, SingleSelectionListKeepsOneItem)
{
	HeadlessScreen screen;
	MessageLog log;
	ListWindow w(log, B_SINGLE_SELECTION_LIST);
	click_with(w.ItemPoint(1), 0);
	click_with(w.ItemPoint(4), B_SHIFT_KEY);
	EXPECT_EQ(w.Selection(), std::set<int32>{4});
	click_with(w.ItemPoint(6), B_CONTROL_KEY);
	EXPECT_EQ(w.Selection(), std::set<int32>{6});
}

TEST(ListView, ArrowKeysMoveAndExtendAndDoubleClickOrEnterInvoke)
{
	HeadlessScreen screen;
	MessageLog log;
	ListWindow w(log, B_MULTIPLE_SELECTION_LIST);
	click_with(w.ItemPoint(3), 0);

	struct Step {
		const char* key;
		uint32 modifiers;
		std::set<int32> selected;
	} steps[] = {
		{"\x1f", 0, {4}},
		{"\x1f", B_SHIFT_KEY, {4, 5}},
		{"\x1f", B_SHIFT_KEY, {4, 5, 6}},
		{"\x1e", B_SHIFT_KEY, {4, 5}},
		{"\x1e", 0, {4}},
	};
	for (const Step& step : steps) {
		headless::key(step.key, 0, step.modifiers);
		ASSERT_TRUE(headless::wait_until_idle());
		EXPECT_EQ(w.Selection(), step.selected);
	}

	headless::key("\n", 0);
	ASSERT_TRUE(headless::wait_until_idle());
	ASSERT_EQ(log.Count(kInvoked), 1u);
	EXPECT_EQ(indexes_of(log.Messages(kInvoked).back()), std::set<int32>{4});

	click_with(w.ItemPoint(8), 0, 2);
	ASSERT_EQ(log.Count(kInvoked), 2u);
	EXPECT_EQ(indexes_of(log.Messages(kInvoked).back()), std::set<int32>{8});

	// End goes to the last item and scrolls it into view.
	headless::key("\x04", 0);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_EQ(w.Selection(), std::set<int32>{kItems - 1});
	locked(w.window, [&] {
		EXPECT_TRUE(w.list->Bounds().Contains(w.list->ItemFrame(kItems - 1)));
		EXPECT_GT(w.scroll->ScrollBar(B_VERTICAL)->Value(), 0);
	});
}

TEST(ListView, ScrollBarFollowsTheListAndScrollsIt)
{
	HeadlessScreen screen;
	MessageLog log;
	ListWindow w(log, B_SINGLE_SELECTION_LIST);
	BScrollBar* bar = locked(w.window, [&] { return w.scroll->ScrollBar(B_VERTICAL); });
	float itemHeight, visible, total, max;
	BRect onScreen;
	locked(w.window, [&] {
		itemHeight = w.list->ItemAt(0)->Height();
		visible = w.list->Bounds().Height() + 1;
		total = itemHeight * kItems;
		bar->GetRange(NULL, &max);
		onScreen = bar->ConvertToScreen(bar->Bounds());
		EXPECT_EQ(max, total - visible);
		EXPECT_FLOAT_EQ(bar->Proportion(), visible / total);
	});

	// At the top the thumb starts right after the arrow. Dragging it past the end scrolls to
	// the end, a click in the track above it pages back, the top arrow steps one item.
	BPoint thumb(center(onScreen).x, onScreen.top + B_V_SCROLL_BAR_WIDTH + 4);
	headless::drag(thumb, BPoint(thumb.x, onScreen.bottom + 40));
	locked(w.window, [&] {
		EXPECT_EQ(bar->Value(), max);
		EXPECT_EQ(w.list->Bounds().top, max);
	});
	float small, large;
	locked(w.window, [&] { bar->GetSteps(&small, &large); });
	EXPECT_EQ(small, itemHeight);
	struct Click {
		BPoint where;
		float value;
	} clicks[] = {
		{thumb, max - large},
		{BPoint(thumb.x, onScreen.top + 3), max - large - small},
	};
	for (const Click& click : clicks) {
		headless::click(click.where);
		ASSERT_TRUE(headless::wait_until_idle());
		locked(w.window, [&] {
			EXPECT_EQ(bar->Value(), click.value);
			EXPECT_EQ(w.list->Bounds().top, click.value);
		});
	}

	// Once everything fits the range is empty and the list is back at its top.
	locked(w.window, [&] {
		while (w.list->CountItems() > 3)
			delete w.list->RemoveItem(w.list->CountItems() - 1);
		bar->GetRange(NULL, &max);
		EXPECT_EQ(max, 0);
		EXPECT_EQ(bar->Value(), 0);
		EXPECT_EQ(w.list->Bounds().top, 0);
	});
}

// Items added as a list land in order where asked; the selection and the Shift range's
// start move with the items they were on, and the scroll bar counts the new items.
TEST(ListView, AddListInsertsInOrderAndTheSelectionFollows)
{
	HeadlessScreen screen;
	MessageLog log;
	ListWindow w(log, B_MULTIPLE_SELECTION_LIST);
	click_with(w.ItemPoint(2), 0);
	click_with(w.ItemPoint(4), B_SHIFT_KEY);

	BStringItem added[] = {BStringItem("New 0"), BStringItem("New 1"), BStringItem("New 2")};
	locked(w.window, [&] {
		BList items;
		for (BStringItem& item : added)
			items.AddItem(&item);
		BList withHole = items;
		withHole.AddItem(NULL, 1);
		EXPECT_FALSE(w.list->AddList(&withHole, 1));
		EXPECT_EQ(w.list->CountItems(), kItems);
		EXPECT_TRUE(w.list->AddList(&items, 1));
		EXPECT_EQ(w.list->CountItems(), kItems + 3);
		for (int32 i = 0; i < 3; i++)
			EXPECT_EQ(w.list->ItemAt(1 + i), &added[i]);
		float max;
		w.scroll->ScrollBar(B_VERTICAL)->GetRange(NULL, &max);
		EXPECT_EQ(max,
			w.list->ItemAt(0)->Height() * (kItems + 3) - (w.list->Bounds().Height() + 1));
	});
	EXPECT_EQ(w.Selection(), (std::set<int32>{5, 6, 7}));
	click_with(w.ItemPoint(8), B_SHIFT_KEY);
	EXPECT_EQ(w.Selection(), (std::set<int32>{5, 6, 7, 8}));
	locked(w.window, [&] {
		for (int32 i = 0; i < 3; i++)
			w.list->RemoveItem(1);
	});
}
