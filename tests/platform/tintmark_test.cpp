// The decoration tool run as a process, the decorator colours file it writes, the
// refresh channel from the tool to the screens, and the folder they share. Every test
// has its own HOME and runtime folder.
#include <DecoratorColors.h>
#include <Message.h>
#include <RefreshChannel.h>
#include <ScreensFolder.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Environment.h"
#include "Leftovers.h"

using BPrivate::DecoratorColors;
using BPrivate::find_screens_folder;
using BPrivate::load_decorator_colors;
using BPrivate::RefreshListener;
using BPrivate::request_refresh_all;
using BPrivate::save_decorator_colors;

// Starts the Tintmark executable as a child process and checks its exit status, its two outputs,
// the colours file and the sockets of listeners that live in the test process itself. The child is
// given this process's environment, so the tool and the library calls made here look up the same
// screens folder. That environment is the shared state: SetHome() and SetRuntime() must come
// before whatever looks the folder up. A test typically prepares folders, calls Run(), then reads
// the result back through load_decorator_colors(), the raw bytes of ColorsFile() or
// RefreshListener::Drain(). Tables of cases drive several tests, and loops whose cases damage
// folders move to a new home each round.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Only the form of this word matters to these tests: the accepted command lines below also use
// "nosum" and "0", while an empty word, a blank or a hyphen inside it is refused.
const char kSum[] = "d41d8cd98f00b204e9800998ecf8427e";

// The command line the program builds, with the default colours.
Args default_args()
{
	return {"-sum", kSum, "-activetab", "ffcb00", "-activetitle", "000000", "-activeborder",
		"d8d8d8", "-inactivetitle", "808080", "-inactiveborder", "ebebeb", "-frame", "989898",
		"-refresh"};
}

// Erases the first occurrence of option. -refresh stands alone, so one element goes; any other
// option takes its value along, so the option must have one after it. Without "-frame" the default
// line loses "-frame" and "989898" and ends in "-refresh".
Args without(Args args, const std::string& option)
{
	for (size_t i = 0; i < args.size(); i++) {
		if (args[i] == option) {
			bool hasValue = option != "-refresh";
			args.erase(args.begin() + i, args.begin() + i + (hasValue ? 2 : 1));
			break;
		}
	}
	return args;
}

// The additions go after the final -refresh of the defaults, so with {"-frame"} the command line
// really ends in an option that has no value.
Args with(Args args, const Args& more)
{
	args.insert(args.end(), more.begin(), more.end());
	return args;
}

// Changes the value and keeps the option. Stopping one short of the end keeps args[i + 1] inside
// the vector even if the option is the last word.
Args replacing(Args args, const std::string& option, const std::string& value)
{
	for (size_t i = 0; i + 1 < args.size(); i++) {
		if (args[i] == option)
			args[i + 1] = value;
	}
	return args;
}

// Reads from the current offset to end of file. On a pipe that end comes only when every copy of
// the write end is closed, so Run() closes its own copies first. An interrupted read is tried
// again; another error returns what was read so far.
std::string read_all(int fd)
{
	std::string text;
	char buffer[4096];
	ssize_t got;
	while ((got = read(fd, buffer, sizeof(buffer))) != 0) {
		if (got > 0)
			text.append(buffer, size_t(got));
		else if (errno != EINTR)
			break;
	}
	return text;
}

// Gives an empty string for a file that cannot be opened, so a caller that must tell a missing
// file from an empty one has to check separately.
std::string read_file(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string flattened(const BMessage& message)
{
	std::string bytes(size_t(message.FlattenedSize()), '\0');
	EXPECT_EQ(message.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);
	return bytes;
}

// Counts line feeds, not pieces of text: a message without its final line feed counts as 0, so a
// count of 1 also shows that the line was ended.
int count_lines(const std::string& text)
{
	int lines = 0;
	for (char c : text)
		lines += c == '\n';
	return lines;
}

std::set<std::string> list_folder(const fs::path& folder)
{
	std::set<std::string> names;
	for (const auto& entry : fs::directory_iterator(folder))
		names.insert(entry.path().filename().string());
	return names;
}

struct RunResult {
	int status = -1;  // exit status, -1 when it did not exit normally
	std::string out;
	std::string err;
};

// Binds a socket in folder and closes it without removing it, as a screen that
// was killed leaves its socket behind.
void leave_stale_socket(const fs::path& path)
{
	int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
	ASSERT_GE(fd, 0);
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	// Strictly less, because strcpy below also writes the terminating null.
	ASSERT_LT(path.string().size(), sizeof(address.sun_path));
	strcpy(address.sun_path, path.c_str());
	ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0)
		<< strerror(errno);
	// Closing a bound Unix socket leaves its name in the folder. A later send to that name is
	// refused, which is how a dead socket differs from one that is merely not being read.
	close(fd);
}

// Waits up to ten seconds, starting again in full after a signal. A descriptor that reports only
// an error or a hang-up counts as not readable.
bool wait_readable(int fd)
{
	pollfd entry = {fd, POLLIN, 0};
	int ready;
	do {
		ready = poll(&entry, 1, 10000);
	} while (ready < 0 && errno == EINTR);
	return ready == 1 && (entry.revents & POLLIN) != 0;
}

class TintmarkTest : public testing::Test {
protected:
	void SetUp() override
	{
		const char* binaryDir = getenv("TM_BINARY_DIR");
		ASSERT_NE(binaryDir, nullptr) << "TM_BINARY_DIR names the build folder";
		fTool = fs::path(binaryDir) / "tools/tintmark/Tintmark";
		ASSERT_TRUE(fs::exists(fTool)) << fTool;

		// The value is copied into a string before SetHome() runs, since setenv may invalidate the
		// pointer that getenv returned. The same holds for the runtime folder below.
		const char* home = getenv("HOME");
		if (home != nullptr)
			fOldHome = home;
		SetHome(fTemporary / "home");
		fs::create_directory(fHome);
		const char* runtime = getenv("XDG_RUNTIME_DIR");
		if (runtime != nullptr)
			fOldRuntime = runtime;
		SetRuntime(fTemporary / "run");
	}

