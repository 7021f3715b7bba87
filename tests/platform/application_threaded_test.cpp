// The application: its loop in the caller's thread, the end of every other looper
// before Run() returns, signals as quit requests, and a fresh start after each one.
#include <Activity.h>
#include <AppDefs.h>
#include <Application.h>
#include <DisplayLink.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TestLooper.h"
#include "Waiting.h"

using tmtest::Ending;
using tmtest::kWaitLimitMicros;
using tmtest::TestLooper;

namespace {

const char* const kSignature = "application/x-vnd.Test-MessagingApp";

// Turns the hook calls into lines of text, so a test can compare what arrived, and in which order,
// with one expected vector. The two callbacks let a test act from inside the application's loop.
class TestApp : public BApplication {
public:
	explicit TestApp(const char* signature = kSignature)
		: BApplication(signature)
	{}

	void ReadyToRun() override
	{
		// Tells the first call, made during start-up, from one caused by a later B_READY_TO_RUN,
		// which is logged as plain "ready".
		log.push_back(IsLaunching() ? "ready while launching" : "ready");
		if (onReady) {
			// Taken out and cleared before the call, because ReadyToRun() can come again and a
			// second run would post the test's messages twice. A moved-from std::function has no
			// specified content, hence the explicit NULL.
			std::function<void()> once = std::move(onReady);
			onReady = NULL;
			once();
		}
	}

	void ArgvReceived(int32 argc, char** argv) override
	{
		// Two arguments, "TintmarkGUI" and "file", give "argv:TintmarkGUI,file"; an argc of 0
		// gives a bare "argv".
		std::string line = "argv";
		for (int32 i = 0; i < argc; i++)
			line += std::string(i == 0 ? ":" : ",") + argv[i];
		log.push_back(line);
	}

	void RefsReceived(BMessage*) override { log.push_back("refs"); }
	void AboutRequested() override { log.push_back("about"); }

	void MessageReceived(BMessage* message) override
	{
		// A test that sets onMessage takes over entirely: nothing is logged then. Otherwise the
		// code is spelled out from its highest byte down, so 'user' becomes "message user".
		if (onMessage)
			onMessage(message);
		else
			log.push_back("message "
				+ std::string{char(message->what >> 24), char(message->what >> 16),
					char(message->what >> 8), char(message->what)});
	}

	std::function<void()> onReady;
	std::function<void(BMessage*)> onMessage;
	// Needs no lock: the hooks write it in the thread that called Run(), and the tests read it in
	// that same thread after Run() has returned.
	std::vector<std::string> log;
};

// Records the order in which loopers are asked to quit.
class OrderedLooper : public TestLooper {
public:
	// The ending, the list and the mutex are borrowed and must outlive the looper; here they
	// belong to the fixture.
	OrderedLooper(Ending* ending, const char* name, std::vector<std::string>* order,
		std::mutex* orderMutex)
		: TestLooper(ending, name),
		  fOrder(order),
		  fOrderMutex(orderMutex)
	{}

	bool QuitRequested() override
	{
		// The loopers run in threads of their own but share one list, so the append is guarded.
		// The name goes in before the answer is given, so a refusal is recorded too.
		std::lock_guard<std::mutex> guard(*fOrderMutex);
		fOrder->push_back(Name());
		return TestLooper::QuitRequested();
	}

private:
	std::vector<std::string>* fOrder;
	std::mutex* fOrderMutex;
};

class ApplicationTest : public ::testing::Test {
protected:
	// No window server in these tests.
	void SetUp() override { BPrivate::set_display_hooks({NULL, NULL}); }

	void TearDown() override
	{
		// The application is a local of the test body and is already destroyed here. A pointer or
		// a piece of work left behind would spoil the next test in this process.
		EXPECT_EQ(be_app, nullptr);
		EXPECT_TRUE(BPrivate::wait_until_idle(kWaitLimitMicros));
	}

