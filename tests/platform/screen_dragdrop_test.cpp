// Drag and drop between windows: the outline that follows the pointer, the moves that
// views under a drag see, and the drop with its point, or nothing on the desktop.
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "HeadlessScreen.h"

#include <cmath>
#include <mutex>
#include <vector>

using namespace tmtest;

namespace {

constexpr uint32 kColorDrag = 'cdrg';

// Starts a drag of a 20 x 20 rect at its left top once a press moves more than 2 pixels.
class DragSource : public BView {
public:
	explicit DragSource(BRect frame)
		: BView(frame, "source", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetViewColor(make_color(200, 40, 40));
	}

	void MouseDown(BPoint where) override
	{
		fTracking = true;
		fStart = where;
	}
	void MouseUp(BPoint) override { fTracking = false; }
	void MouseMoved(BPoint where, uint32, const BMessage*) override
	{
		if (!fTracking
			|| (std::fabs(where.x - fStart.x) <= 2 && std::fabs(where.y - fStart.y) <= 2))
			return;
		fTracking = false;
		BMessage drag(kColorDrag);
		drag.AddInt32("shade", 42);
		DragMessage(&drag, BRect(0, 0, 19, 19));
	}

private:
	bool fTracking = false;
	BPoint fStart;
};

struct Drop {
	uint32 what;
	bool dropped;
	BPoint point;
	BPoint offset;
	int32 shade;
};

class DropTarget : public BView {
public:
	explicit DropTarget(BRect frame)
		: BView(frame, "target", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetViewColor(make_color(40, 40, 200));
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kColorDrag) {
			BView::MessageReceived(message);
			return;
		}
		Drop drop{message->what, message->WasDropped(), BPoint(), BPoint(), 0};
		drop.point = message->DropPoint(&drop.offset);
		message->FindInt32("shade", &drop.shade);
		std::lock_guard<std::mutex> lock(fLock);
		fDrops.push_back(drop);
	}

	void MouseMoved(BPoint, uint32, const BMessage* dragMessage) override
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (dragMessage != nullptr && dragMessage->what == kColorDrag)
			fDragMoves++;
	}

	std::vector<Drop> Drops()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fDrops;
	}
	int32 DragMoves()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fDragMoves;
	}

private:
	std::mutex fLock;
	std::vector<Drop> fDrops;
	int32 fDragMoves = 0;
};

struct Scene {
	DropTarget* target;
	BWindow* source;
};

Scene make_scene()
{
	BWindow* source = new BWindow(BRect(50, 50, 249, 249), "Source", B_TITLED_WINDOW, 0);
	source->AddChild(new DragSource(BRect(0, 0, 99, 99)));
	source->Show();
	BWindow* targetWindow = new BWindow(BRect(400, 50, 599, 249), "Target", B_TITLED_WINDOW, 0);
	DropTarget* target = new DropTarget(BRect(50, 50, 149, 149));
	targetWindow->AddChild(target);
	targetWindow->Show();
	return {target, source};
}

TEST(DragAndDrop, ADropOnAnotherWindowReachesTheViewUnderThePointer)
{
	HeadlessScreen screen;
	Scene scene = make_scene();
	ASSERT_TRUE(headless::wait_until_idle());

	headless::drag(BPoint(55, 55), BPoint(500, 150), 6);
	ASSERT_TRUE(headless::wait_until_idle());

	std::vector<Drop> drops = scene.target->Drops();
	ASSERT_EQ(drops.size(), 1u);
	EXPECT_TRUE(drops[0].dropped);
	EXPECT_EQ(drops[0].point, BPoint(500, 150));
	EXPECT_EQ(drops[0].shade, 42);
	EXPECT_GT(scene.target->DragMoves(), 0);
	// The drag began at the first step, 79 and 21 pixels right and below the rect's corner.
	EXPECT_EQ(drops[0].offset, BPoint(79, 21));
	// The outline is gone once the drag has ended.
	EXPECT_PRED2(same_rgb, headless::pixel(500 - 79, 150 - 21), make_color(216, 216, 216));
}

TEST(DragAndDrop, TheOutlineFollowsThePointer)
{
	HeadlessScreen screen;
	make_scene();
	ASSERT_TRUE(headless::wait_until_idle());
	headless::move_pointer(BPoint(60, 60));
	headless::press();
	headless::move_pointer(BPoint(70, 70));
	ASSERT_TRUE(headless::wait_until_idle());
	headless::move_pointer(BPoint(300, 400));
	ASSERT_TRUE(headless::wait_until_idle());

	// The drag began with the pointer at (70, 70), just past the 20 x 20 rect at (50, 50):
	// the outline keeps that place relative to the pointer.
	rgb_color desktop = make_color(51, 102, 152);
	auto outline = [&](int32 x, int32 y) {
		rgb_color c = headless::pixel(x, y);
		return same_rgb(c, make_color(0, 0, 0)) || same_rgb(c, make_color(255, 255, 255));
	};
	EXPECT_TRUE(outline(280, 380));
	EXPECT_TRUE(outline(299, 399));
	EXPECT_TRUE(outline(290, 380));
	EXPECT_PRED2(same_rgb, headless::pixel(290, 390), desktop);
	EXPECT_PRED2(same_rgb, headless::pixel(300, 400), desktop);

	headless::release();
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_PRED2(same_rgb, headless::pixel(280, 380), desktop);
}

TEST(DragAndDrop, ADropOnTheDesktopGoesNowhere)
{
	HeadlessScreen screen;
	Scene scene = make_scene();
	ASSERT_TRUE(headless::wait_until_idle());
	headless::drag(BPoint(55, 55), BPoint(500, 500), 4);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(scene.target->Drops().empty());
	// Dropped on a decoration: nowhere either.
	headless::window_info target = window_named("Target");
	headless::drag(BPoint(55, 55), BPoint(target.frame.left - 3, center(target.frame).y), 4);
	ASSERT_TRUE(headless::wait_until_idle());
	EXPECT_TRUE(scene.target->Drops().empty());
}

}  // namespace