	// An empty optional stands for a variable that was not set, which is put back by unsetting it;
	// setting it to an empty string would be a different state.
	void TearDown() override
	{
		if (fOldHome)
			setenv("HOME", fOldHome->c_str(), 1);
		else
			unsetenv("HOME");
		if (fOldRuntime)
			setenv("XDG_RUNTIME_DIR", fOldRuntime->c_str(), 1);
		else
			unsetenv("XDG_RUNTIME_DIR");
	}

	// The home of this process and of the tools it runs.
	void SetHome(const fs::path& home)
	{
		fHome = home;
		setenv("HOME", home.c_str(), 1);
	}

	// The runtime folder is private to each test too.
	void SetRuntime(const fs::path& runtime)
	{
		// The mode is set explicitly because create_directories is subject to the umask, and a
		// runtime folder of mode 0755 is one that the platform turns down, as kUnusableRuntimes
		// has it.
		fs::create_directories(runtime);
		fs::permissions(runtime, fs::perms::owner_all);
		setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
	}

	// Where the colours file and the screens' sockets go; made when missing.
	fs::path ScreensFolder() const
	{
		// The lookup creates the folder, so a test that checks that nothing was created, or that
		// the folder has gone, must not call this or ColorsFile() for it.
		std::string folder;
		EXPECT_EQ(find_screens_folder(true, &folder), B_OK);
		return folder;
	}
	fs::path ColorsFile() const { return ScreensFolder() / "Tintmark_Decorator"; }
	// Where the folder goes when the runtime folder will not do.
	fs::path StateFolder() const { return fHome / ".local/state/tintmark"; }

	// Runs the tool to its end and returns its exit status and both outputs. Since the child has
	// been waited for, its effects on files and sockets are complete when this returns, and
	// callers may check them without waiting.
	RunResult Run(const Args& args)
	{
		RunResult result;
		int outPipe[2], errPipe[2];
		// Close-on-exec keeps the four pipe ends out of the tool; the copies that dup2 makes on
		// its standard output and error do not inherit the flag and stay open.
		if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
			ADD_FAILURE() << "pipe: " << strerror(errno);
			return result;
		}
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
		posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);

		std::vector<char*> argv;
		std::string name = fTool.string();
		argv.push_back(name.data());
		// argv holds pointers into these strings, so the copy must not be changed or go out of
		// scope before posix_spawn returns. It is a copy because argv wants pointers to non-const
		// characters.
		Args copy = args;
		for (std::string& arg : copy)
			argv.push_back(arg.data());
		argv.push_back(nullptr);

		pid_t pid;
		int spawned = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
		posix_spawn_file_actions_destroy(&actions);
		// Without these two closes read_all() would never see the end of the pipes, as this
		// process would itself still hold their write ends.
		close(outPipe[1]);
		close(errPipe[1]);
		if (spawned == 0) {
			// Both outputs are far below a pipe's capacity: reading one after the
			// other cannot block the tool.
			result.err = read_all(errPipe[0]);
			result.out = read_all(outPipe[0]);
			int status;
			while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
			}
			// A tool ended by a signal leaves status at -1, which no test accepts as a result.
			if (WIFEXITED(status))
				result.status = WEXITSTATUS(status);
		} else {
			// posix_spawn returns the error number instead of setting errno.
			ADD_FAILURE() << "posix_spawn: " << strerror(spawned);
		}
		close(outPipe[0]);
		close(errPipe[0]);
		return result;
	}

	fs::path fTool;
	// Members are initialised in the order they are declared, so fFolder must stay above
	// fTemporary, which takes its path.
	tmtest::TempFolder fFolder{"tintmark_test"};
	fs::path fTemporary = fFolder.Path();
	fs::path fHome;
	std::optional<std::string> fOldHome;
	std::optional<std::string> fOldRuntime;
};

// Eighteen different channel values, 1 to 18, none of them found in the default colours: two
// fields swapped, or a field left untouched by a load, shows up in a comparison.
DecoratorColors some_colors()
{
	return DecoratorColors{make_color(1, 2, 3), make_color(4, 5, 6), make_color(7, 8, 9),
		make_color(10, 11, 12), make_color(13, 14, 15), make_color(16, 17, 18)};
}

// --- the command line ------------------------------------------------------

struct BadCommandLine {
	const char* what;
	Args args;
};

