// Messengers and invokers: addressing by token, synchronous replies, gone targets.
#include <Activity.h>
#include <AppDefs.h>
#include <Handler.h>
#include <Invoker.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestLooper.h"
#include "Waiting.h"

using tmtest::Ending;
using tmtest::kWaitLimitMicros;
using tmtest::TestLooper;

namespace {

// Notes what arrives and does no locking of its own. The looper's thread writes these members, so
// the tests read them with the looper idle and locked, or after it has quit.
class CountingHandler : public BHandler {
public:
	explicit CountingHandler(const char* name = "counting")
		: BHandler(name)
	{}

	// Keeps only the what code, since the message belongs to the looper and goes away after the
	// dispatch. Nothing is passed on to BHandler, so no "not understood" reply is sent for it.
	void MessageReceived(BMessage* message) override
	{
		received.push_back(message->what);
		replies += message->IsReply() ? 1 : 0;
	}

	std::vector<uint32> received;
	int32 replies = 0;
};

// A looper with a counting handler, running, ended by the fixture.
class MessengerTest : public ::testing::Test {
protected:
	// The handler and the callback are in place before Run starts the looper's thread, so the
	// first message already finds both.
	void SetUp() override
	{
		looper = new TestLooper(&ending);
		handler = new CountingHandler;
		looper->AddHandler(handler);
		looper->onMessage = [this](BMessage* message) { looperReceived.push_back(message->what); };
		ASSERT_GE(looper->Run(), 0);
	}

	// The order matters: wait until no dispatch is under way, quit the looper, and only then
	// delete the handler it could still have called. Quit must be called with the lock held and
	// ends the looper object itself, so there is no delete for it. A test that has already quit
	// the looper is recognised by ending.destroyed.
	void TearDown() override
	{
		ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
		if (!ending.destroyed) {
			ASSERT_TRUE(looper->Lock());
			looper->Quit();
		}
		delete handler;
	}

