// A looper's queue has a capacity: senders wait for room, with the Be timeouts, except where
// no one could make room (a looper posting to itself, a thread holding the looper's lock, two
// loopers sending to each other); the window server's delivery never waits, merges mouse
// moves into a full queue and thins the input of a window that cannot keep up.
#include <Activity.h>
#include <AppDefs.h>
#include <EventDelivery.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <ServerEvents.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Waiting.h"

using tmtest::Gate;
using tmtest::kWaitLimitMicros;

namespace {

constexpr uint32 kHold = 'hold';
constexpr uint32 kTick = 'tick';
constexpr int32 kCapacity = 3;

// A looper with a small queue whose first message, kHold, keeps it busy until Release(); it
// records the what and "n" of everything else.
class HeldLooper : public BLooper {
public:
	explicit HeldLooper(int32 capacity = kCapacity)
		: BLooper("held", B_NORMAL_PRIORITY, capacity)
	{}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kHold) {
			fHolding.Open();
			fRelease.Wait();
			return;
		}
		if (onMessage) {
			onMessage(message);
			return;
		}
		int32 n = -1;
		message->FindInt32("n", &n);
		std::lock_guard<std::mutex> guard(fMutex);
		fReceived.emplace_back(message->what, n);
	}

	// Runs the looper and fills its queue behind a held message.
	void StartFull(int32 queued = kCapacity)
	{
		ASSERT_GE(Run(), 0);
		ASSERT_EQ(PostMessage(kHold), B_OK);
		ASSERT_TRUE(fHolding.Wait());
		for (int32 i = 0; i < queued; i++)
			ASSERT_EQ(Post(kTick, 1000 + i), B_OK);
	}

	status_t Post(uint32 what, int32 n, bigtime_t timeout = B_INFINITE_TIMEOUT)
	{
		BMessage message(what);
		message.AddInt32("n", n);
		return BMessenger(this).SendMessage(&message, (BHandler*)NULL, timeout);
	}

	void Release() { fRelease.Open(); }

	std::vector<std::pair<uint32, int32>> Received()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fReceived;
	}

	std::function<void(BMessage*)> onMessage;

private:
	Gate fHolding, fRelease;
	std::mutex fMutex;
	std::vector<std::pair<uint32, int32>> fReceived;
};

void quit(BLooper* looper)
{
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

struct FullQueueSend {
	const char* name;
	bigtime_t timeout;
	bool synchronous;
	status_t expected;
};

class QueueCapacityTimeout : public ::testing::TestWithParam<FullQueueSend> {};

TEST_P(QueueCapacityTimeout, ASendToAFullQueueFailsAsTheBeApiSays)
{
	HeldLooper* looper = new HeldLooper;
	looper->StartFull();
	BMessage message(kTick);
	message.AddInt32("n", 1);
	BMessage reply;
	BMessenger target(looper);
	status_t status = GetParam().synchronous
		? target.SendMessage(&message, &reply, GetParam().timeout, kWaitLimitMicros)
		: target.SendMessage(&message, (BHandler*)NULL, GetParam().timeout);
	EXPECT_EQ(status, GetParam().expected);
	looper->Release();
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	EXPECT_EQ(looper->Received().size(), size_t(kCapacity)) << "what failed was queued anyway";
	quit(looper);
}

INSTANTIATE_TEST_SUITE_P(Sends, QueueCapacityTimeout,
	::testing::Values(FullQueueSend{"NoTimeout", 0, false, B_WOULD_BLOCK},
		FullQueueSend{"ShortTimeout", 20000, false, B_TIMED_OUT},
		FullQueueSend{"SynchronousNoTimeout", 0, true, B_WOULD_BLOCK},
		FullQueueSend{"SynchronousShortTimeout", 20000, true, B_TIMED_OUT}),
	[](const ::testing::TestParamInfo<FullQueueSend>& info) { return info.param.name; });

TEST(QueueCapacity, SendersWaitForRoomAndNothingIsLostOrReordered)
{
	constexpr int32 kSenders = 4;
	constexpr int32 kPerSender = 300;
	HeldLooper* looper = new HeldLooper;
	looper->StartFull(0);
	// While the looper is held, no sender gets more than the capacity in.
	std::atomic<int32> posted{0};
	std::vector<std::thread> senders;
	for (int32 sender = 0; sender < kSenders; sender++) {
		senders.emplace_back([&, sender] {
			for (int32 i = 0; i < kPerSender; i++) {
				EXPECT_EQ(looper->Post(kTick, sender * kPerSender + i), B_OK);
				posted++;
			}
		});
	}
	// Probes go in until the queue is full; then the senders are held too.
	size_t probes = 0;
	while (looper->Post(kTick, -1, 0) == B_OK)
		probes++;
	EXPECT_LE(posted.load() + int32(probes), kCapacity);
	looper->Release();
	for (std::thread& sender : senders)
		sender.join();
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));

	std::vector<std::pair<uint32, int32>> received = looper->Received();
	ASSERT_EQ(received.size(), size_t(kSenders * kPerSender) + probes);
	std::vector<int32> next(kSenders, 0);
	for (const auto& [what, n] : received) {
		if (n < 0)
			continue;  // the probe
		int32 sender = n / kPerSender;
		ASSERT_EQ(n % kPerSender, next[sender]) << "sender " << sender;
		next[sender]++;
	}
	quit(looper);
}