// The rows "0x8080", " ebebe" and "+98989" are six characters long and strtoul would take them in
// base 16, so neither a length check nor a plain conversion is enough to refuse them. An option
// given twice is refused even when both values agree. In "option taken as the sum", -sum swallows
// "-activetab" and leaves "ffcb00" as a stray word.
const BadCommandLine kBadCommandLines[] = {
	{"no arguments", {}},
	{"only -refresh", {"-refresh"}},
	{"-sum missing", without(default_args(), "-sum")},
	{"-activetab missing", without(default_args(), "-activetab")},
	{"-activetitle missing", without(default_args(), "-activetitle")},
	{"-activeborder missing", without(default_args(), "-activeborder")},
	{"-inactivetitle missing", without(default_args(), "-inactivetitle")},
	{"-inactiveborder missing", without(default_args(), "-inactiveborder")},
	{"-frame missing", without(default_args(), "-frame")},
	{"unknown option", with(default_args(), {"-desktop", "336698"})},
	{"option in upper case", with(without(default_args(), "-frame"), {"-FRAME", "989898"})},
	{"colour given twice", with(default_args(), {"-activetab", "ffcb00"})},
	{"-sum given twice", with(default_args(), {"-sum", kSum})},
	{"-refresh given twice", with(default_args(), {"-refresh"})},
	{"value missing at the end", with(without(default_args(), "-frame"), {"-frame"})},
	{"stray word", with(default_args(), {"extra"})},
	{"option taken as the sum",
		{"-sum", "-activetab", "ffcb00", "-activetitle", "000000", "-activeborder", "d8d8d8",
			"-inactivetitle", "808080", "-inactiveborder", "ebebeb", "-frame", "989898"}},
	{"empty sum", replacing(default_args(), "-sum", "")},
	{"sum of two words", replacing(default_args(), "-sum", "d41d8cd9 8f00b204")},
	{"sum with punctuation", replacing(default_args(), "-sum", "d41d8cd9-8f00")},
	{"five digits", replacing(default_args(), "-activetab", "ffcb0")},
	{"seven digits", replacing(default_args(), "-activetitle", "0000000")},
	{"not hexadecimal", replacing(default_args(), "-activeborder", "d8d8dg")},
	{"hex prefix", replacing(default_args(), "-inactivetitle", "0x8080")},
	{"leading blank", replacing(default_args(), "-inactiveborder", " ebebe")},
	{"sign", replacing(default_args(), "-frame", "+98989")},
	{"empty colour", replacing(default_args(), "-frame", "")},
	{"trailing line feed", replacing(default_args(), "-frame", "989898\n")},
};

TEST_F(TintmarkTest, BadCommandLinesGetOneUsageLineAndChangeNothing)
{
	ASSERT_EQ(save_decorator_colors(some_colors()), B_OK);
	const std::string before = read_file(ColorsFile());
	struct stat info;
	ASSERT_EQ(stat(ColorsFile().c_str(), &info), 0);
	RefreshListener screen;
	ASSERT_EQ(screen.InitCheck(), B_OK);
	// Listed after the listener was made, so its socket belongs to the expected names.
	const std::set<std::string> screens = list_folder(ScreensFolder());

	for (const BadCommandLine& bad : kBadCommandLines) {
		SCOPED_TRACE(bad.what);
		RunResult result = Run(bad.args);
		// Status 2 is for a command line that was refused; a write that failed gives 1.
		EXPECT_EQ(result.status, 2);
		EXPECT_EQ(count_lines(result.err), 1) << result.err;
		// rfind with position 0 can only match at the very start, so a result of 0 means that the
		// text begins with this prefix.
		EXPECT_EQ(result.err.rfind("usage: Tintmark -sum WORD ", 0), 0u) << result.err;
		EXPECT_EQ(result.err.back(), '\n');
		EXPECT_EQ(result.out, "");

		struct stat now;
		ASSERT_EQ(stat(ColorsFile().c_str(), &now), 0);
		// The inode is compared as well as the bytes, because a rewrite with equal contents would
		// pass the comparison of bytes alone.
		EXPECT_EQ(now.st_ino, info.st_ino) << "the colours file was replaced";
		EXPECT_EQ(read_file(ColorsFile()), before);
		EXPECT_EQ(list_folder(ScreensFolder()), screens);
		EXPECT_FALSE(screen.Drain()) << "a refresh was sent";
	}
}

TEST_F(TintmarkTest, BadCommandLineCreatesNoFolder)
{
	RunResult result = Run(without(default_args(), "-frame"));
	EXPECT_EQ(result.status, 2);
	// The two parent folders are listed directly; asking ScreensFolder() would create the very
	// folder whose absence is checked.
	EXPECT_TRUE(list_folder(fHome).empty());
	EXPECT_TRUE(list_folder(fTemporary / "run").empty());
}

struct GoodCommandLine {
	const char* what;
	Args args;
	DecoratorColors colors;
};

// The expected colours follow the order of the struct: tab, active title, active border, inactive
// title, inactive border, frame. In the second row -frame comes first on the command line, yet
// ABCDEF is expected last.
const GoodCommandLine kGoodCommandLines[] = {
	{"as the program builds it", default_args(), DecoratorColors::Defaults()},
	{"any order, upper case, no refresh",
		{"-frame", "ABCDEF", "-inactiveborder", "0A0B0C", "-sum", "nosum", "-inactivetitle",
			"FFFFFF", "-activeborder", "010203", "-activetitle", "F0F0F0", "-activetab", "00FF00"},
		{make_color(0x00, 0xff, 0x00), make_color(0xf0, 0xf0, 0xf0), make_color(1, 2, 3),
			make_color(0xff, 0xff, 0xff), make_color(10, 11, 12), make_color(0xab, 0xcd, 0xef)}},
	{"-refresh first, mixed case",
		{"-refresh", "-sum", "0", "-activetab", "aBcDeF", "-activetitle", "123456", "-activeborder",
			"fedcba", "-inactivetitle", "000001", "-inactiveborder", "100000", "-frame", "Ff00fF"},
		{make_color(0xab, 0xcd, 0xef), make_color(0x12, 0x34, 0x56), make_color(0xfe, 0xdc, 0xba),
			make_color(0, 0, 1), make_color(0x10, 0, 0), make_color(0xff, 0, 0xff)}},
};

TEST_F(TintmarkTest, GoodCommandLinesWriteTheSixColours)
{
	for (const GoodCommandLine& good : kGoodCommandLines) {
		SCOPED_TRACE(good.what);
		RunResult result = Run(good.args);
		EXPECT_EQ(result.status, 0);
		EXPECT_EQ(result.err, "");
		EXPECT_EQ(result.out, "");

		// Filled with other colours first, so a load that reports success without setting the
		// fields is caught.
		DecoratorColors read = some_colors();
		EXPECT_EQ(load_decorator_colors(&read), B_OK);
		EXPECT_EQ(read, good.colors);
	}
	// The colours are the platform's: nothing lands among the user's Be settings.
	EXPECT_TRUE(list_folder(fHome).empty());
}

