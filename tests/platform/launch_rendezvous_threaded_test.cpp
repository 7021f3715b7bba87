// Single launch: the folder where the copies of an application meet is the user's alone, the
// first start runs and every later one hands it its message, two starts at once never both
// run, a socket left by a killed copy is replaced, a start while the running copy ends waits
// for that end, and a peer of another user is not heard.
#include <AppDefs.h>
#include <LaunchRendezvous.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Environment.h"
#include "Waiting.h"

namespace fs = std::filesystem;
using BPrivate::LaunchRendezvous;
using tmtest::Gate;

namespace {

constexpr char kSignature[] = "application/x-vnd.Test-Launch";

// A runtime folder of the test's own, the user's with mode 0700, and $TMPDIR beside it.
class Rendezvous : public ::testing::Test {
protected:
	Rendezvous()
		: fRoot("tm-launch"),
		  fRuntimeVariable("XDG_RUNTIME_DIR", Runtime()),
		  fTemporaryVariable("TMPDIR", fRoot.Path() + "/tmp")
	{
		fs::create_directories(Runtime());
		fs::create_directories(fRoot.Path() + "/tmp");
		chmod(Runtime().c_str(), 0700);
	}

	std::string Runtime() const { return fRoot.Path() + "/runtime"; }
	std::string Folder() const { return Runtime() + "/tintmark-launch"; }

	struct Start {
		status_t status;
		std::unique_ptr<LaunchRendezvous> rendezvous;
		std::string why;
	};

	Start Join(const BMessage& message) { return Join(message, Counting()); }

	Start Join(const BMessage& message, LaunchRendezvous::Arrival arrival)
	{
		Start start;
		start.status = LaunchRendezvous::Join(kSignature, message, std::move(arrival),
			&start.rendezvous, &start.why);
		return start;
	}

	// Takes every message, remembering its argv.
	LaunchRendezvous::Arrival Counting()
	{
		return [this](BMessage* message) {
			std::lock_guard<std::mutex> guard(fMutex);
			const char* argument;
			if (message->FindString("argv", 1, &argument) != B_OK)
				argument = "";
			fArrived.push_back(std::string(1, char(message->what & 0xff)) + argument);
			return true;
		};
	}

	std::vector<std::string> Arrived()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fArrived;
	}

	static BMessage Arguments(const char* argument)
	{
		BMessage message(B_ARGV_RECEIVED);
		message.AddInt32("argc", 2);
		message.AddString("argv", "program");
		message.AddString("argv", argument);
		return message;
	}

private:
	tmtest::TempFolder fRoot;
	tmtest::ScopedVariable fRuntimeVariable;
	tmtest::ScopedVariable fTemporaryVariable;
	std::mutex fMutex;
	std::vector<std::string> fArrived;
};