	// Lives in the fixture and not in the looper, so it can still be read once the looper is gone.
	Ending ending;
	// Not reset when a test quits the looper. From then on only the address may be used, for
	// comparing or for making a messenger from it.
	TestLooper* looper = NULL;
	CountingHandler* handler = NULL;
	// Filled on the looper's thread by the default callback. Tests that set their own onMessage
	// get nothing here.
	std::vector<uint32> looperReceived;
};

// What Target() should report: neither handler nor looper, the handler with its looper, the looper
// as its own handler, or a looper without a handler.
enum class Expect { kInvalid, kHandler, kLooperItself, kPreferred };

// A way to make a messenger with the status and target it must give. The objects exist only while
// a test runs, so make receives them as arguments and the table itself holds no pointers to them.
struct ConstructionCase {
	const char* name;
	std::function<BMessenger(BLooper* looper, BHandler* handler, BHandler* loose, BLooper* other,
		status_t* result)>
		make;
	status_t status;
	Expect target;
};

// Takes the running looper from the fixture and adds the parameter.
class MessengerConstruction : public MessengerTest,
							  public ::testing::WithParamInterface<ConstructionCase> {};

TEST_P(MessengerConstruction, ResultAndTargetFollowWhatItWasMadeFrom)
{
	const ConstructionCase& construction = GetParam();
	BHandler loose("loose");
	TestLooper* other = new TestLooper(NULL, "other looper");  // never runs
	// No case expects B_ERROR, so a constructor that left the status alone would fail the check.
	status_t status = B_ERROR;
	BMessenger messenger = construction.make(looper, handler, &loose, other, &status);
	EXPECT_EQ(status, construction.status);

	BLooper* targetLooper = NULL;
	BHandler* target = messenger.Target(&targetLooper);
	switch (construction.target) {
		case Expect::kInvalid:
			EXPECT_FALSE(messenger.IsValid());
			EXPECT_EQ(target, nullptr);
			EXPECT_EQ(targetLooper, nullptr);
			// Sending through a messenger without a target must return an error at once and not
			// wait.
			EXPECT_EQ(messenger.SendMessage('none'), B_BAD_PORT_ID);
			break;
		case Expect::kHandler:
			EXPECT_TRUE(messenger.IsValid());
			EXPECT_EQ(target, handler);
			EXPECT_EQ(targetLooper, looper);
			break;
		case Expect::kLooperItself:
			EXPECT_EQ(target, looper);
			EXPECT_EQ(targetLooper, looper);
			break;
		case Expect::kPreferred:
			EXPECT_TRUE(messenger.IsPreferredTarget());
			// A NULL handler does not mean invalid here: the looper is known, and which handler
			// gets a message is settled on delivery.
			EXPECT_EQ(target, nullptr);
			EXPECT_EQ(targetLooper, looper);
			break;
	}
	// A looper is ended with Quit and not with delete, also when it has never run.
	other->Quit();
}

INSTANTIATE_TEST_SUITE_P(Sources, MessengerConstruction,
	::testing::Values(ConstructionCase{"HandlerInALooper",
						  [](BLooper*, BHandler* h, BHandler*, BLooper*, status_t* r) {
							  return BMessenger(h, NULL, r);
						  },
						  B_OK, Expect::kHandler},
		ConstructionCase{"HandlerWithItsLooper",
			[](BLooper* l, BHandler* h, BHandler*, BLooper*, status_t* r) {
				return BMessenger(h, l, r);
			},
			B_OK, Expect::kHandler},
		ConstructionCase{"LooperItself",
			[](BLooper* l, BHandler*, BHandler*, BLooper*, status_t* r) {
				// A looper is a handler too, so it can be passed as one. This names the looper
				// itself, unlike the next case, which leaves the choice to its preferred handler.
				return BMessenger(l, NULL, r);
			},
			B_OK, Expect::kLooperItself},
		ConstructionCase{"LooperOnly",
			[](BLooper* l, BHandler*, BHandler*, BLooper*, status_t* r) {
				// The cast makes NULL a handler pointer, as the constructor that takes a signature
				// string could match a bare NULL as well.
				return BMessenger((BHandler*)NULL, l, r);
			},
			B_OK, Expect::kPreferred},
		ConstructionCase{"HandlerWithoutLooper",
			[](BLooper*, BHandler*, BHandler* loose, BLooper*, status_t* r) {
				return BMessenger(loose, NULL, r);
			},
			B_MISMATCHED_VALUES, Expect::kInvalid},
		ConstructionCase{"HandlerWithAnotherLooper",
			[](BLooper*, BHandler* h, BHandler*, BLooper* other, status_t* r) {
				// The handler and the looper are both valid, but the handler belongs to a
				// different looper. The constructor refuses the pair and does not let one of them
				// win.
				return BMessenger(h, other, r);
			},
			B_MISMATCHED_VALUES, Expect::kInvalid},
		ConstructionCase{"Nothing",
			[](BLooper*, BHandler*, BHandler*, BLooper*, status_t* r) {
				return BMessenger((BHandler*)NULL, NULL, r);
			},
			B_BAD_VALUE, Expect::kInvalid},
		ConstructionCase{"ForeignSignature",
			[](BLooper*, BHandler*, BHandler*, BLooper*, status_t* r) {
				return BMessenger("application/x-vnd.Nobody-Here", -1, r);
			},
			B_BAD_VALUE, Expect::kInvalid}),
	[](const ::testing::TestParamInfo<ConstructionCase>& info) { return info.param.name; });

TEST_F(MessengerTest, SendingToADeletedHandlerFailsAndTouchesNothing)
{
	// Made while the handler still exists, so the messenger holds an address that goes stale
	// below.
	const BMessenger messenger(handler);
	// With the lock held the looper cannot be dispatching to the handler while it is deleted.
	ASSERT_TRUE(looper->Lock());
	delete handler;
	// TearDown deletes this pointer, so it must be NULL by then.
	handler = NULL;
	looper->Unlock();

	EXPECT_EQ(messenger.SendMessage('gone'), B_BAD_PORT_ID);
	BMessage reply;
	BMessage request('gone');
	EXPECT_EQ(messenger.SendMessage(&request, &reply), B_BAD_PORT_ID);
	// The reply is set to B_NO_REPLY even when the send fails, so a caller that looks only at the
	// reply does not take old content for an answer.
	EXPECT_EQ(reply.what, uint32(B_NO_REPLY));
	BLooper* targetLooper = NULL;
	EXPECT_EQ(messenger.Target(&targetLooper), nullptr);
	// Only the handler is gone; the looper half of the address still resolves.
	EXPECT_EQ(targetLooper, looper);
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	ASSERT_TRUE(looper->Lock());
	// A message for a missing handler must not fall through to the looper. The wait before this
	// gives a wrongly queued one the time to show up.
	EXPECT_TRUE(looperReceived.empty());
	looper->Unlock();
}

TEST_F(MessengerTest, SendingToALooperThatQuitFailsAndTouchesNothing)
{
	const BMessenger toHandler(handler);
	const BMessenger toLooper(looper);
	const BMessenger toPreferred((BHandler*)NULL, looper);
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	// Quit called from another thread returns only when the looper is gone, so the checks below
	// need no waiting.
	ASSERT_TRUE(ending.destroyed);

	for (const BMessenger& messenger : {toHandler, toLooper, toPreferred}) {
		EXPECT_FALSE(messenger.IsValid());
		EXPECT_EQ(messenger.SendMessage('gone'), B_BAD_PORT_ID);
		EXPECT_FALSE(messenger.LockTarget());
		EXPECT_EQ(messenger.LockTargetWithTimeout(0), B_BAD_VALUE);
		// Preset to the old address so that the NULL expected below has to come from Target().
		BLooper* targetLooper = looper;
		EXPECT_EQ(messenger.Target(&targetLooper), nullptr);
		EXPECT_EQ(targetLooper, nullptr);
	}
	// One made afterwards from the address alone is refused, and the lock it would give
	// fails: the way to lock a looper that may have gone.
	status_t status = B_OK;
	const BMessenger late((BHandler*)NULL, looper, &status);
	EXPECT_EQ(status, B_BAD_VALUE);
	EXPECT_FALSE(late.LockTarget());
	EXPECT_TRUE(handler->received.empty());
	EXPECT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
}

TEST_F(MessengerTest, TokensRebuildTheSameMessengerAlsoThroughAMessageField)
{
	const BMessenger original(handler);
	// These three values are all it takes to rebuild a messenger, so they can be stored or sent in
	// place of a pointer.
	const BMessenger rebuilt = BMessenger::FromTokens(original.LooperToken(),
		original.HandlerToken(), original.IsPreferredTarget());
	EXPECT_EQ(rebuilt, original);
	EXPECT_NE(BMessenger(looper), original);
	// Both lead to the same looper, but one leaves the choice to the preferred handler and the
	// other names the looper, so they must not compare equal.
	EXPECT_NE(BMessenger((BHandler*)NULL, looper), BMessenger(looper));

	BMessage carrier('carr');
	ASSERT_EQ(carrier.AddMessenger("target", original), B_OK);
	BMessenger found;
	ASSERT_EQ(carrier.FindMessenger("target", &found), B_OK);
	EXPECT_EQ(found, original);
	// Equality alone would not show that the copy works, so a message is sent through it and must
	// reach the handler.
	ASSERT_EQ(found.SendMessage('via_'), B_OK);
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(handler->received, std::vector<uint32>{'via_'});
	looper->Unlock();
}

TEST_F(MessengerTest, ReplyGoesToTheReplyHandlerGiven)
{
	// The replies get a looper of their own, so an answer sent back to the wrong place would not
	// end up in replyHandler.
	TestLooper* replies = new TestLooper(NULL, "replies");
	CountingHandler* replyHandler = new CountingHandler("reply handler");
	replies->AddHandler(replyHandler);
	ASSERT_GE(replies->Run(), 0);
	looper->onMessage = [](BMessage* message) { message->SendReply('answ'); };

	BMessage request('askq');
	// A handler as second argument makes the send asynchronous: the call returns at once and the
	// reply arrives later as an ordinary message. The wait below therefore has to cover both the
	// request and its answer.
	ASSERT_EQ(BMessenger(looper).SendMessage(&request, replyHandler), B_OK);
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	ASSERT_TRUE(replies->Lock());
	EXPECT_EQ(replyHandler->received, std::vector<uint32>{'answ'});
	EXPECT_EQ(replyHandler->replies, 1);
	// Quit ends the replies looper but not this handler, which the test made and deletes itself.
	replies->RemoveHandler(replyHandler);
	replies->Quit();
	delete replyHandler;
}

// How the target treats a synchronous request.
enum class Answer {
	kReplies,
	kIgnores,
	kLeavesItToTheDefault,
	kDetachesAndRepliesFromAnotherThread,
	kDetachesAndDeletesFromAnotherThread
};

// The what code the sender must find in its reply for each kind of answer.
struct SyncCase {
	const char* name;
	Answer answer;
	uint32 replyWhat;
};

class MessengerSync : public MessengerTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(MessengerSync, SenderGetsTheReplyOrNoReply)
{
	const Answer answer = GetParam().answer;
	// Declared outside the callback because the callback starts the thread and the test body has
	// to join it.
	std::thread helper;
	looper->onMessage = [&](BMessage* message) {
		switch (answer) {
			case Answer::kReplies: {
				BMessage reply('rply');
				reply.AddInt32("echo", 7);
				// The reply lives on the stack, so SendReply does not take it over.
				message->SendReply(&reply);
				break;
			}
			// The looper deletes the request after the dispatch, and a request deleted unanswered
			// releases its sender with B_NO_REPLY.
			case Answer::kIgnores: break;
			// The qualified name calls the base class directly and goes round the override that
			// led to this callback.
			case Answer::kLeavesItToTheDefault: looper->BLooper::MessageReceived(message); break;
			case Answer::kDetachesAndRepliesFromAnotherThread:
			case Answer::kDetachesAndDeletesFromAnotherThread: {
				// Detaching hands the message to the caller: the looper no longer deletes it after
				// the dispatch, and the sender keeps waiting until the helper answers or deletes
				// it.
				BMessage* kept = looper->DetachCurrentMessage();
				helper = std::thread([kept, answer] {
					if (answer == Answer::kDetachesAndRepliesFromAnotherThread)
						kept->SendReply('late');
					// Needed in both cases. After a reply it only frees the message; without one
					// it is what lets the sender go.
					delete kept;
				});
				break;
			}
		}
	};