TEST_F(TintmarkTest, AScreenStartedLaterFindsTheLastColours)
{
	{
		// The inner scope ends this listener before the next one starts. ListenerRemovesItsSocket
		// shows that an otherwise empty folder goes away with its last screen; here the colours
		// file has to keep it.
		RefreshListener screen;
		ASSERT_EQ(screen.InitCheck(), B_OK);
		ASSERT_EQ(Run(replacing(default_args(), "-frame", "123456")).status, 0);
	}
	// The last screen of the home has gone, and the colours have stayed for the next.
	RefreshListener later;
	ASSERT_EQ(later.InitCheck(), B_OK);
	DecoratorColors read;
	EXPECT_EQ(load_decorator_colors(&read), B_OK);
	EXPECT_EQ(read.frame, make_color(0x12, 0x34, 0x56));
}

TEST_F(TintmarkTest, FileHoldsOneMessageWithTheSixFixedSizeColours)
{
	ASSERT_EQ(Run(default_args()).status, 0);
	const std::string bytes = read_file(ColorsFile());

	BMessage message;
	ASSERT_EQ(message.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
	EXPECT_EQ(message.what, 0u);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 6);

	const struct {
		const char* name;
		uint8 rgba[4];
	} kFields[] = {
		{"ActiveTabColor", {0xff, 0xcb, 0x00, 0xff}},
		{"ActiveTitleColor", {0x00, 0x00, 0x00, 0xff}},
		{"ActiveBorderColor", {0xd8, 0xd8, 0xd8, 0xff}},
		{"InactiveTitleColor", {0x80, 0x80, 0x80, 0xff}},
		{"InactiveBorderColor", {0xeb, 0xeb, 0xeb, 0xff}},
		{"FrameColor", {0x98, 0x98, 0x98, 0xff}},
	};
	// The layout byte for byte, so the file also reads on BeOS: a 17-byte header,
	// each field as flags 0x0D (valid, fixed size, one item), 'RGBC' little-endian,
	// data size 4, name length, name, the four bytes; then the end byte.
	std::string expected = std::string("\x31\x42\x4f\x46", 4) + std::string(4, '?');
	std::string fields;
	for (const auto& field : kFields) {
		// The length is passed because the bytes include nulls, at which a string built from the
		// pointer alone would stop.
		fields += std::string("\x0d\x43\x42\x47\x52\x04\x00\x00\x00", 9);
		fields += char(strlen(field.name));
		fields += field.name;
		fields.append(reinterpret_cast<const char*>(field.rgba), 4);
	}
	// The six names have 94 characters together and each field adds 9 + 1 + 4 bytes around its
	// name, so the fields take 178 bytes and the whole message 17 + 178 + 1 = 196. The loop below
	// writes that low byte first, as C4 00 00 00.
	uint32 size = uint32(17 + fields.size() + 1);
	for (int shift = 0; shift < 32; shift += 8)
		expected += char((size >> shift) & 0xff);
	expected += std::string(4, '\0') + "\x01" + fields + std::string(1, '\0');
	// An assertion, not an expectation: the substr(8) below would throw on a result shorter than
	// eight bytes.
	ASSERT_EQ(bytes.size(), expected.size());
	// The checksum (bytes 4 to 7) is the flattener's business.
	EXPECT_EQ(bytes.substr(0, 4), expected.substr(0, 4));
	EXPECT_EQ(bytes.substr(8), expected.substr(8));

	// The tool writes without libbe: what it writes, checksum included, is what the
	// message kit writes for the same six fields.
	BMessage same(0);
	for (const auto& field : kFields)
		same.AddData(field.name, B_RGB_COLOR_TYPE, field.rgba, 4, true, 1);
	EXPECT_EQ(bytes, flattened(same));
}

TEST_F(TintmarkTest, WriteReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
	ASSERT_EQ(Run(default_args()).status, 0);
	struct stat first;
	ASSERT_EQ(stat(ColorsFile().c_str(), &first), 0);
	const std::string firstBytes = read_file(ColorsFile());
	// A reader that opened the file before the next write.
	int reader = open(ColorsFile().c_str(), O_RDONLY | O_CLOEXEC);
	ASSERT_GE(reader, 0);

	// The reader must stay open across this run. It keeps the old inode in use, so the file system
	// cannot give the same number to the new file and upset the comparison below.
	ASSERT_EQ(Run(replacing(default_args(), "-activetab", "336698")).status, 0);
	struct stat second;
	ASSERT_EQ(stat(ColorsFile().c_str(), &second), 0);
	// A new file took the name: the old one was never written into.
	EXPECT_NE(second.st_ino, first.st_ino);
	EXPECT_EQ(read_all(reader), firstBytes);
	close(reader);

	DecoratorColors read;
	EXPECT_EQ(load_decorator_colors(&read), B_OK);
	EXPECT_EQ(read.active_tab, make_color(0x33, 0x66, 0x98));
	EXPECT_EQ(list_folder(ScreensFolder()), std::set<std::string>{"Tintmark_Decorator"});
}

// A process that has ended, so that nothing runs under its pid for a while.
pid_t ended_process()
{
	// The child leaves through _exit so that it neither runs the test program's exit handlers nor
	// flushes its copies of unwritten output.
	pid_t child = fork();
	if (child == 0)
		_exit(0);
	int status;
	// Waiting is what frees the pid: until then the ended child remains as a zombie, and a check
	// for whether the process exists would still find it.
	while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
	}
	return child;
}

