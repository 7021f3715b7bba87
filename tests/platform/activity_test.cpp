// The quiescence count: each token holds one piece of work until it is ended, destroyed or
// replaced, and a moved-from token holds nothing.
#include <Activity.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using BPrivate::Activity;
using BPrivate::wait_until_idle;

namespace {

bool idle()
{
	return wait_until_idle(0);
}

TEST(Activity, CountsEachPieceUntilItsTokenGoes)
{
	ASSERT_TRUE(idle());
	{
		Activity first = Activity::Begin();
		EXPECT_TRUE(first.IsHeld());
		EXPECT_FALSE(idle());
		{
			Activity second = Activity::Begin();
			second.End();
			EXPECT_FALSE(second.IsHeld());
			second.End();  // ending twice ends nothing more
			EXPECT_FALSE(idle());
		}
		EXPECT_FALSE(idle());
	}
	EXPECT_TRUE(idle());
	EXPECT_FALSE(Activity().IsHeld());
}

TEST(Activity, MovingHandsThePieceOn)
{
	Activity moved;
	{
		Activity begun = Activity::Begin();
		moved = std::move(begun);
		EXPECT_FALSE(begun.IsHeld());
	}
	EXPECT_TRUE(moved.IsHeld());
	EXPECT_FALSE(idle());

	// Carried in a container, as queues do, and given up with it.
	std::vector<Activity> queue;
	queue.push_back(std::move(moved));
	queue.push_back(Activity::Begin());
	EXPECT_FALSE(moved.IsHeld());
	queue.erase(queue.begin());
	EXPECT_FALSE(idle());
	queue.clear();
	EXPECT_TRUE(idle());
}

TEST(Activity, AssigningOverAHeldTokenEndsItsPiece)
{
	Activity held = Activity::Begin();
	held = Activity();
	EXPECT_TRUE(idle());

	held = Activity::Begin();
	Activity other = Activity::Begin();
	held = std::move(other);
	EXPECT_TRUE(held.IsHeld());
	held.End();
	EXPECT_TRUE(idle());
}

}  // namespace