	BMessage request('sync');
	// Starts with a what that no case expects, so the call must have replaced it.
	BMessage reply('junk');
	// B_OK says that the request was delivered and the wait has ended, not that the target
	// answered. Only the reply's what tells the two apart.
	EXPECT_EQ(BMessenger(looper).SendMessage(&request, &reply), B_OK);
	EXPECT_EQ(reply.what, GetParam().replyWhat);
	EXPECT_TRUE(reply.IsReply());
	if (answer == Answer::kReplies) {
		int32 echo = 0;
		EXPECT_EQ(reply.FindInt32("echo", &echo), B_OK);
		EXPECT_EQ(echo, 7);
	}
	// The dispatch that made the helper is over once all is idle.
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	// The helper can release the sender before the looper's thread has finished assigning to this
	// variable, which is why the wait comes first. It is joinable only in the two cases that
	// detach.
	if (helper.joinable())
		helper.join();
}

INSTANTIATE_TEST_SUITE_P(Answers, MessengerSync,
	::testing::Values(SyncCase{"Replies", Answer::kReplies, 'rply'},
		SyncCase{"Ignores", Answer::kIgnores, B_NO_REPLY},
		SyncCase{"LeavesItToTheDefault", Answer::kLeavesItToTheDefault, B_MESSAGE_NOT_UNDERSTOOD},
		SyncCase{"DetachesAndRepliesLater", Answer::kDetachesAndRepliesFromAnotherThread, 'late'},
		SyncCase{"DetachesAndDeletesLater", Answer::kDetachesAndDeletesFromAnotherThread,
			B_NO_REPLY}),
	[](const ::testing::TestParamInfo<SyncCase>& info) { return info.param.name; });

TEST_F(MessengerTest, SynchronousSendThatCouldNeverBeAnsweredIsRefused)
{
	// B_OK and 0 are both wrong results here, so the checks also fail if the callback never ran.
	status_t fromOwnThread = B_OK;
	uint32 ownThreadReply = 0;
	looper->onMessage = [&](BMessage* message) {
		// Only 'self' starts the inner send. Without this test a 'loop' message that did get
		// through would start another one.
		if (message->what != 'self')
			return;
		BMessage request('loop');
		BMessage reply;
		// Runs on the looper's own thread, the one that would have to produce the answer. Waiting
		// here would never end, so the send must be refused.
		fromOwnThread = BMessenger(looper).SendMessage(&request, &reply);
		ownThreadReply = reply.what;
	};
	ASSERT_EQ(looper->PostMessage('self'), B_OK);
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));

	// Holding the target's lock from another thread would block its dispatch just the same.
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(fromOwnThread, B_BAD_VALUE);
	EXPECT_EQ(ownThreadReply, uint32(B_NO_REPLY));
	BMessage request('lock');
	BMessage reply;
	EXPECT_EQ(BMessenger(handler).SendMessage(&request, &reply), B_BAD_VALUE);
	EXPECT_EQ(reply.what, uint32(B_NO_REPLY));
	EXPECT_TRUE(handler->received.empty());
	looper->Unlock();
}