// New files left by writers killed midway are cleared by the next write, but only those
// whose writer has gone (and not just now: it may run on another machine) or that are an
// hour old; what only looks like one, or lies where one would, is left alone.
TEST_F(TintmarkTest, AWriteClearsOnlyStaleTemporariesOfKilledWriters)
{
	using namespace std::chrono_literals;
	const std::string ended = std::to_string(ended_process());
	const std::string running = std::to_string(getpid());
	// The last value is true for what the run must clear. For the ended writer a file of 2 minutes
	// goes and one of 10 seconds stays; for the running one, this process, 2 minutes stays and 2
	// hours goes. The names further down miss the pattern in one way each, such as no number after
	// the pid, a trailing "x", a negative pid or no leading dot, and stay in spite of their age.
	const std::vector<tmtest::Leftover> leftovers = {
		{".Tintmark_Decorator." + ended + ".0", 2min, false, true},
		{".Tintmark_Decorator." + ended + ".1", 10s, false, false},
		{".Tintmark_Decorator." + running + ".0", 2min, false, false},
		{".Tintmark_Decorator." + running + ".1", 2h, false, true},
		{".Tintmark_Decorator." + ended + ".2", 2h, true, false},
		{".Tintmark_Decorator." + ended, 2h, false, false},
		{".Tintmark_Decorator." + ended + ".3x", 2h, false, false},
		{".Tintmark_Decorator.-1.0", 2h, false, false},
		{"Tintmark_Decorator." + ended + ".0", 2h, false, false},
		{".SetTintmarkColors.sh." + ended, 2h, false, false},
	};
	// Looking the folder up also creates it, so the leftovers have a place before the tool has
	// ever run.
	const fs::path folder = ScreensFolder();
	const std::set<std::string> kept = tmtest::leave_leftovers(folder, leftovers,
		{"Tintmark_Decorator"});
	ASSERT_EQ(Run(default_args()).status, 0);
	EXPECT_EQ(list_folder(folder), kept);
	DecoratorColors read;
	EXPECT_EQ(load_decorator_colors(&read), B_OK);
}

// Who can set a case up: root writes anywhere, and only root gives a folder away.
enum class Runner { anyone, notRoot, root };

bool can_run(Runner runner)
{
	// Past the first test, both sides must agree: a notRoot case under uid 1000 compares false
	// with false and runs, a root case compares true with false and is skipped.
	return runner == Runner::anyone || (runner == Runner::root) == (geteuid() == 0);
}

// A uid that is not this process's, for folders another user made.
const uid_t kOtherUser = 65534;

struct WriteFailure {
	const char* what;
	// A plain function pointer, so the lambdas in the table cannot capture anything. An ASSERT
	// inside one returns from that lambda only, not from the test.
	void (*prepare)(const fs::path& home, const fs::path& folder);
	Runner runner;
};

const WriteFailure kWriteFailures[] = {
	{"home missing", [](const fs::path& home, const fs::path&) { fs::remove_all(home); },
		Runner::anyone},
	{"the folder is a file",
		[](const fs::path&, const fs::path& folder) {
			fs::remove_all(folder);
			std::ofstream(folder) << "not a folder";
		},
		Runner::anyone},
	{"the folder read-only",
		[](const fs::path&, const fs::path& folder) {
			fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
		},
		Runner::notRoot},
	{"the folder open to other users",
		[](const fs::path&, const fs::path& folder) {
			fs::permissions(folder,
				fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
					| fs::perms::others_read | fs::perms::others_exec);
		},
		Runner::anyone},
	{"the folder another user's",
		[](const fs::path&, const fs::path& folder) {
			ASSERT_EQ(chown(folder.c_str(), kOtherUser, kOtherUser), 0) << strerror(errno);
		},
		Runner::root},
	{"its name taken by a folder",
		[](const fs::path&, const fs::path& folder) {
			// The file has to go first, as no folder can be made below a regular file. The folder
			// "inside" keeps the name from being freed by removing an empty folder.
			fs::remove(folder / "Tintmark_Decorator");
			fs::create_directories(folder / "Tintmark_Decorator/inside");
		},
		Runner::anyone},
};

TEST_F(TintmarkTest, WriteFailureGetsOneLineAndExitStatusOne)
{
	const fs::path base = fHome;
	int index = 0;
	for (const WriteFailure& failure : kWriteFailures) {
		SCOPED_TRACE(failure.what);
		if (!can_run(failure.runner))
			continue;
		// Each case that runs gets a sibling of the first home: home0, home1 and so on. base is
		// saved before the loop because SetHome() changes fHome.
		SetHome(base.parent_path() / ("home" + std::to_string(index++)));
		fs::create_directory(fHome);
		// An earlier file, which a failed write must leave as it was.
		ASSERT_EQ(save_decorator_colors(some_colors()), B_OK);
		const fs::path folder = ScreensFolder();
		const fs::path file = folder / "Tintmark_Decorator";
		const std::string before = read_file(file);
		failure.prepare(fHome, folder);
		// Taken after prepare, since some cases do away with the file or the folder; the checks at
		// the end then apply only to what was still there before the run.
		const bool hadFile = fs::is_regular_file(file);
		const bool hadFolder = fs::is_directory(folder);

		RunResult result = Run(default_args());
		EXPECT_EQ(result.status, 1);
		EXPECT_EQ(count_lines(result.err), 1) << result.err;
		EXPECT_EQ(result.err.rfind("Tintmark: can't write the decorator colours: ", 0), 0u)
			<< result.err;
		EXPECT_EQ(result.out, "");
		if (hadFile) {
			EXPECT_EQ(read_file(file), before);
		}
		if (hadFolder) {
			// The exact set also shows that a failed write leaves no temporary file behind.
			EXPECT_EQ(list_folder(folder), std::set<std::string>{"Tintmark_Decorator"});
		}
	}
}

