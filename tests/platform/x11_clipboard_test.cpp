// The system clipboard as the X CLIPBOARD selection, on an Xvfb of the test's own: two
// bridges stand for two Be programs and exchange the whole message, xclip stands for the other
// X programs, and an owner that never answers (xclip stopped) gives a timeout, not a hang. The
// X server going away ends only the bridge: from then on it fails every read and write.
#include <AppDefs.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <TypeConstants.h>
#include <x11/X11Clipboard.h>

#include "Environment.h"
#include "MessageLog.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

using BPrivate::x11::X11Clipboard;
using namespace tmtest;

namespace {

// Starts a program with stdin from a file (or /dev/null) and stdout to a pipe (or nowhere).
pid_t spawn(const std::vector<std::string>& args, const std::string& input = "/dev/null",
	int output = -1)
{
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
	if (output >= 0)
		posix_spawn_file_actions_adddup2(&actions, output, 1);
	else
		posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	std::vector<char*> argv;
	for (const std::string& arg : args)
		argv.push_back(const_cast<char*>(arg.c_str()));
	argv.push_back(nullptr);
	pid_t pid = -1;
	if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
		pid = -1;
	posix_spawn_file_actions_destroy(&actions);
	return pid;
}

void stop(pid_t pid)
{
	if (pid <= 0)
		return;
	kill(pid, SIGCONT);
	kill(pid, SIGTERM);
	waitpid(pid, nullptr, 0);
}

std::string text_of(const BMessage& clip)
{
	const void* data = nullptr;
	ssize_t length = 0;
	if (clip.FindData("text/plain", B_MIME_TYPE, &data, &length) != B_OK)
		return "(none)";
	return std::string((const char*)data, length);
}

BMessage text_clip(const std::string& text)
{
	BMessage clip;
	clip.AddData("text/plain", B_MIME_TYPE, text.data(), (ssize_t)text.size());
	return clip;
}

class X11ClipboardTest : public testing::Test {
protected:
	void SetUp() override
	{
		int displayPipe[2];
		ASSERT_EQ(pipe(displayPipe), 0);
		fXvfb = spawn({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-nolisten", "tcp"},
			"/dev/null", -1);
		close(displayPipe[1]);
		ASSERT_GT(fXvfb, 0) << "Xvfb did not start";
		// Written once the server takes clients.
		std::string number;
		char c;
		while (read(displayPipe[0], &c, 1) == 1 && c != '\n')
			number.push_back(c);
		close(displayPipe[0]);
		ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
		fDisplay = std::make_unique<ScopedVariable>("DISPLAY", ":" + number);
	}

	void TearDown() override
	{
		for (pid_t pid : fOthers)
			stop(pid);
		stop(fXvfb);
	}

	// xclip owning the clipboard with text until it is stopped; a waits until it sees it.
	pid_t Offer(X11Clipboard& a, const std::string& text, const char* target = nullptr)
	{
		std::string file = fFolder.Path() + "/offer";
		std::ofstream(file, std::ios::binary) << text;
		uint32 before = a.Count();
		std::vector<std::string> args = {"xclip", "-selection", "clipboard", "-quiet"};
		if (target != nullptr)
			args.insert(args.end(), {"-t", target});
		pid_t pid = spawn(args, file);
		fOthers.push_back(pid);
		EXPECT_TRUE(eventually([&] { return a.Count() != before; })) << "xclip took nothing";
		return pid;
	}

	// What xclip -o reads from the clipboard as target.
	std::string ReadWithXclip(const char* target)
	{
		int out[2];
		if (pipe(out) != 0)
			return "";
		pid_t pid = spawn({"xclip", "-o", "-selection", "clipboard", "-t", target}, "/dev/null",
			out[1]);
		close(out[1]);
		std::string text;
		char buffer[256];
		ssize_t got;
		while ((got = read(out[0], buffer, sizeof(buffer))) > 0)
			text.append(buffer, got);
		close(out[0]);
		waitpid(pid, nullptr, 0);
		return text;
	}

	TempFolder fFolder{"tm-x11-clipboard"};
	pid_t fXvfb = -1;
	std::unique_ptr<ScopedVariable> fDisplay;
	std::vector<pid_t> fOthers;
};

}  // namespace

TEST_F(X11ClipboardTest, TwoBeProgramsShareTheWholeMessageAndOthersTheText)
{
	X11Clipboard a, b;
	MessageLog log;
	ASSERT_EQ(b.StartWatching(BMessenger(log.Looper())), B_OK);

	BMessage clip = text_clip("#ff8000");
	rgb_color orange = {255, 128, 0, 255};
	clip.AddData("RGBColor", B_RGB_COLOR_TYPE, &orange, sizeof(orange));
	uint32 count = 0;
	ASSERT_EQ(a.Write(clip, &count), B_OK);
	EXPECT_EQ(a.Count(), count);
	// The other program hears of the new clip, and reads all of it.
	EXPECT_TRUE(eventually([&] { return log.Count(B_CLIPBOARD_CHANGED) == 1; }));
	BMessage read;
	uint32 readCount = 0;
	ASSERT_EQ(b.Read(&read, &readCount), B_OK);
	EXPECT_EQ(text_of(read), "#ff8000");
	const void* colour = nullptr;
	ssize_t size = 0;
	ASSERT_EQ(read.FindData("RGBColor", B_RGB_COLOR_TYPE, &colour, &size), B_OK);
	EXPECT_EQ(memcmp(colour, &orange, sizeof(orange)), 0);
	EXPECT_EQ(readCount, b.Count());

	std::string targets = ReadWithXclip("TARGETS");
	for (const char* target :
		{"UTF8_STRING", "text/plain;charset=utf-8", "application/x-vnd.Be-message"})
		EXPECT_NE(targets.find(target), std::string::npos) << target << " not in " << targets;
	EXPECT_EQ(ReadWithXclip("UTF8_STRING"), "#ff8000");
	EXPECT_EQ(ReadWithXclip("text/plain;charset=utf-8"), "#ff8000");
	// Nothing that is not offered.
	EXPECT_EQ(ReadWithXclip("image/png"), "");
}

TEST_F(X11ClipboardTest, AnotherOwnersTextIsReadAsUtf8AndReadAgainOnlyWhenItChanges)
{
	X11Clipboard a;
	BMessage read;
	uint32 count = 0;
	// No owner: an empty clip.
	ASSERT_EQ(a.Read(&read, &count), B_OK);
	EXPECT_EQ(text_of(read), "(none)");

	struct Case {
		const char* target;  // what xclip offers; null for its default, UTF8_STRING
		std::string bytes;
		const char* text;  // read
	} cases[] = {
		{nullptr, "Grüße 128", "Grüße 128"},
		{"text/plain;charset=utf-8", "#ff8000", "#ff8000"},
		{"STRING", "caf\xe9", "café"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		pid_t owner = Offer(a, c.bytes, c.target);
		ASSERT_EQ(a.Read(&read, &count), B_OK);
		EXPECT_EQ(text_of(read), c.text);
		EXPECT_EQ(count, a.Count());
		// Unchanged, the clip is not asked for again: a stopped owner cannot hold it up.
		kill(owner, SIGSTOP);
		ASSERT_EQ(a.Read(&read, &count), B_OK);
		EXPECT_EQ(text_of(read), c.text);
		kill(owner, SIGCONT);
	}
}

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersTimesOutAndTheClipboardGoesOn)
{
	X11Clipboard a;
	pid_t owner = Offer(a, "never");
	kill(owner, SIGSTOP);
	BMessage read;
	uint32 count = 0;
	EXPECT_EQ(a.Read(&read, &count), B_TIMED_OUT);

	// Taken back by this program, the clipboard is its own again.
	ASSERT_EQ(a.Write(text_clip("64"), &count), B_OK);
	ASSERT_EQ(a.Read(&read, &count), B_OK);
	EXPECT_EQ(text_of(read), "64");
	EXPECT_EQ(ReadWithXclip("UTF8_STRING"), "64");
}

TEST_F(X11ClipboardTest, TheDisplayGoingAwayEndsTheBridgeAndNotTheProcess)
{
	X11Clipboard a;
	uint32 count = 0;
	ASSERT_EQ(a.Write(text_clip("64"), &count), B_OK);
	stop(fXvfb);
	fXvfb = -1;
	// Its thread reads the hang-up on its own; Xlib left to itself would exit this process.
	BMessage read;
	EXPECT_TRUE(eventually([&] { return a.Read(&read, &count) == B_ERROR; }))
		<< "the clip owned before is still read";
	EXPECT_EQ(a.Write(text_clip("65"), &count), B_ERROR);
	EXPECT_EQ(a.Read(&read, &count), B_ERROR);
}
