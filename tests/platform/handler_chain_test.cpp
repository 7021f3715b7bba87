// The handler chain: what a handler does not handle goes on to its next handler, which must
// run in the same looper's thread under that looper's lock. Loopers that never run are
// locked by their creator, this thread, so no thread of theirs is involved.
#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestLooper.h"

using tmtest::TestLooper;

namespace {

// Passes every message on, after noting that it saw it.
class RelayHandler : public BHandler {
public:
	RelayHandler(const char* name, std::vector<std::string>* log)
		: BHandler(name),
		  fLog(log)
	{}

	void MessageReceived(BMessage* message) override
	{
		fLog->push_back(Name());
		BHandler::MessageReceived(message);
	}

private:
	std::vector<std::string>* fLog;
};

class HandlerChain : public ::testing::Test {
protected:
	void SetUp() override
	{
		looper->onMessage = [this](BMessage*) { log.push_back("looper"); };
		other->onMessage = [this](BMessage*) { log.push_back("other looper"); };
		looper->AddHandler(&first);
		looper->AddHandler(&second);
		other->AddHandler(&elsewhere);
	}

	void TearDown() override
	{
		looper->Quit();
		other->Quit();
	}

	// Who saw a message that reaches first and is handled by nobody before the end.
	std::vector<std::string> Relay()
	{
		log.clear();
		BMessage message('rely');
		looper->DispatchMessage(&message, &first);
		return log;
	}

	std::vector<std::string> log;
	TestLooper* looper = new TestLooper(NULL, "chain looper");
	TestLooper* other = new TestLooper(NULL, "other looper");
	RelayHandler first{"first", &log};
	RelayHandler second{"second", &log};
	RelayHandler elsewhere{"elsewhere", &log};
	RelayHandler loose{"loose", &log};
};

TEST_F(HandlerChain, JoiningALooperChainsToItAndLeavingUnchains)
{
	EXPECT_EQ(first.NextHandler(), looper);
	EXPECT_EQ(looper->NextHandler(), nullptr);
	EXPECT_EQ(Relay(), (std::vector<std::string>{"first", "looper"}));
	ASSERT_TRUE(looper->RemoveHandler(&second));
	EXPECT_EQ(second.NextHandler(), nullptr);
	EXPECT_EQ(second.Looper(), nullptr);
}

enum class Next { kNone, kSameLooper, kTheLooper, kAnotherLoopersHandler, kAnotherLooper, kLoose };

struct NextCase {
	const char* name;
	Next next;
	bool unlocked;  // the looper's lock given up first
	bool accepted;
};

class NextHandlerChoice : public HandlerChain, public ::testing::WithParamInterface<NextCase> {
protected:
	BHandler* Named(Next next)
	{
		switch (next) {
			case Next::kNone: return NULL;
			case Next::kSameLooper: return &second;
			case Next::kTheLooper: return looper;
			case Next::kAnotherLoopersHandler: return &elsewhere;
			case Next::kAnotherLooper: return other;
			case Next::kLoose: return &loose;
		}
		return NULL;
	}
};

TEST_P(NextHandlerChoice, OnlyAHandlerOfTheSameLockedLooperIsTaken)
{
	const NextCase& c = GetParam();
	BHandler* next = Named(c.next);
	if (c.unlocked)
		looper->Unlock();
	first.SetNextHandler(next);
	if (c.unlocked) {
		ASSERT_TRUE(looper->Lock());
	}
	if (c.accepted) {
		EXPECT_EQ(first.NextHandler(), next);
		return;
	}
	EXPECT_EQ(first.NextHandler(), looper) << "the chain changed";
	EXPECT_EQ(Relay(), (std::vector<std::string>{"first", "looper"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, NextHandlerChoice,
	::testing::Values(NextCase{"SameLooper", Next::kSameLooper, false, true},
		NextCase{"TheLooperItself", Next::kTheLooper, false, true},
		NextCase{"None", Next::kNone, false, true},
		NextCase{"SameLooperUnlocked", Next::kSameLooper, true, false},
		NextCase{"NoneUnlocked", Next::kNone, true, false},
		NextCase{"AnotherLoopersHandler", Next::kAnotherLoopersHandler, false, false},
		NextCase{"AnotherLooper", Next::kAnotherLooper, false, false},
		NextCase{"HandlerInNoLooper", Next::kLoose, false, false}),
	[](const ::testing::TestParamInfo<NextCase>& info) { return info.param.name; });

TEST_F(HandlerChain, AHandlerInNoLooperKeepsItsChain)
{
	loose.SetNextHandler(&first);
	EXPECT_EQ(loose.NextHandler(), nullptr);
}

TEST_F(HandlerChain, AnAcceptedNextHandlerGetsWhatIsPassedOn)
{
	first.SetNextHandler(&second);
	EXPECT_EQ(Relay(), (std::vector<std::string>{"first", "second", "looper"}));
}

}  // namespace