TEST_F(MessengerTest, ReplyThatComesTooLateFindsNoMailbox)
{
	BMessage* kept = NULL;
	// Keeps the request without answering, so the sender is neither replied to nor released by the
	// message's deletion.
	looper->onMessage = [&](BMessage*) { kept = looper->DetachCurrentMessage(); };
	BMessage request('slow');
	BMessage reply;
	// The first timeout is for the delivery and has no limit; the second is for the reply, 20000
	// microseconds or 20 ms.
	EXPECT_EQ(BMessenger(looper).SendMessage(&request, &reply, B_INFINITE_TIMEOUT, 20000),
		B_TIMED_OUT);
	EXPECT_EQ(reply.what, uint32(B_NO_REPLY));
	// The timeout can run out before the looper has dispatched the request, so kept may be read
	// only after this wait.
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));

	ASSERT_TRUE(looper->Lock());
	ASSERT_NE(kept, nullptr);
	// The flag tells how the message was sent and does not change when the sender gives up. Only
	// SendReply finds out that nobody is waiting.
	EXPECT_TRUE(kept->IsSourceWaiting());
	EXPECT_EQ(kept->SendReply('late'), B_BAD_PORT_ID);
	// Once detached, the message belongs to the test.
	delete kept;
	looper->Unlock();
}