// Each case fills a queue where waiting for room could never end; all its messages arrive.
TEST(QueueCapacity, NoOneWaitsForRoomThatOnlyItCouldMake)
{
	constexpr int32 kMany = 50;
	SCOPED_TRACE("a looper posting to itself");
	{
		HeldLooper* looper = new HeldLooper;
		std::atomic<int32> handled{0};
		looper->onMessage = [&](BMessage* message) {
			if (message->what == kHold + 1) {
				for (int32 i = 0; i < kMany; i++)
					looper->PostMessage(kTick);
			} else
				handled++;
		};
		ASSERT_GE(looper->Run(), 0);
		ASSERT_EQ(looper->PostMessage(kHold + 1), B_OK);
		ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
		EXPECT_EQ(handled.load(), kMany);
		quit(looper);
	}
	SCOPED_TRACE("a thread holding the looper's lock");
	{
		HeldLooper* looper = new HeldLooper;
		ASSERT_GE(looper->Run(), 0);
		ASSERT_TRUE(looper->Lock());
		for (int32 i = 0; i < kMany; i++)
			ASSERT_EQ(looper->Post(kTick, i), B_OK);
		looper->Unlock();
		ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
		EXPECT_EQ(looper->Received().size(), size_t(kMany));
		quit(looper);
	}
	SCOPED_TRACE("two loopers sending to each other, one of them synchronously");
	{
		HeldLooper* a = new HeldLooper;
		HeldLooper* b = new HeldLooper;
		std::atomic<int32> handled{0};
		Gate bothBusy;
		std::atomic<int32> busy{0};
		auto flood = [&](HeldLooper* other, bool synchronous) {
			return [&, other, synchronous](BMessage* message) {
				if (message->what != kHold + 1) {
					handled++;
					if (message->IsSourceWaiting())
						message->SendReply(B_REPLY);
					return;
				}
				if (++busy == 2)
					bothBusy.Open();
				bothBusy.Wait();
				for (int32 i = 0; i < kMany; i++) {
					BMessage tick(kTick);
					BMessage reply;
					if (synchronous)
						EXPECT_EQ(BMessenger(other).SendMessage(&tick, &reply), B_OK);
					else
						EXPECT_EQ(BMessenger(other).SendMessage(&tick), B_OK);
				}
			};
		};
		a->onMessage = flood(b, true);
		b->onMessage = flood(a, false);
		ASSERT_GE(a->Run(), 0);
		ASSERT_GE(b->Run(), 0);
		ASSERT_EQ(a->PostMessage(kHold + 1), B_OK);
		ASSERT_EQ(b->PostMessage(kHold + 1), B_OK);
		ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
		EXPECT_EQ(handled.load(), 2 * kMany);
		quit(a);
		quit(b);
	}
}