TEST_F(Rendezvous, TheFolderIsTheUsersAloneOrRefused)
{
	struct Case {
		const char* name;
		std::function<void(const std::string& runtime, const std::string& folder)> prepare;
		status_t expected;
		const char* lies;  // "runtime" or "tmp"
	};
	const std::vector<Case> cases = {
		{"made in the runtime folder", [](auto&, auto&) {}, B_OK, "runtime"},
		{"runtime folder open to others: $TMPDIR",
			[](auto& runtime, auto&) { chmod(runtime.c_str(), 0755); }, B_OK, "tmp"},
		{"runtime folder unset: $TMPDIR", [](auto&, auto&) { unsetenv("XDG_RUNTIME_DIR"); }, B_OK,
			"tmp"},
		{"folder open to others",
			[](auto&, auto& folder) {
				mkdir(folder.c_str(), 0700);
				chmod(folder.c_str(), 0711);
			},
			B_NOT_ALLOWED, nullptr},
		{"a link in the folder's place",
			[](auto& runtime, auto& folder) {
				mkdir((runtime + "/elsewhere").c_str(), 0700);
				symlink((runtime + "/elsewhere").c_str(), folder.c_str());
			},
			B_NOT_ALLOWED, nullptr},
		{"a file in the folder's place",
			[](auto&, auto& folder) { close(open(folder.c_str(), O_CREAT | O_WRONLY, 0600)); },
			B_NOT_ALLOWED, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		tmtest::ScopedVariable runtime("XDG_RUNTIME_DIR", Runtime());
		std::error_code ignored;
		fs::remove_all(Folder(), ignored);
		fs::remove_all(Runtime() + "/elsewhere", ignored);
		chmod(Runtime().c_str(), 0700);
		c.prepare(Runtime(), Folder());
		int folder = -1;
		std::string path, why;
		status_t status = BPrivate::open_launch_folder(&folder, &path, &why);
		if (folder >= 0)
			close(folder);
		EXPECT_EQ(status, c.expected) << why;
		if (c.lies != nullptr) {
			EXPECT_EQ(fs::path(path).parent_path().filename(), c.lies) << path;
			struct stat info;
			ASSERT_EQ(lstat(path.c_str(), &info), 0);
			EXPECT_EQ(info.st_mode & 07777, 0700u);
		} else
			EXPECT_NE(why.find(Folder()), std::string::npos) << why;
	}
}

TEST_F(Rendezvous, TheFirstStartRunsAndLaterOnesHandItTheirMessage)
{
	Start first = Join(Arguments("unused"));
	ASSERT_EQ(first.status, B_OK) << first.why;
	EXPECT_EQ(Join(Arguments("one")).status, B_ALREADY_RUNNING);
	EXPECT_EQ(Join(BMessage(B_SILENT_RELAUNCH)).status, B_ALREADY_RUNNING);
	EXPECT_EQ(Arrived(), (std::vector<std::string>{"Gone", "1"}));
	first.rendezvous.reset();
	// Once it has ended, the next start runs.
	EXPECT_EQ(Join(Arguments("two")).status, B_OK);
}

TEST_F(Rendezvous, OfStartsAtOnceExactlyOneRuns)
{
	constexpr int kStarts = 8;
	std::vector<Start> starts(kStarts);
	std::vector<std::thread> threads;
	Gate go;
	for (int i = 0; i < kStarts; i++) {
		threads.emplace_back([&, i] {
			go.Wait();
			starts[i] = Join(Arguments("racing"));
		});
	}
	go.Open();
	for (std::thread& thread : threads)
		thread.join();
	int running = 0;
	for (const Start& start : starts) {
		EXPECT_TRUE(start.status == B_OK || start.status == B_ALREADY_RUNNING) << start.why;
		running += start.status == B_OK;
	}
	EXPECT_EQ(running, 1);
	EXPECT_EQ(Arrived().size(), size_t(kStarts - 1));
}

TEST_F(Rendezvous, ASocketLeftByAKilledCopyIsReplaced)
{
	Start first = Join(Arguments("first"));
	ASSERT_EQ(first.status, B_OK);
	std::vector<std::string> names;
	for (const auto& entry : fs::directory_iterator(Folder()))
		names.push_back(entry.path().filename());
	first.rendezvous.reset();
	// What a copy killed while it ran leaves: the socket, bound and no longer listened on.
	std::string socketPath;
	for (const std::string& name : names) {
		if (name.ends_with(".socket"))
			socketPath = Folder() + "/" + name;
	}
	ASSERT_FALSE(socketPath.empty());
	ASSERT_TRUE(fs::exists(fs::symlink_status(socketPath)));

	Start next = Join(Arguments("next"));
	ASSERT_EQ(next.status, B_OK) << next.why;
	EXPECT_EQ(Join(Arguments("later")).status, B_ALREADY_RUNNING);
	EXPECT_EQ(Arrived(), (std::vector<std::string>{"Glater"}));
}

TEST_F(Rendezvous, AStartWhileTheRunningCopyEndsWaitsForItsEnd)
{
	Gate asked;
	Start ending = Join(Arguments("ending"), [&](BMessage*) {
		asked.Open();
		return false;
	});
	ASSERT_EQ(ending.status, B_OK);
	Start later;
	Gate done;
	std::thread starting([&] {
		later = Join(Arguments("later"));
		done.Open();
	});
	ASSERT_TRUE(asked.Wait());
	// Told the copy is ending, the start waits for it: it cannot have run beside it.
	EXPECT_FALSE(done.IsOpen());
	ending.rendezvous.reset();
	EXPECT_TRUE(done.Wait());
	starting.join();
	EXPECT_EQ(later.status, B_OK) << later.why;
}

TEST_F(Rendezvous, APeerOfAnotherUserIsNotHeard)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root, to connect as another user";
	Start first = Join(Arguments("first"));
	ASSERT_EQ(first.status, B_OK);
	std::string socketPath;
	for (const auto& entry : fs::directory_iterator(Folder())) {
		if (entry.path().extension() == ".socket")
			socketPath = entry.path();
	}
	// The folders let the other user through, as a mistaken chmod would.
	chmod(fs::path(Runtime()).parent_path().c_str(), 0711);
	chmod(Runtime().c_str(), 0711);
	chmod(Folder().c_str(), 0711);
	chmod(socketPath.c_str(), 0777);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		if (setgid(65534) != 0 || setuid(65534) != 0)
			_exit(2);
		int fd = socket(AF_UNIX, SOCK_STREAM, 0);
		sockaddr_un address{};
		address.sun_family = AF_UNIX;
		snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
		if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
			_exit(3);
		BMessage message(B_SILENT_RELAUNCH);
		char bytes[256];
		uint32 size = uint32(message.FlattenedSize());
		message.Flatten(bytes, sizeof(bytes));
		// Heard or not, it may be cut off: no SIGPIPE.
		(void)!send(fd, &size, sizeof(size), MSG_NOSIGNAL);
		(void)!send(fd, bytes, size, MSG_NOSIGNAL);
		char answer;
		// Closed unanswered (reset, as what it sent was never read).
		_exit(read(fd, &answer, 1) <= 0 ? 0 : 4);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	EXPECT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
	EXPECT_TRUE(Arrived().empty());
}

}  // namespace