	// Starts loopers with these names; refusers answer QuitRequested() with false.
	void StartLoopers(const std::vector<const char*>& names, const std::vector<bool>& refuses = {})
	{
		// Given its full size before the first looper exists, since each looper keeps a pointer to
		// its element and growing the vector would move them. A second call needs the earlier
		// loopers to be gone.
		endings = std::vector<Ending>(names.size());
		for (size_t i = 0; i < names.size(); i++) {
			OrderedLooper* looper = new OrderedLooper(&endings[i], names[i], &asked, &askedMutex);
			// A list shorter than the names leaves the rest agreeing: {false, true} for three
			// loopers makes only the second refuse. It is set before Run(), while no other thread
			// can read it.
			looper->agreesToQuit = i >= refuses.size() || !refuses[i];
			threads.push_back(looper->Run());
			// A negative value is an error code instead of a thread. The assertion leaves only
			// this function, not the test that called it.
			ASSERT_GE(threads.back(), 0);
			loopers.push_back(looper);
		}
	}

	std::vector<std::string> Asked()
	{
		// Gives a copy made under the lock, so the caller can compare it while loopers may still
		// be adding names.
		std::lock_guard<std::mutex> guard(askedMutex);
		return asked;
	}

	std::vector<Ending> endings;
	std::vector<BLooper*> loopers;
	std::vector<thread_id> threads;
	std::mutex askedMutex;
	std::vector<std::string> asked;
};

TEST_F(ApplicationTest, QuitRequestAsksEveryLooperInTurnAndRunReturnsAfterTheirDestructors)
{
	TestApp app;
	StartLoopers({"first", "second", "third"});
	// Posted from ReadyToRun(), so the request is handled by a loop that is already running.
	app.onReady = [&app] { app.PostMessage(B_QUIT_REQUESTED); };
	const thread_id appThread = app.Run();

	// Run() starts no thread for the application: it loops in the caller's and returns that
	// thread's id.
	EXPECT_EQ(appThread, find_thread(NULL));
	EXPECT_EQ(Asked(), (std::vector<std::string>{"first", "second", "third"}));
	for (size_t i = 0; i < endings.size(); i++) {
		EXPECT_TRUE(endings[i].destroyed) << i;
		// Each looper must be destroyed in its own thread, the one its Run() reported, not in the
		// application's.
		EXPECT_EQ(endings[i].thread, threads[i]) << i;
		EXPECT_EQ(endings[i].asked, 1) << i;
	}
}

TEST_F(ApplicationTest, RefusingLooperKeepsTheApplicationUntilItQuitsAndThenEndsAnyway)
{
	TestApp app;
	StartLoopers({"agrees", "refuses", "after"}, {false, true, false});
	bool refuserStillThere = false;
	bool firstGone = false;
	bool lastUntouched = false;
	app.onReady = [&app] {
		// Both messages are queued in this order, so 'chck' is handled only after the quit request
		// has been dealt with and refused.
		app.PostMessage(B_QUIT_REQUESTED);
		app.PostMessage('chck');
	};
	app.onMessage = [&](BMessage*) {
		// Asking stops at the first refusal: "agrees" has already gone, "refuses" was asked and
		// stays, "after" has not been asked. The final round then asks "refuses" again and "after"
		// for the first time, which gives the four names expected below.
		firstGone = endings[0].destroyed;
		refuserStillThere = !endings[1].destroyed;
		lastUntouched = endings[2].asked == 0;
		// Ends the loop without asking the application again; after the refusal nothing else would
		// make Run() return.
		app.Quit();
	};
	app.Run();

	EXPECT_TRUE(firstGone);
	EXPECT_TRUE(refuserStillThere);
	EXPECT_TRUE(lastUntouched);
	// At the end each looper still running is asked once more and quit whatever it says.
	EXPECT_EQ(Asked(), (std::vector<std::string>{"agrees", "refuses", "refuses", "after"}));
	for (size_t i = 0; i < endings.size(); i++) {
		EXPECT_TRUE(endings[i].destroyed) << i;
		EXPECT_EQ(endings[i].thread, threads[i]) << i;
	}
}

TEST_F(ApplicationTest, QuitFromAnotherThreadEndsRun)
{
	TestApp app;
	StartLoopers({"window"});
	std::thread quitter;
	app.onReady = [&] { quitter = std::thread([&app] { app.Quit(); }); };
	app.Run();
	// Run() can return while the other thread is still inside Quit(), so it is joined before the
	// application goes. A std::thread destroyed while joinable would also terminate the process.
	quitter.join();
	EXPECT_EQ(Asked(), std::vector<std::string>{"window"});
	EXPECT_TRUE(endings[0].destroyed);
	// Nothing serves the application any more.
	EXPECT_EQ(be_app_messenger.SendMessage('late'), B_BAD_PORT_ID);
}

struct SignalCase {
	const char* name;
	int signal;
	// raise() delivers to the calling thread, whereas kill() lets the system choose any thread
	// that does not block the signal, so both ways in are covered.
	bool toProcess;  // kill() to the process rather than raise() in the app's thread
};

class ApplicationSignal : public ApplicationTest,
						  public ::testing::WithParamInterface<SignalCase> {};

TEST_P(ApplicationSignal, SignalBecomesAQuitRequestAndItsHandlingIsRestoredAfterwards)
{
	// With NULL for the new action, sigaction() only reads the current one.
	struct sigaction before = {};
	ASSERT_EQ(sigaction(GetParam().signal, NULL, &before), 0);
	{
		TestApp app;
		StartLoopers({"window"});
		// GetParam() is static, so the lambda can use it without capturing anything.
		app.onReady = [] {
			if (GetParam().toProcess)
				kill(getpid(), GetParam().signal);
			else
				raise(GetParam().signal);
		};
		app.Run();
		EXPECT_EQ(Asked(), std::vector<std::string>{"window"});
		EXPECT_TRUE(endings[0].destroyed);
	}
	// Read after the inner block, once the application's destructor has run.
	struct sigaction after = {};
	ASSERT_EQ(sigaction(GetParam().signal, NULL, &after), 0);
	EXPECT_EQ(after.sa_handler, before.sa_handler);
}

INSTANTIATE_TEST_SUITE_P(Signals, ApplicationSignal,
	::testing::Values(SignalCase{"TermRaised", SIGTERM, false},
		SignalCase{"IntRaised", SIGINT, false}, SignalCase{"TermToTheProcess", SIGTERM, true},
		SignalCase{"IntToTheProcess", SIGINT, true}, SignalCase{"HupToTheProcess", SIGHUP, true}),
	[](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

TEST_F(ApplicationTest, HangupIgnoredAtTheStartStaysIgnored)
{
	struct sigaction ignore = {}, before = {}, during = {};
	// A process started under nohup finds SIGHUP like this, and the application must not take it
	// over.
	ignore.sa_handler = SIG_IGN;
	ASSERT_EQ(sigaction(SIGHUP, &ignore, &before), 0);
	{
		TestApp app;
		sigaction(SIGHUP, NULL, &during);
	}
	// Put back before the check, so that a failure does not leave SIGHUP ignored for later tests.
	sigaction(SIGHUP, &before, NULL);
	EXPECT_EQ(during.sa_handler, SIG_IGN);
}

// The command interrupts the program that runs it, then itself: the program hears it once the
// command has ended, and the command dies of it, as of a terminal's Ctrl+C.
TEST_F(ApplicationTest, InterruptWhileACommandRunsEndsTheApplicationOnceTheCommandHasEnded)
{
#if defined(__SANITIZE_THREAD__)
	// ThreadSanitizer's runtime runs a signal's handler when the thread that took it next calls
	// into the runtime; in `make test`'s ThreadSanitizer run the interrupt here was, now and
	// then, never handled. The plain and AddressSanitizer runs keep the case.
	GTEST_SKIP() << "signal handlers run late under ThreadSanitizer";
#endif
	TestApp app;
	StartLoopers({"window"});
	int status = 0;
	// $PPID is this process and $$ the shell. "exit 3" is reached only if the shell survives its
	// own interrupt, and the status would then be 3 << 8 rather than a death by signal. The
	// command holds up the application's thread until it ends.
	app.onReady = [&status] { status = system("kill -INT $PPID; kill -INT $$; exit 3"); };
	// A lost interrupt would leave nothing to end the application.
	tmtest::Gate ended;
	std::atomic<bool> lost{false};
	// If the gate is not opened in time, this posts the quit request itself, so a lost interrupt
	// becomes a failed check instead of a test that hangs.
	std::thread watchdog([&] {
		if (!ended.Wait()) {
			lost = true;
			app.PostMessage(B_QUIT_REQUESTED);
		}
	});
	app.Run();
	// Opened before the join, or the watchdog would wait out its whole limit and report a loss.
	ended.Open();
	watchdog.join();
	EXPECT_FALSE(lost) << "the interrupt sent during the command was lost";
	EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
	EXPECT_EQ(Asked(), std::vector<std::string>{"window"});
	EXPECT_TRUE(endings[0].destroyed);
}

struct CommandCase {
	const char* name;
	const char* command;
	// The raw wait status: an exit code sits in the second byte, so "exit 3" gives 768, while a
	// killing signal is the low bits alone. 127 is the shell's code for a command it cannot find.
	int status;
};

class SystemCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(SystemCommand, GivesTheShellsWaitStatus)
{
	EXPECT_EQ(system(GetParam().command), GetParam().status);
}

// The command beginning with a dash must be looked up as a command, giving 127, and not be read as
// an option of the shell. The grep succeeds only if the command's mask of blocked signals is all
// zeros.
INSTANTIATE_TEST_SUITE_P(Commands, SystemCommand,
	::testing::Values(CommandCase{"Exits", "exit 3", 3 << 8},
		CommandCase{"KilledBySignal", "kill -TERM $$", SIGTERM},
		CommandCase{"Missing", "/nonexistent/tool", 127 << 8},
		CommandCase{"BeginsWithADash", "-n 2>/dev/null", 127 << 8},
		// Whatever the caller blocks, the command gets as its own mask.
		CommandCase{"KeepsTheCallersMask", "grep -q '^SigBlk:[[:space:]]*0*$' /proc/self/status",
			0}),
	[](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(SystemCommandTest, NoCommandAsksWhetherThereIsAShell)
{
	EXPECT_NE(system(NULL), 0);
}

TEST_F(ApplicationTest, EachApplicationStartsAfreshAfterThePreviousOneIsDestroyed)
{
	// A default messenger has no target, so the checks on the previous one hold in the first round
	// as well.
	BMessenger previous;
	for (int round = 0; round < 3; round++) {
		SCOPED_TRACE(round);
		TestApp app;
		ASSERT_EQ(app.InitCheck(), B_OK);
		EXPECT_EQ(be_app, &app);
		EXPECT_EQ(be_app_messenger, BMessenger(&app));
		EXPECT_TRUE(be_app_messenger.IsValid());
		// The old application's messenger reaches nothing, not the new one.
		EXPECT_FALSE(previous.IsValid());
		EXPECT_EQ(previous.SendMessage('old_'), B_BAD_PORT_ID);
		// Kept beyond this application's destruction, for the next round to prove that it does not
		// reach the successor.
		previous = be_app_messenger;

		StartLoopers({"window"});
		app.onReady = [&app] { app.PostMessage(B_QUIT_REQUESTED); };
		app.Run();
		EXPECT_TRUE(endings[0].destroyed);
		EXPECT_EQ(app.log, std::vector<std::string>{"ready while launching"});
		// The fixture lasts through all three rounds, so the names, pointers and thread ids of
		// loopers that have ended are dropped here. StartLoopers() replaces the endings itself.
		asked.clear();
		loopers.clear();
		threads.clear();
	}
	EXPECT_EQ(be_app, nullptr);
	EXPECT_FALSE(be_app_messenger.IsValid());
}

struct HookCase {
	const char* name;
	// A function rather than a message, so that the message is built inside the running test.
	std::function<BMessage()> make;
	const char* logged;
};

class ApplicationHook : public ApplicationTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(ApplicationHook, SystemMessagesReachTheirHooks)
{
	TestApp app;
	app.onReady = [&app] {
		BMessage message = GetParam().make();
		app.PostMessage(&message);
		// Queued behind the message under test, so its hook has run before the application quits.
		app.PostMessage(B_QUIT_REQUESTED);
	};
	app.Run();
	EXPECT_EQ(app.log, (std::vector<std::string>{"ready while launching", GetParam().logged}));
}

INSTANTIATE_TEST_SUITE_P(Messages, ApplicationHook,
	::testing::Values(HookCase{"Refs", [] { return BMessage(B_REFS_RECEIVED); }, "refs"},
		HookCase{"About", [] { return BMessage(B_ABOUT_REQUESTED); }, "about"},
		HookCase{"ReadyAgain", [] { return BMessage(B_READY_TO_RUN); }, "ready"},
		HookCase{"Argv",
			[] {
				BMessage message(B_ARGV_RECEIVED);
				// Must match the number of "argv" items; adding a string twice under one name
				// makes two items of one field.
				message.AddInt32("argc", 2);
				message.AddString("argv", "TintmarkGUI");
				message.AddString("argv", "file");
				return message;
			},
			"argv:TintmarkGUI,file"},
		HookCase{"Other", [] { return BMessage('user'); }, "message user"}),
	[](const ::testing::TestParamInfo<HookCase>& info) { return info.param.name; });

TEST_F(ApplicationTest, RepliesWithoutAReplyHandlerComeToTheApplication)
{
	TestApp app;
	TestLooper* responder = new TestLooper(NULL, "responder");
	responder->onMessage = [](BMessage* message) { message->SendReply('answ'); };
	ASSERT_GE(responder->Run(), 0);
	bool cameAsReply = false;
	// Names no reply handler, which is what sends the answer to the application. IsReply() below
	// tells it from a message that was merely posted with the same code.
	app.onReady = [&] { BMessenger(responder).SendMessage('askq'); };
	app.onMessage = [&](BMessage* message) {
		cameAsReply = message->what == 'answ' && message->IsReply();
		app.Quit();
	};
	app.Run();
	EXPECT_TRUE(cameAsReply);
}

TEST_F(ApplicationTest, OnlyTheApplicationsOwnSignatureGivesAMessenger)
{
	TestApp app;
	struct {
		const char* signature;
		// -1 stands for no particular team; otherwise only this process's own id is accepted. The
		// signature is compared without regard to case.
		team_id team;
		status_t status;
	} cases[] = {
		{kSignature, -1, B_OK},
		{"Application/X-VND.test-messagingapp", -1, B_OK},
		{kSignature, getpid(), B_OK},
		{kSignature, getpid() + 1, B_BAD_TEAM_ID},
		{"application/x-vnd.Someone-Else", -1, B_BAD_VALUE},
		{NULL, -1, B_BAD_TYPE},
	};
	for (const auto& each : cases) {
		SCOPED_TRACE(each.signature != NULL ? each.signature : "NULL");
		// Starts with a value no case expects, so a constructor that left it alone would fail the
		// check.
		status_t status = B_ERROR;
		BMessenger messenger(each.signature, each.team, &status);
		EXPECT_EQ(status, each.status);
		EXPECT_EQ(messenger == be_app_messenger, each.status == B_OK);
	}
}

TEST_F(ApplicationTest, SignatureMustNameAnApplicationAndOnlyOneAppExistsAtATime)
{
	// No signature, an empty one, a type that is no application, and the application type with
	// nothing after the slash.
	for (const char* signature : {(const char*)NULL, "", "text/plain", "application/"}) {
		status_t status = B_OK;
		BApplication refused(signature, &status);
		EXPECT_EQ(status, B_BAD_VALUE) << (signature != NULL ? signature : "NULL");
		EXPECT_EQ(refused.InitCheck(), B_BAD_VALUE);
		EXPECT_EQ(be_app, nullptr);
		// A refused application never becomes be_app, and its Run() returns the error instead of
		// looping.
		EXPECT_EQ(refused.Run(), B_BAD_VALUE);
	}
	TestApp first;
	status_t status = B_OK;
	BApplication second("application/x-vnd.Test-Second", &status);
	EXPECT_EQ(status, B_ALREADY_RUNNING);
	// The refused second application must not displace the running one.
	EXPECT_EQ(be_app, &first);
	EXPECT_STREQ(first.Signature(), kSignature);
}

std::atomic<int32> gConnects{0};
std::atomic<int32> gDisconnects{0};

status_t count_connect()
{
	gConnects++;
	return B_OK;
}

void count_disconnect()
{
	gDisconnects++;
}

status_t refuse_connect()
{
	// The death test below looks for this text on the child's standard error.
	fprintf(stderr, "test: no display for this application\n");
	return B_ERROR;
}

TEST_F(ApplicationTest, TheDisplayIsConnectedForTheApplicationsLifeAndItsAbsenceEndsTheProcess)
{
	gConnects = 0;
	gDisconnects = 0;
	BPrivate::set_display_hooks({count_connect, count_disconnect});
	{
		TestApp app;
		EXPECT_EQ(gConnects, 1);
		EXPECT_EQ(gDisconnects, 0);
	}
	EXPECT_EQ(gConnects, 1);
	EXPECT_EQ(gDisconnects, 1);

	// This style runs the test program anew for the child instead of going on from a bare fork,
	// which is unreliable once a process has had several threads.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	BPrivate::set_display_hooks({refuse_connect, count_disconnect});
	EXPECT_EXIT({ TestApp app; }, ::testing::ExitedWithCode(1), "no display for this application");
	BPrivate::set_display_hooks({NULL, NULL});
}

// From here on this process can start no thread: its user may have no more processes than it
// has. Root is not held to that limit, so the process becomes nobody first.
void forbid_new_threads()
{
	// The groups go first, since a process that has given up root may no longer change them.
	// Status 2 keeps a failed preparation from passing as the expected status 1.
	if (geteuid() == 0
		&& (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
		_exit(2);
	// On Linux the limit counts threads, and this one already makes up the single one allowed.
	// Lowering the hard limit too keeps it from being raised again.
	rlimit none = {1, 1};
	if (setrlimit(RLIMIT_NPROC, &none) != 0)
		_exit(2);
}

struct UnstartableThread {
	const char* what;
	std::function<void()> start;
	// A pattern anchored at both ends with one newline, so any further line on standard error
	// fails the test.
	const char* said;
};

class ApplicationThreadFailure : public ApplicationTest,
								 public ::testing::WithParamInterface<UnstartableThread> {};

TEST_P(ApplicationThreadFailure, IsReportedInOneLineAndEndsTheProcessWithStatusOne)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(GetParam().start(), ::testing::ExitedWithCode(1), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Threads, ApplicationThreadFailure,
	::testing::Values(UnstartableThread{"signals",
						  [] {
							  // Set before the application exists, so the first thread it needs,
							  // the one for quit signals, cannot start.
							  forbid_new_threads();
							  TestApp app;
						  },
						  "^[^\n]*: cannot start a thread for quit signals: [^\n]+\n$"},
		UnstartableThread{"window",
			[] {
				// Built before the limit is set, so its own thread starts and the window's is the
				// one that fails.
				TestApp app;
				forbid_new_threads();
				BWindow* window = new BWindow(BRect(10, 10, 100, 100), "Unstartable",
					B_TITLED_WINDOW, 0);
				window->Show();
			},
			"^[^\n]*: cannot start a thread for the window \"Unstartable\": [^\n]+\n$"}),
	[](const ::testing::TestParamInfo<UnstartableThread>& info) { return info.param.what; });

}  // namespace