// A full queue fed by the server: each run of moves at its end becomes the newest move, and
// every other message is kept, in order.
TEST(QueueCapacity, TheServerNeverWaitsAndMergesMovesIntoAFullQueue)
{
	HeldLooper* looper = new HeldLooper;
	looper->StartFull(0);
	std::vector<std::pair<uint32, int32>> sent = {{B_MOUSE_MOVED, 1}, {B_MOUSE_MOVED, 2},
		{B_MOUSE_DOWN, 3}, {B_MOUSE_MOVED, 4}, {B_MOUSE_MOVED, 5}, {B_MOUSE_MOVED, 6},
		{B_MOUSE_MOVED, 7}, {B_MOUSE_UP, 8}, {B_KEY_DOWN, 9}, {B_KEY_UP, 10}, {B_MOUSE_MOVED, 11},
		{B_MOUSE_MOVED, 12}};
	for (const auto& [what, n] : sent) {
		BMessage message(what);
		message.AddInt32("n", n);
		ASSERT_EQ(BPrivate::deliver_event(BMessenger(looper), message), B_OK);
	}
	looper->Release();
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	std::vector<std::pair<uint32, int32>> expected = {{B_MOUSE_MOVED, 1}, {B_MOUSE_MOVED, 2},
		{B_MOUSE_DOWN, 3}, {B_MOUSE_MOVED, 7}, {B_MOUSE_UP, 8}, {B_KEY_DOWN, 9}, {B_KEY_UP, 10},
		{B_MOUSE_MOVED, 12}};
	EXPECT_EQ(looper->Received(), expected);
	quit(looper);
}

// What the server sends in the cases below: a message numbered n, with a key and its repeats
// or the buttons held after it. kOverflow stands for as many other messages from the server
// as a queue takes past its capacity before it thins the input.
constexpr uint32 kOverflow = 'over';
struct ServerSend {
	uint32 what;
	int32 n = 0;
	int32 keyOrButtons = 0;
	int32 repeats = 0;
};

void deliver(HeldLooper* looper, const ServerSend& send)
{
	if (send.what == kOverflow) {
		for (int32 i = 0; i < BPrivate::kServerOverflow; i++) {
			BMessage tick(kTick);
			tick.AddInt32("n", 10000 + i);
			ASSERT_EQ(BPrivate::deliver_event(BMessenger(looper), tick), B_OK);
		}
		return;
	}
	BMessage message(send.what);
	if (send.what == B_KEY_DOWN || send.what == B_KEY_UP) {
		BPrivate::KeyEvent key;
		key.what = send.what;
		key.key = send.keyOrButtons;
		key.repeats = send.repeats;
		message = key.Encode();
	} else if (send.what == B_MOUSE_DOWN || send.what == B_MOUSE_UP) {
		BPrivate::MouseEvent mouse;
		mouse.what = send.what;
		mouse.buttons = uint32(send.keyOrButtons);
		message = mouse.Encode();
	}
	message.AddInt32("n", send.n);
	ASSERT_EQ(BPrivate::deliver_event(BMessenger(looper), message), B_OK);
}

// The numbers of what the looper got from the server, the overflow left out.
std::vector<int32> served_numbers(HeldLooper* looper)
{
	std::vector<int32> numbers;
	for (const auto& [what, n] : looper->Received()) {
		if (what != kTick)
			numbers.push_back(n);
	}
	return numbers;
}

struct ThinningCase {
	const char* name;
	std::vector<ServerSend> sent;
	std::vector<int32> served;
};

void PrintTo(const ThinningCase& thinning, std::ostream* out)
{
	*out << thinning.name;
}

class QueueThinning : public ::testing::TestWithParam<ThinningCase> {};

TEST_P(QueueThinning, AWindowThatCannotKeepUpLosesTheNewestInputWholeAndInOrder)
{
	HeldLooper* looper = new HeldLooper;
	looper->StartFull();
	for (const ServerSend& send : GetParam().sent)
		deliver(looper, send);
	looper->Release();
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	EXPECT_EQ(served_numbers(looper), GetParam().served);
	quit(looper);
}

const ServerSend kOver{kOverflow};

