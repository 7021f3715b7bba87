// Messaging costs: a post-and-dispatch round trip between two loopers, a synchronous
// send with its reply, and a burst of posts until the looper is idle again.
#include <Activity.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

namespace {

// Each 'ball' is sent back to the partner until the rally's count runs out.
class Player : public BLooper {
public:
	explicit Player(const char* name)
		: BLooper(name)
	{}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != 'ball') {
			if (message->IsSourceWaiting())
				message->SendReply('back');
			return;
		}
		int32 left = 0;
		message->FindInt32("left", &left);
		if (left == 0) {
			std::lock_guard<std::mutex> guard(mutex);
			over = true;
			ended.notify_all();
			return;
		}
		message->ReplaceInt32("left", left - 1);
		partner.SendMessage(message);
	}

	void WaitForTheEnd()
	{
		std::unique_lock<std::mutex> guard(mutex);
		ended.wait(guard, [this] { return over; });
		over = false;
	}

	BMessenger partner;
	std::mutex mutex;
	std::condition_variable ended;
	bool over = false;
};

void quit(BLooper* looper)
{
	if (looper->Lock())
		looper->Quit();
}

void BM_LooperPingPong(benchmark::State& state)
{
	constexpr int32 kRally = 1000;
	Player* first = new Player("first player");
	Player* second = new Player("second player");
	first->partner = BMessenger(second);
	second->partner = BMessenger(first);
	first->Run();
	second->Run();
	const BMessenger serve(first);
	while (state.KeepRunningBatch(kRally)) {
		// 2 * kRally hops between the players, ending where it began: kRally round trips.
		BMessage ball('ball');
		ball.AddInt32("left", 2 * kRally);
		serve.SendMessage(&ball);
		first->WaitForTheEnd();
	}
	state.SetItemsProcessed(state.iterations());
	quit(first);
	quit(second);
}
BENCHMARK(BM_LooperPingPong)->UseRealTime();

void BM_SynchronousSendAndReply(benchmark::State& state)
{
	Player* player = new Player("replying player");
	player->Run();
	const BMessenger messenger(player);
	for (auto _ : state) {
		BMessage request('ask_');
		BMessage reply;
		messenger.SendMessage(&request, &reply);
		benchmark::DoNotOptimize(reply.what);
	}
	state.SetItemsProcessed(state.iterations());
	quit(player);
}
BENCHMARK(BM_SynchronousSendAndReply)->UseRealTime();

void BM_BurstUntilIdle(benchmark::State& state)
{
	const int64 burst = state.range(0);
	Player* player = new Player("burst player");
	player->Run();
	BMessage message('note');
	message.AddInt32("value", 1);
	for (auto _ : state) {
		for (int64 i = 0; i < burst; i++)
			player->PostMessage(&message);
		BPrivate::wait_until_idle(B_INFINITE_TIMEOUT);
	}
	state.SetItemsProcessed(state.iterations() * burst);
	quit(player);
}
BENCHMARK(BM_BurstUntilIdle)->Arg(1)->Arg(100)->Arg(10000)->UseRealTime();

}  // namespace