TEST_F(MessengerTest, SenderWaitingOnALooperThatDiesIsReleasedWithNoReply)
{
	// However the request and the quit interleave (served, left queued, or too late), the
	// sender gets B_NO_REPLY and never hangs.
	ASSERT_TRUE(looper->Lock());
	const BMessenger target(looper);
	std::atomic<status_t> status{B_ERROR};
	uint32 replyWhat = 0;
	std::thread sender([&] {
		BMessage request('wait');
		BMessage reply;
		status = target.SendMessage(&request, &reply);
		replyWhat = reply.what;
	});
	looper->Quit();
	sender.join();
	// B_OK if the request got into the queue before the looper went, B_BAD_PORT_ID if it came
	// after.
	EXPECT_TRUE(status == B_OK || status == B_BAD_PORT_ID) << status;
	EXPECT_EQ(replyWhat, uint32(B_NO_REPLY));
}

TEST_F(MessengerTest, ConcurrentSynchronousSendersEachGetTheirOwnReply)
{
	constexpr int32 kSenders = 6;
	constexpr int32 kRounds = 100;
	// The reply is worked out from the request alone, so the callback shares nothing with the
	// sending threads.
	looper->onMessage = [](BMessage* message) {
		int32 value = 0;
		message->FindInt32("value", &value);
		BMessage reply('twic');
		reply.AddInt32("value", value * 2);
		message->SendReply(&reply);
	};
	std::atomic<int32> wrong{0};
	std::vector<std::thread> senders;
	for (int32 sender = 0; sender < kSenders; sender++) {
		senders.emplace_back([&, sender] {
			const BMessenger messenger(looper);
			for (int32 round = 0; round < kRounds; round++) {
				// With 100 rounds and steps of 1000 no two requests carry the same value: sender 2
				// in round 5 sends 2005 and must get 4010. A reply that went to another thread
				// would therefore not match.
				const int32 value = sender * 1000 + round;
				BMessage request('dbl_');
				request.AddInt32("value", value);
				BMessage reply;
				// No doubled value is -1, so a reply without the field cannot pass.
				int32 doubled = -1;
				if (messenger.SendMessage(&request, &reply) != B_OK
					|| reply.FindInt32("value", &doubled) != B_OK || doubled != 2 * value)
					wrong++;
			}
		});
	}
	for (std::thread& sender : senders)
		sender.join();
	EXPECT_EQ(wrong, 0);
}