INSTANTIATE_TEST_SUITE_P(QueueCapacity, QueueThinning,
	::testing::Values(ThinningCase{"HeldKeyRepeatsGoPressAndReleaseStay",
						  {{B_KEY_DOWN, 1, 5}, {B_KEY_DOWN, 2, 5, 1}, {B_KEY_DOWN, 3, 5, 2},
							  {B_KEY_UP, 4, 5}},
						  {1, 4}},
		ThinningCase{"PastTheOverflowANewKeyGoesWithItsRelease",
			{{B_KEY_DOWN, 1, 5}, kOver, {B_KEY_DOWN, 2, 6}, {B_KEY_DOWN, 3, 6, 1}, {B_KEY_UP, 4, 5},
				{B_KEY_UP, 5, 6}, {B_KEY_DOWN, 6, 6}, {B_KEY_UP, 7, 6}},
			{1, 4}},
		ThinningCase{"PastTheOverflowANewClickGoesWholeTheMovesMerge",
			{kOver, {B_MOUSE_DOWN, 1, 1}, {B_MOUSE_MOVED, 2}, {B_MOUSE_DOWN, 3, 3},
				{B_MOUSE_UP, 4, 2}, {B_MOUSE_UP, 5, 0}, {B_MOUSE_MOVED, 6}},
			{6}},
		ThinningCase{"AButtonHeldBeforeTheOverflowGoesOnToItsRelease",
			{{B_MOUSE_DOWN, 1, 1}, kOver, {B_MOUSE_DOWN, 2, 3}, {B_MOUSE_UP, 3, 2},
				{B_MOUSE_UP, 4, 0}, {B_MOUSE_DOWN, 5, 1}, {B_MOUSE_UP, 6, 0}},
			{1, 2, 3, 4}},
		ThinningCase{"AWindowStateTakesThePlaceOfTheLastOfItsKind",
			{{B_WINDOW_ACTIVATED, 1}, {B_MOUSE_MOVED, 2}, {B_WINDOW_ACTIVATED, 3},
				{B_MOUSE_MOVED, 4}, {B_WINDOW_RESIZED, 5}, {B_WINDOW_ACTIVATED, 6},
				{B_WINDOW_RESIZED, 7}},
			{6, 4, 7}}),
	[](const ::testing::TestParamInfo<ThinningCase>& info) { return info.param.name; });

// Typing, clicking and moving far faster than the window serves: the queue stays bounded, and
// what is served is in order, every key press with its release, the pointer's newest position
// last.
TEST(QueueCapacity, AFloodOfInputFromTheServerKeepsTheQueueBounded)
{
	struct Served {
		uint32 what;
		int32 n;
		int32 key;
	};
	std::mutex mutex;
	std::vector<Served> served;
	HeldLooper* looper = new HeldLooper;
	looper->onMessage = [&](BMessage* message) {
		if (message->what == kTick)
			return;
		Served each{message->what, -1, -1};
		message->FindInt32("n", &each.n);
		BPrivate::KeyEvent key;
		if (BPrivate::KeyEvent::Decode(*message, &key))
			each.key = key.key;
		std::lock_guard<std::mutex> guard(mutex);
		served.push_back(each);
	};
	looper->StartFull();
	constexpr int32 kRounds = 20000;
	int32 n = 0;
	for (int32 round = 0; round < kRounds; round++) {
		int32 key = round % 40;
		deliver(looper, {B_KEY_DOWN, ++n, key});
		deliver(looper, {B_KEY_DOWN, ++n, key, 1});
		deliver(looper, {B_MOUSE_MOVED, ++n});
		deliver(looper, {B_KEY_UP, ++n, key});
		if (round % 3 == 0) {
			deliver(looper, {B_MOUSE_DOWN, ++n, 1});
			deliver(looper, {B_MOUSE_UP, ++n, 0});
		}
		deliver(looper, {B_MOUSE_MOVED, ++n});
	}
	looper->Release();
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	std::lock_guard<std::mutex> guard(mutex);
	EXPECT_LE(served.size(), size_t(kCapacity + BPrivate::kServerOverflow + 2));
	EXPECT_TRUE(std::is_sorted(served.begin(), served.end(),
		[](const Served& a, const Served& b) { return a.n < b.n; }));
	std::map<int32, int32> keysDown;
	int32 buttonsDown = 0;
	for (const Served& each : served) {
		if (each.what == B_KEY_DOWN) {
			EXPECT_EQ(keysDown[each.key]++, 0) << "key " << each.key << " pressed twice";
		}
		if (each.what == B_KEY_UP) {
			EXPECT_EQ(keysDown[each.key]--, 1) << "key " << each.key << " released unpressed";
		}
		if (each.what == B_MOUSE_DOWN) {
			EXPECT_EQ(buttonsDown++, 0) << "a press without the release before it";
		}
		if (each.what == B_MOUSE_UP) {
			EXPECT_EQ(buttonsDown--, 1) << "a release without its press";
		}
	}
	for (const auto& [key, down] : keysDown)
		EXPECT_EQ(down, 0) << "key " << key << " left down";
	EXPECT_EQ(buttonsDown, 0);
	ASSERT_FALSE(served.empty());
	EXPECT_EQ(served.back().what, uint32(B_MOUSE_MOVED));
	EXPECT_EQ(served.back().n, n);
	quit(looper);
}

}  // namespace