// --- reading the colours file -----------------------------------------------

void write_bytes(const fs::path& path, const std::string& bytes)
{
	fs::create_directories(path.parent_path());
	// The unnamed stream is closed at the end of the statement, so the bytes are in the file
	// before anything reads it.
	std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A message like Tintmark's; with a field name, that field is made by change instead.
std::string colors_message(const char* fieldName = nullptr,
	void (*change)(BMessage*, const char*) = nullptr)
{
	const char* const kNames[] = {"ActiveTabColor", "ActiveTitleColor", "ActiveBorderColor",
		"InactiveTitleColor", "InactiveBorderColor", "FrameColor"};
	BMessage message(0);
	rgb_color color = make_color(1, 2, 3);
	for (const char* name : kNames) {
		// change must be given whenever fieldName is. A change that does nothing leaves the field
		// out, which gives a message with five colours.
		if (fieldName != nullptr && strcmp(name, fieldName) == 0)
			change(&message, name);
		else
			message.AddData(name, B_RGB_COLOR_TYPE, &color, sizeof(color));
	}
	return flattened(message);
}

struct UnusableFile {
	const char* what;
	std::optional<std::string> (*bytes)();  // nullopt: no file at all
};

const UnusableFile kUnusableFiles[] = {
	{"no file", [] { return std::optional<std::string>(); }},
	{"empty file", [] { return std::optional<std::string>(""); }},
	{"not a message", [] { return std::optional<std::string>("ActiveTabColor=ffcb00\n"); }},
	{"cut short",
		[] {
			std::string whole = colors_message();
			// The 196 bytes become 98: the start is a proper message header, but its size field
			// promises more data than there is.
			return std::optional<std::string>(whole.substr(0, whole.size() / 2));
		}},
	{"a colour missing",
		[] {
			return std::optional<std::string>(
				colors_message("FrameColor", [](BMessage*, const char*) {}));
		}},
	{"a colour of another type",
		[] {
			// An int32 is four bytes long like a colour, so only a check of the type tells them
			// apart. The next case is the reverse: the right type with the wrong size.
			return std::optional<std::string>(colors_message("ActiveTitleColor",
				[](BMessage* message, const char* name) { message->AddInt32(name, 0x010203ff); }));
		}},
	{"a colour of three bytes",
		[] {
			return std::optional<std::string>(
				colors_message("InactiveTitleColor", [](BMessage* message, const char* name) {
					message->AddData(name, B_RGB_COLOR_TYPE, "\x01\x02\x03", 3);
				}));
		}},
};

TEST_F(TintmarkTest, UnusableFileGivesTheDefaults)
{
	for (const UnusableFile& unusable : kUnusableFiles) {
		SCOPED_TRACE(unusable.what);
		fs::remove(ColorsFile());
		if (std::optional<std::string> bytes = unusable.bytes())
			write_bytes(ColorsFile(), *bytes);
		// Starts from colours other than the defaults, because a failed load must also write the
		// defaults into its argument and not just return an error.
		DecoratorColors read = some_colors();
		EXPECT_NE(load_decorator_colors(&read), B_OK);
		EXPECT_EQ(read, DecoratorColors::Defaults());
	}
}

TEST_F(TintmarkTest, SavedColoursReadBackWithTheirAlpha)
{
	DecoratorColors colors = some_colors();
	// The command line has no way to give an alpha and the tool writes 255, so only the library's
	// own save can show that the fourth byte is kept.
	colors.frame.alpha = 7;
	ASSERT_EQ(save_decorator_colors(colors), B_OK);
	DecoratorColors read;
	EXPECT_EQ(load_decorator_colors(&read), B_OK);
	EXPECT_EQ(read, colors);
}

// --- the refresh channel -----------------------------------------------------

TEST_F(TintmarkTest, RefreshReachesEveryScreenOnce)
{
	RefreshListener first;
	RefreshListener second;
	ASSERT_EQ(first.InitCheck(), B_OK);
	ASSERT_EQ(second.InitCheck(), B_OK);
	// Both listeners belong to one process, so the pid in their names is the same and the part
	// after it must tell them apart.
	EXPECT_NE(first.Path(), second.Path());
	EXPECT_FALSE(first.Drain());

	RunResult result = Run(default_args());
	ASSERT_EQ(result.status, 0) << result.err;
	for (RefreshListener* screen : {&first, &second}) {
		ASSERT_TRUE(wait_readable(screen->FileDescriptor()));
		EXPECT_TRUE(screen->Drain());
		EXPECT_FALSE(screen->Drain()) << "one run, one request";
	}
}

TEST_F(TintmarkTest, ScreenThatDoesNotDrainNeverBlocksTheSender)
{
	RefreshListener screen;
	ASSERT_EQ(screen.InitCheck(), B_OK);
	// Far more requests than a datagram queue holds.
	for (int i = 0; i < 1000; i++)
		ASSERT_EQ(request_refresh_all(), B_OK);
	// A full queue is no error for the sender, and one Drain() takes whatever is waiting, so a
	// backlog of requests reads as a single refresh.
	EXPECT_TRUE(screen.Drain());
	EXPECT_FALSE(screen.Drain());
}

TEST_F(TintmarkTest, NoRefreshWithoutTheOption)
{
	RefreshListener screen;
	ASSERT_EQ(screen.InitCheck(), B_OK);
	ASSERT_EQ(Run(without(default_args(), "-refresh")).status, 0);
	// The tool has ended: anything it sent would be queued by now.
	EXPECT_FALSE(screen.Drain());
}

TEST_F(TintmarkTest, RefreshRemovesStaleSocketsOnly)
{
	RefreshListener screen;
	ASSERT_EQ(screen.InitCheck(), B_OK);
	// The name has the form of a listener's, the pid and a number, with a pid above Linux's
	// highest limit of 4194304, so it cannot belong to a running process.
	leave_stale_socket(ScreensFolder() / "999999999-0");
	std::ofstream(ScreensFolder() / "notes") << "not a socket";

	ASSERT_EQ(Run(default_args()).status, 0);
	ASSERT_TRUE(wait_readable(screen.FileDescriptor()));
	EXPECT_TRUE(screen.Drain());
	EXPECT_EQ(list_folder(ScreensFolder()),
		(std::set<std::string>{fs::path(screen.Path()).filename().string(), "notes",
			"Tintmark_Decorator"}));
}

TEST_F(TintmarkTest, ListenerRemovesItsSocket)
{
	std::string path;
	fs::path folder;
	{
		RefreshListener screen;
		ASSERT_EQ(screen.InitCheck(), B_OK);
		// Path and folder are saved while the listener lives. Calling ScreensFolder() after the
		// scope would make the folder again and hide that it was removed.
		path = screen.Path();
		folder = ScreensFolder();
		EXPECT_EQ(fs::path(path).parent_path(), folder);
		EXPECT_EQ(fs::path(path).filename().string().rfind(std::to_string(getpid()) + "-", 0), 0u);
		EXPECT_TRUE(fs::is_socket(path));
		EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
	}
	EXPECT_FALSE(fs::exists(path));
	EXPECT_FALSE(fs::exists(folder)) << "the last screen of a home takes its folder along";
}

TEST_F(TintmarkTest, SocketPathTooLongFailsCleanly)
{
	// A runtime folder deep enough that no socket name under it fits in an address.
	SetRuntime(fTemporary / std::string(100, 'd'));
	// On Linux a socket address has room for 108 bytes of path, which the hundred letters exceed
	// together with the folders around them and the socket's name. As a folder name they are still
	// allowed.
	RefreshListener screen;
	EXPECT_EQ(screen.InitCheck(), B_NAME_TOO_LONG);
	EXPECT_EQ(screen.FileDescriptor(), -1);
	EXPECT_FALSE(screen.Drain());
	EXPECT_TRUE(list_folder(ScreensFolder()).empty());

	// The limit concerns socket addresses only: the colours file in the same folder is written as
	// usual, and the tool succeeds.
	RunResult result = Run(default_args());
	EXPECT_EQ(result.status, 0) << result.err;
}

// --- the folder when the runtime folder will not do ----------------------------

struct UnusableRuntime {
	const char* what;
	// Given the test's temporary folder; leaves XDG_RUNTIME_DIR as the case has it.
	void (*prepare)(const fs::path& temporary);
	Runner runner;
};

fs::path runtime_folder(const fs::path& temporary, fs::perms perms)
{
	fs::path runtime = temporary / "runtime";
	fs::create_directory(runtime);
	// Set apart from the creation, so that the umask does not alter the mode a case asks for.
	// SetRuntime() would not do here, as it makes the folder private.
	fs::permissions(runtime, perms);
	setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
	return runtime;
}

const UnusableRuntime kUnusableRuntimes[] = {
	{"unset", [](const fs::path&) { unsetenv("XDG_RUNTIME_DIR"); }, Runner::anyone},
	{"relative", [](const fs::path&) { setenv("XDG_RUNTIME_DIR", "run", 1); }, Runner::anyone},
	{"missing",
		[](const fs::path& temporary) {
			setenv("XDG_RUNTIME_DIR", (temporary / "absent").c_str(), 1);
		},
		Runner::anyone},
	{"a file",
		[](const fs::path& temporary) {
			std::ofstream(temporary / "runtime") << "not a folder";
			setenv("XDG_RUNTIME_DIR", (temporary / "runtime").c_str(), 1);
		},
		Runner::anyone},
	{"mode 0755",
		[](const fs::path& temporary) {
			runtime_folder(temporary,
				fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
					| fs::perms::others_read | fs::perms::others_exec);
		},
		Runner::anyone},
	{"mode 0500",
		[](const fs::path& temporary) {
			// Private but not writable. The case runs for root too, who could write there all the
			// same, so the folder has to be turned down for its mode and not after a failed write.
			runtime_folder(temporary, fs::perms::owner_read | fs::perms::owner_exec);
		},
		Runner::anyone},
	{"another user's, as /run/user/0 after su",
		[](const fs::path& temporary) {
			fs::path runtime = runtime_folder(temporary, fs::perms::owner_all);
			ASSERT_EQ(chown(runtime.c_str(), kOtherUser, kOtherUser), 0) << strerror(errno);
		},
		Runner::root},
	{"shared, with the platform's folder made first by another user",
		[](const fs::path& temporary) {
			fs::path runtime = runtime_folder(temporary, fs::perms::all | fs::perms::sticky_bit);
			fs::create_directory(runtime / "tintmark");
			fs::permissions(runtime / "tintmark", fs::perms::owner_all);
			ASSERT_EQ(chown((runtime / "tintmark").c_str(), kOtherUser, kOtherUser), 0)
				<< strerror(errno);
		},
		Runner::root},
};

TEST_F(TintmarkTest, AnUnusableRuntimeFolderGivesAPrivateFolderInTheHome)
{
	const fs::path base = fHome;
	int index = 0;
	for (const UnusableRuntime& unusable : kUnusableRuntimes) {
		SCOPED_TRACE(unusable.what);
		if (!can_run(unusable.runner))
			continue;
		SetHome(base.parent_path() / ("home" + std::to_string(index++)));
		fs::create_directory(fHome);
		std::error_code ignored;
		// The cases share this path, so what the previous one left there, perhaps a file or
		// another user's folder, must go before the next one is set up.
		fs::remove_all(fTemporary / "runtime", ignored);
		unusable.prepare(fTemporary);

		RefreshListener screen;
		ASSERT_EQ(screen.InitCheck(), B_OK) << screen.Why();
		// Built from the resolved home, to match the listener's path when the temporary folder is
		// reached through a link.
		const fs::path folder = fs::canonical(fHome) / ".local/state/tintmark";
		EXPECT_EQ(fs::path(screen.Path()).parent_path(), folder);
		EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

		RunResult result = Run(default_args());
		EXPECT_EQ(result.status, 0) << result.err;
		EXPECT_EQ(result.err, "");
		// The request arrives only if the tool, working from the same environment, settled on the
		// same fallback folder as the listener.
		ASSERT_TRUE(wait_readable(screen.FileDescriptor()));
		EXPECT_TRUE(screen.Drain());
		EXPECT_TRUE(fs::is_regular_file(folder / "Tintmark_Decorator"));
		if (fs::is_directory(fTemporary / "runtime/tintmark")) {
			EXPECT_TRUE(list_folder(fTemporary / "runtime/tintmark").empty())
				<< "something was put into another user's folder";
		}
	}
}

struct UnusableStateFolder {
	const char* what;
	void (*prepare)(const fs::path& folder);
	Runner runner;
	// Compared with the start of the message that explains the refusal. An empty string means the
	// home itself; rows that leave it out expect the innermost folder to be named.
	const char* named = "/.local/state/tintmark";  // the folder refused, under the home
};

void make_mode(const fs::path& folder, fs::perms perms)
{
	fs::create_directories(folder);
	// Only the last folder gets the mode; parents made on the way keep what the umask gives them.
	fs::permissions(folder, perms);
}

const UnusableStateFolder kUnusableStateFolders[] = {
	{"another user's",
		[](const fs::path& folder) {
			fs::create_directories(folder);
			fs::permissions(folder, fs::perms::owner_all);
			ASSERT_EQ(chown(folder.c_str(), kOtherUser, kOtherUser), 0) << strerror(errno);
		},
		Runner::root},
	{"open to other users",
		[](const fs::path& folder) {
			fs::create_directories(folder);
			fs::permissions(folder, fs::perms::all);
		},
		Runner::anyone},
	{"a file",
		[](const fs::path& folder) {
			fs::create_directories(folder.parent_path());
			std::ofstream(folder) << "not a folder";
		},
		Runner::anyone},
	// Whoever may write into a folder above could swap the private one for their own.
	{"the state folder above it open to other users",
		[](const fs::path& folder) { make_mode(folder.parent_path(), fs::perms::all); },
		Runner::anyone, "/.local/state"},
	{"~/.local writable by the group",
		[](const fs::path& folder) {
			make_mode(folder.parent_path().parent_path(),
				fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read
					| fs::perms::others_exec);
		},
		Runner::anyone, "/.local"},
	{"~/.local another user's",
		[](const fs::path& folder) {
			make_mode(folder.parent_path().parent_path(), fs::perms::owner_all);
			ASSERT_EQ(chown(folder.parent_path().parent_path().c_str(), kOtherUser, kOtherUser), 0)
				<< strerror(errno);
		},
		Runner::root, "/.local"},
	{"the state folder a link",
		[](const fs::path& folder) {
			fs::path local = folder.parent_path().parent_path();
			// Creating "elsewhere" also makes ~/.local, where the link is placed. The target is
			// private and this user's own, so the link itself is the only ground for refusing it.
			make_mode(local / "elsewhere", fs::perms::owner_all);
			fs::create_directory_symlink("elsewhere", local / "state");
		},
		Runner::anyone, "/.local/state"},
	{"the home writable by everyone",
		[](const fs::path& folder) {
			// Three steps up from .local/state/tintmark is the home. Nothing below it is created
			// here.
			fs::permissions(folder.parent_path().parent_path().parent_path(), fs::perms::all);
		},
		Runner::anyone, ""},
};

TEST_F(TintmarkTest, WithoutAnyPrivateFolderTheScreenAndTheToolSaySo)
{
	// Takes away the first choice, so that the folder in the home is the only one left to try.
	unsetenv("XDG_RUNTIME_DIR");
	const fs::path base = fHome;
	int index = 0;
	for (const UnusableStateFolder& unusable : kUnusableStateFolders) {
		SCOPED_TRACE(unusable.what);
		if (!can_run(unusable.runner))
			continue;
		SetHome(base.parent_path() / ("home" + std::to_string(index++)));
		fs::create_directory(fHome);
		unusable.prepare(StateFolder());

		RefreshListener screen;
		EXPECT_NE(screen.InitCheck(), B_OK);
		EXPECT_EQ(screen.FileDescriptor(), -1);
		// The blank after the folder makes the match exact: a message about /.local/state does not
		// pass where /.local is expected.
		EXPECT_EQ(screen.Why().rfind(fs::canonical(fHome).string() + unusable.named + " ", 0), 0u)
			<< screen.Why();
		EXPECT_NE(screen.Why().find("XDG_RUNTIME_DIR is not set"), std::string::npos)
			<< screen.Why();
		// The tool prints this text as its single error line, so a line feed in it would break the
		// count below.
		EXPECT_EQ(screen.Why().find('\n'), std::string::npos);

		RunResult result = Run(default_args());
		EXPECT_EQ(result.status, 1);
		EXPECT_EQ(count_lines(result.err), 1) << result.err;
		// The tool must give the same reason, word for word, as the listener in this process; a
		// change to the wording has to reach both.
		EXPECT_EQ(result.err,
			"Tintmark: can't write the decorator colours: " + screen.Why() + "\n");
		if (fs::is_directory(StateFolder())) {
			EXPECT_TRUE(list_folder(StateFolder()).empty());
		}
	}
}

}  // namespace