TEST_F(MessengerTest, InvokerSendsItsModelOrTheMessageGiven)
{
	// The invoker takes over this message and keeps it as its model, so the test does not delete
	// it.
	BInvoker invoker(new BMessage('modl'), handler);
	invoker.Message()->AddInt32("kept", 1);
	EXPECT_EQ(invoker.Command(), uint32('modl'));
	BLooper* targetLooper = NULL;
	EXPECT_EQ(invoker.Target(&targetLooper), handler);
	EXPECT_EQ(targetLooper, looper);
	EXPECT_EQ(invoker.Messenger(), BMessenger(handler));

	// Sends the model, while the call below sends its argument in place of it. Both must arrive in
	// the order they were invoked.
	EXPECT_EQ(invoker.Invoke(), B_OK);
	BMessage given('givn');
	EXPECT_EQ(invoker.Invoke(&given), B_OK);
	// The model stays the invoker's, unchanged.
	int32 kept = 0;
	EXPECT_EQ(invoker.Message()->FindInt32("kept", &kept), B_OK);

	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(handler->received, (std::vector<uint32>{'modl', 'givn'}));
	looper->Unlock();

	BInvoker empty;
	// A valid target but no model: Invoke has nothing to send and says B_BAD_VALUE, not the
	// B_BAD_PORT_ID of a missing target.
	empty.SetTarget(handler);
	EXPECT_EQ(empty.Invoke(), B_BAD_VALUE);
	EXPECT_EQ(empty.Command(), 0u);
}

TEST_F(MessengerTest, InvokerWithoutAUsableTargetHasNone)
{
	BHandler loose("loose");
	BInvoker invoker(new BMessage('lost'), handler);
	// The failed call also drops the earlier target. Keeping it would send later messages to a
	// handler the caller meant to replace.
	EXPECT_EQ(invoker.SetTarget(&loose), B_BAD_VALUE);
	EXPECT_EQ(invoker.Target(), nullptr);
	EXPECT_FALSE(invoker.Messenger().IsValid());
	EXPECT_EQ(invoker.Invoke(), B_BAD_PORT_ID);

	// A target that goes away leaves the invoker without one too.
	ASSERT_EQ(invoker.SetTarget(handler), B_OK);
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	// The invoker was not told of the quit; it finds out when it looks the target up.
	EXPECT_EQ(invoker.Target(), nullptr);
	EXPECT_EQ(invoker.Invoke(), B_BAD_PORT_ID);
}

TEST_F(MessengerTest, InvokerTargetingALooperOnlyReachesItsPreferredHandler)
{
	ASSERT_TRUE(looper->Lock());
	// Set under the lock because the looper is already running and reads it when it dispatches.
	looper->SetPreferredHandler(handler);
	looper->Unlock();
	BInvoker invoker(new BMessage('pref'), NULL, looper);
	BLooper* targetLooper = NULL;
	// Reports no handler although a preferred one is set: the invoker stores only the looper, and
	// the handler is looked up when the message is delivered.
	EXPECT_EQ(invoker.Target(&targetLooper), nullptr);
	EXPECT_EQ(targetLooper, looper);
	EXPECT_EQ(invoker.Invoke(), B_OK);
	ASSERT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(handler->received, std::vector<uint32>{'pref'});
	looper->Unlock();
}

}  // namespace
