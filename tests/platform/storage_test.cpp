// The storage kit against a real file system, in a fresh temporary directory that
// is also the home directory for the test's duration.
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <Node.h>
#include <Path.h>
#include <SymLink.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Environment.h"

namespace fs = std::filesystem;

namespace {

// Reads the file as raw bytes, with no newline translation. A file that cannot be opened gives an
// empty string, so a match with non-empty text also proves that the file exists.
std::string Get(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test its own folder with an empty home inside it. HOME, the current directory and the
// umask belong to the whole process, so SetUp saves and replaces them and TearDown puts them back;
// tests that use this fixture must not run at the same time in one process.
class StorageTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// Canonical, since the kit hands out canonical directory names.
		fRoot = fs::canonical(fFolder.Path()).string();
		// Open to others, so that unprivileged children can reach their files.
		ASSERT_EQ(chmod(fRoot.c_str(), 0755), 0);
		fHome = fRoot + "/home";
		ASSERT_EQ(mkdir(fHome.c_str(), 0755), 0);

		// The value is copied before setenv, which may invalidate the pointer getenv returned.
		// With no HOME at all the optional stays empty, which TearDown tells apart from a HOME
		// that is set but empty.
		if (const char* home = getenv("HOME"))
			fSavedHome = home;
		setenv("HOME", fHome.c_str(), 1);
		fSavedCwd = fs::current_path().string();
		// umask returns the mask it replaces, so this one call both sets and saves. The modes that
		// tests expect, such as 0755 for new folders and 0644 for new files, hold only under 022,
		// whatever mask the user runs with.
		fSavedUmask = umask(022);
	}

	// Runs before fFolder is destroyed, so the process has left the test's folder by then, even
	// after a test that made it the current directory.
	void TearDown() override
	{
		umask(fSavedUmask);
		fs::current_path(fSavedCwd);
		if (fSavedHome)
			setenv("HOME", fSavedHome->c_str(), 1);
		else
			unsetenv("HOME");
	}

	// Joins the text as it stands. Doubled slashes, dots and trailing slashes reach the kit
	// unchanged, which the normalising tests depend on.
	std::string In(const std::string& relative) const { return fRoot + "/" + relative; }

	// Creates the file or replaces what it held. The stream is a temporary that closes at the end
	// of the statement, so the content is there for the next call to read.
	static void Put(const std::string& path, const std::string& content)
	{
		std::ofstream(path, std::ios::binary) << content;
	}

	// Uses lstat, so a symbolic link would give its own mode and not its target's. The mask keeps
	// the nine permission bits and the setuid, setgid and sticky bits, and drops the file type.
	static mode_t ModeOf(const std::string& path)
	{
		struct stat st;
		EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
		return st.st_mode & 07777;
	}

	tmtest::TempFolder fFolder{"storage-test"};
	std::string fRoot;
	std::string fHome;
	// Empty when HOME was not set before the test.
	std::optional<std::string> fSavedHome;
	std::string fSavedCwd;
	mode_t fSavedUmask = 022;
};

// What InitCheck gives for opening path, run as an unprivileged user when asked and
// when this process is root (root passes every permission check).
status_t open_status(const std::string& path, uint32 mode, bool unprivileged)
{
	// Anyone but root is already bound by permissions, so the open can happen in this process.
	// Only root needs the child below to give up its rights, since the parent must keep its own
	// for the later tests.
	if (!unprivileged || geteuid() != 0) {
		BFile file(path.c_str(), mode);
		return file.InitCheck();
	}
	// The child's answer comes back through a pipe because an exit code keeps only eight bits, too
	// few for a status_t.
	int pipeFds[2];
	if (pipe(pipeFds) != 0)
		return B_ERROR;
	pid_t child = fork();
	if (child == 0) {
		close(pipeFds[0]);
		status_t status = B_ERROR;
		// The group goes first: once the user has changed, the process may no longer change its
		// group. If either call fails the file is not opened, and B_ERROR goes back instead of an
		// answer obtained as root.
		if (setgid(65534) == 0 && setuid(65534) == 0) {
			BFile file(path.c_str(), mode);
			status = file.InitCheck();
		}
		// _exit skips exit handlers and the flushing of stdio buffers, so the child does not print
		// output inherited from the parent a second time or run the test program's shutdown.
		_exit(write(pipeFds[1], &status, sizeof(status)) == sizeof(status) ? 0 : 1);
	}
	// The parent must close its copy of the write end. Otherwise a child that died without writing
	// would leave the read below waiting for ever; this way it sees the end of the pipe and
	// B_ERROR results.
	close(pipeFds[1]);
	status_t status = B_ERROR;
	if (child < 0 || read(pipeFds[0], &status, sizeof(status)) != sizeof(status))
		status = B_ERROR;
	close(pipeFds[0]);
	// Reaps the child so that no zombie stays behind. Its exit code is not looked at, as a short
	// or missing write already shows in the read.
	if (child > 0)
		waitpid(child, NULL, 0);
	return status;
}

// Counts the entries of Linux's /proc/self/fd. The descriptor that the listing itself needs is
// counted in each call, so only the difference between two results means anything.
size_t open_descriptors()
{
	return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
}

// find_directory ---------------------------------------------------------------

struct DirectoryCase {
	directory_which which;
	// Below the home directory.
	const char* relative;
};

// Asks three times for each directory: without creating, with creating, and again once it exists.
// The path must be the same each time, and only the second call may change the disk.
TEST_F(StorageTest, FindDirectoryMapsUnderHomeAndCreatesOnlyWhenAsked)
{
	const DirectoryCase cases[] = {
		{B_USER_CONFIG_DIRECTORY, "config"},
		{B_USER_ADDONS_DIRECTORY, "config/add-ons"},
		{B_USER_BOOT_DIRECTORY, "config/boot"},
		{B_USER_FONTS_DIRECTORY, "config/fonts"},
		{B_USER_LIB_DIRECTORY, "config/lib"},
		{B_USER_SETTINGS_DIRECTORY, "config/settings"},
		{B_USER_DESKBAR_DIRECTORY, "config/be"},
		{B_USER_PRINTERS_DIRECTORY, "config/settings/printers"},
		{B_USER_TRANSLATORS_DIRECTORY, "config/add-ons/Translators"},
		{B_USER_MEDIA_NODES_DIRECTORY, "config/add-ons/media"},
		{B_USER_SOUNDS_DIRECTORY, "config/sounds"},
		{B_DESKTOP_DIRECTORY, "Desktop"},
		{B_TRASH_DIRECTORY, "Desktop/Trash"},
	};
	for (const DirectoryCase& c : cases) {
		SCOPED_TRACE(c.relative);
		std::string expected = fHome + "/" + c.relative;
		// Both trees go before each row, so no row profits from folders an earlier one made. For
		// config/settings/printers the creating call has to make all three levels.
		fs::remove_all(fHome + "/config");
		fs::remove_all(fHome + "/Desktop");

		BPath path;
		// A directory that is not there is no error here: the call succeeds and names where it
		// would be.
		EXPECT_EQ(find_directory(c.which, &path), B_OK);
		EXPECT_STREQ(path.Path(), expected.c_str());
		EXPECT_FALSE(fs::exists(expected));

		ASSERT_EQ(find_directory(c.which, &path, true), B_OK);
		EXPECT_STREQ(path.Path(), expected.c_str());
		EXPECT_TRUE(fs::is_directory(expected));
		// 0755 is what the umask of 022 from SetUp leaves of the usual 0777.
		EXPECT_EQ(ModeOf(expected), 0755u);

		BPath again;
		EXPECT_EQ(find_directory(c.which, &again), B_OK);
		EXPECT_EQ(again, path);
	}

	BPath home;
	ASSERT_EQ(find_directory(B_USER_DIRECTORY, &home), B_OK);
	EXPECT_STREQ(home.Path(), fHome.c_str());
}

TEST_F(StorageTest, FindDirectoryFailsWithoutAHome)
{
	setenv("HOME", In("nowhere").c_str(), 1);
	for (bool create : {false, true}) {
		// Starts with a valid path, so the InitCheck below shows that a failed call clears the old
		// value instead of leaving /tmp in place.
		BPath path("/tmp");
		// Creating covers folders below the home, not the home itself: with create set the answer
		// is the same and "nowhere" is still not made.
		EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, create), B_ENTRY_NOT_FOUND);
		EXPECT_NE(path.InitCheck(), B_OK);
		EXPECT_FALSE(fs::exists(In("nowhere")));
	}
	EXPECT_EQ(find_directory(B_USER_DIRECTORY, NULL), B_BAD_VALUE);
	BPath path;
	EXPECT_EQ(find_directory(static_cast<directory_which>(1000), &path), B_BAD_VALUE);
}

TEST_F(StorageTest, FindDirectoryFallsBackToThePasswordDatabase)
{
	unsetenv("HOME");
	struct passwd* user = getpwuid(getuid());
	ASSERT_NE(user, nullptr);
	BPath path;
	status_t status = find_directory(B_USER_DIRECTORY, &path);
	// The account's home may be missing on the machine that runs the test, so the expected answer
	// depends on it. Both sides are made canonical because the recorded home can itself lead
	// through a link.
	if (fs::is_directory(user->pw_dir)) {
		ASSERT_EQ(status, B_OK);
		EXPECT_EQ(fs::canonical(path.Path()), fs::canonical(user->pw_dir));
	} else {
		EXPECT_EQ(status, B_ENTRY_NOT_FOUND);
	}
}

TEST_F(StorageTest, FindDirectoryRefusesAFileInTheWay)
{
	Put(fHome + "/config", "not a directory");
	BPath path;
	// A file where the directory should be is an error even without creating, unlike a missing
	// directory, which gives B_OK.
	EXPECT_EQ(find_directory(B_USER_CONFIG_DIRECTORY, &path), B_NOT_A_DIRECTORY);
	// Here the file stands in place of a parent folder. The creating call must stop at it, and the
	// content check below shows that it was not replaced.
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_NOT_A_DIRECTORY);
	EXPECT_EQ(Get(fHome + "/config"), "not a directory");
}

// The way the program finds its settings file: the results of find_directory and
// Append are looked at only through InitCheck and get_ref_for_path.
TEST_F(StorageTest, SettingsFileLookup)
{
	// Without the folder the path is there, but no ref can be made for it.
	BPath missing;
	find_directory(B_USER_SETTINGS_DIRECTORY, &missing);
	missing.Append("TintmarkGUI_Settings");
	ASSERT_EQ(missing.InitCheck(), B_OK);
	entry_ref nowhere;
	// It is the missing parent, config/settings, that fails here. A missing last part is accepted,
	// as the second half shows with the same file name.
	EXPECT_EQ(get_ref_for_path(missing.Path(), &nowhere), B_ENTRY_NOT_FOUND);

	// create_directories returns true only if it made something, so this also confirms that the
	// lookup above left no settings folder behind.
	ASSERT_EQ(fs::create_directories(fHome + "/config/settings"), true);
	BPath path;
	find_directory(B_USER_SETTINGS_DIRECTORY, &path);
	path.Append("TintmarkGUI_Settings");
	ASSERT_EQ(path.InitCheck(), B_OK);
	std::string expected = fHome + "/config/settings/TintmarkGUI_Settings";
	EXPECT_STREQ(path.Path(), expected.c_str());

	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(path.Path(), &ref), B_OK);
	EXPECT_STREQ(ref.name, "TintmarkGUI_Settings");
	// Making a ref touches nothing on disk; the file appears only when BFile opens the ref with
	// B_CREATE_FILE.
	EXPECT_FALSE(fs::exists(expected));
	BFile file(&ref, B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_TRUE(fs::is_regular_file(expected));
}

// get_ref_for_path and entry_ref ---------------------------------------------

struct RefCase {
	const char* path;  // under the root; "/" alone is the root directory
	status_t status;
	const char* resolved;  // under the root; NULL for the root directory itself
	const char* name;
};

// A ref holds the device and inode of the parent directory and the name of the last part. Each row
// checks these against stat on the expected parent, then turns the ref back into a path. Links in
// the parent part are resolved and a link in the last place is kept: "dirlink/missing" becomes
// dir/missing, while "dir/filelink" keeps its name.
TEST_F(StorageTest, GetRefForPath)
{
	fs::create_directories(In("dir/sub"));
	Put(In("dir/file"), "x");
	fs::create_directory_symlink(In("dir"), In("dirlink"));
	fs::create_symlink(In("dir/file"), In("dir/filelink"));

	const RefCase cases[] = {
		{"dir/file", B_OK, "dir/file", "file"},
		{"dir/missing", B_OK, "dir/missing", "missing"},
		{"dir/sub/", B_OK, "dir/sub", "sub"},
		{"dir//sub/../file", B_OK, "dir/file", "file"},
		{"dir/sub/..", B_OK, "dir", "dir"},
		{"dir/.", B_OK, "dir", "dir"},
		{"dirlink/missing", B_OK, "dir/missing", "missing"},
		{"dir/filelink", B_OK, "dir/filelink", "filelink"},
		{"nodir/missing", B_ENTRY_NOT_FOUND, NULL, NULL},
		{"dir/file/inside", B_NOT_A_DIRECTORY, NULL, NULL},
	};
	for (const RefCase& c : cases) {
		SCOPED_TRACE(c.path);
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(In(c.path).c_str(), &ref), c.status);
		if (c.status != B_OK) {
			// After a failure the ref equals a default one, so it carries no half-filled fields.
			EXPECT_EQ(ref, entry_ref());
			continue;
		}
		std::string resolved = In(c.resolved);
		struct stat dir;
		ASSERT_EQ(stat(fs::path(resolved).parent_path().c_str(), &dir), 0);
		EXPECT_EQ(ref.device, dir.st_dev);
		EXPECT_EQ(ref.directory, dir.st_ino);
		EXPECT_STREQ(ref.name, c.name);
		BPath path(&ref);
		EXPECT_STREQ(path.Path(), resolved.c_str());
	}

	entry_ref root;
	ASSERT_EQ(get_ref_for_path("/", &root), B_OK);
	// The root has no parent to name it by, so only the round trip back to "/" is checked, not the
	// ref's fields.
	EXPECT_EQ(BPath(&root), "/");
	EXPECT_EQ(get_ref_for_path(NULL, &root), B_BAD_VALUE);
	EXPECT_EQ(get_ref_for_path("", &root), B_BAD_VALUE);
	EXPECT_EQ(get_ref_for_path("/tmp", NULL), B_BAD_VALUE);
	// B_FILE_NAME_LENGTH counts the terminating null, so a name of that many characters is one too
	// long.
	EXPECT_EQ(get_ref_for_path(In(std::string(B_FILE_NAME_LENGTH, 'n')).c_str(), &root),
		B_NAME_TOO_LONG);
}

TEST_F(StorageTest, RelativePathsStartAtTheCurrentDirectory)
{
	fs::create_directories(In("dir"));
	// Changes the directory for the whole process; TearDown goes back to the saved one.
	fs::current_path(In("dir"));
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path("new", &ref), B_OK);
	EXPECT_EQ(BPath(&ref), In("dir/new").c_str());
	ASSERT_EQ(get_ref_for_path("../dir/new", &ref), B_OK);
	EXPECT_EQ(BPath(&ref), In("dir/new").c_str());
	EXPECT_EQ(BPath("new"), In("dir/new").c_str());
	// ".." is resolved before the ref is made, so the ref carries the real name of the test's root
	// and leads back to it.
	EXPECT_EQ(BEntry("..").GetRef(&ref), B_OK);
	EXPECT_EQ(BPath(&ref), fRoot.c_str());
}

// A ref stores no path for its directory. The kit remembers the path under which it last saw that
// directory and uses it only while the same directory is still found there.
TEST_F(StorageTest, RefsResolveOnlyThroughDirectoriesSeenAndStillThere)
{
	fs::create_directories(In("old"));
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(In("old/file").c_str(), &ref), B_OK);
	ASSERT_EQ(BPath(&ref).InitCheck(), B_OK);

	// A directory moved since is not searched for.
	fs::rename(In("old"), In("new"));
	EXPECT_EQ(BPath(&ref).InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BEntry(&ref).InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BFile(&ref, B_READ_ONLY).InitCheck(), B_ENTRY_NOT_FOUND);
	// Seen again under its new name, the same ref works.
	entry_ref renewed;
	ASSERT_EQ(get_ref_for_path(In("new/file").c_str(), &renewed), B_OK);
	// Renaming a directory keeps its device and inode, so the ref made through the new name equals
	// the old one. Making it also brought the remembered path up to date, which is why the old ref
	// resolves again below.
	EXPECT_EQ(renewed, ref);
	EXPECT_EQ(BPath(&ref), In("new/file").c_str());

	// A directory number that was never seen through a path cannot be resolved, and gives the same
	// answer as one that has moved.
	entry_ref stranger(ref.device, (ino_t)-5, "file");
	EXPECT_EQ(BPath(&stranger).InitCheck(), B_ENTRY_NOT_FOUND);
	// The name must be a single, present path component. A null name or one with a slash is a bad
	// value, not a missing entry, though the directory itself is known here.
	entry_ref nameless(ref.device, ref.directory, NULL);
	EXPECT_EQ(BPath(&nameless).InitCheck(), B_BAD_VALUE);
	entry_ref slashed(ref.device, ref.directory, "a/b");
	EXPECT_EQ(BPath(&slashed).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BPath((const entry_ref*)NULL).InitCheck(), B_BAD_VALUE);
}

TEST(EntryRef, CopiesOwnTheirNamesAndCompareByValue)
{
	entry_ref empty;
	EXPECT_EQ(empty.device, -1);
	EXPECT_EQ(empty.directory, (ino_t)-1);
	EXPECT_EQ(empty.name, nullptr);

	char name[] = "leaf";
	entry_ref ref(3, 7, name);
	// Changing the caller's array afterwards shows that the ref made its own copy of the name.
	name[0] = 'X';
	EXPECT_STREQ(ref.name, "leaf");

	entry_ref copy(ref);
	// Compares pointers, not text: each ref must own separate storage, or changing or destroying
	// one would spoil the other.
	EXPECT_NE(copy.name, ref.name);
	EXPECT_EQ(copy, ref);
	copy.set_name("other");
	EXPECT_NE(copy, ref);
	EXPECT_STREQ(ref.name, "leaf");

	entry_ref assigned;
	assigned = ref;
	EXPECT_EQ(assigned, ref);
	const entry_ref& itself = assigned;
	assigned = itself;  // self-assignment must keep the name
	EXPECT_STREQ(assigned.name, "leaf");
	// Directory, device and name are changed one at a time, so leaving any of them out of the
	// comparison would show. Two null names count as equal.
	EXPECT_NE(entry_ref(3, 8, "leaf"), ref);
	EXPECT_NE(entry_ref(4, 7, "leaf"), ref);
	EXPECT_NE(entry_ref(3, 7, NULL), ref);
	EXPECT_EQ(entry_ref(3, 7, NULL), entry_ref(3, 7, NULL));
	EXPECT_EQ(assigned.set_name(NULL), B_OK);
	EXPECT_EQ(assigned.name, nullptr);
}

// BPath ----------------------------------------------------------------------------

struct SetToCase {
	const char* path;  // "@" stands for the root of the test's directory
	const char* leaf;
	bool normalize;
	status_t status;
	const char* expected;  // likewise
};

// Replaces each "@" by the root. The search starts from the front again after each replacement, so
// root itself must not contain "@" or the loop would not end.
std::string expand(const char* text, const std::string& root)
{
	std::string result(text);
	for (size_t at; (at = result.find('@')) != std::string::npos;)
		result.replace(at, 1, root);
	return result;
}

// Clean absolute paths are joined as text and may name nothing real; the others are resolved on
// disk, so their parent must exist. The order matters for "@/link/sub" with "..": the link is
// followed first and gives @/dir, where cutting the text would give @/link.
TEST_F(StorageTest, PathSetToNormalisesWhenAskedOrWhenItMust)
{
	fs::create_directories(In("dir/sub"));
	fs::create_directory_symlink(In("dir"), In("link"));
	const SetToCase cases[] = {
		// Clean absolute paths are taken as they are, existing or not.
		{"/no/such/dir", "leaf", false, B_OK, "/no/such/dir/leaf"},
		{"/no/such/", "leaf", false, B_OK, "/no/such/leaf"},
		{"@/link", "x", false, B_OK, "@/link/x"},
		{"/", NULL, false, B_OK, "/"},
		{"/", "leaf", false, B_OK, "/leaf"},
		// Asked to normalise: symbolic links go, and the parent must exist.
		{"@/link", "x", true, B_OK, "@/dir/x"},
		{"@/link", NULL, true, B_OK, "@/dir"},
		{"/no/such/dir", "leaf", true, B_ENTRY_NOT_FOUND, NULL},
		// Must normalise: ".", "..", doubled and trailing slashes, relative names.
		{"@/dir/./sub", NULL, false, B_OK, "@/dir/sub"},
		{"@/dir/sub/..", "x", false, B_OK, "@/dir/x"},
		{"@//dir", "sub", false, B_OK, "@/dir/sub"},
		{"@/dir/sub/", NULL, false, B_OK, "@/dir/sub"},
		{"@/link/sub", "..", false, B_OK, "@/dir"},
		{"@/dir", "sub/../x", false, B_OK, "@/dir/x"},
		{"dir", "x", false, B_OK, "@/dir/x"},
		{"/no/such/../dir", NULL, false, B_ENTRY_NOT_FOUND, NULL},
		{"/no/such/", "./leaf", false, B_ENTRY_NOT_FOUND, NULL},
		// Bad arguments.
		{NULL, NULL, false, B_BAD_VALUE, NULL},
		{"", NULL, false, B_BAD_VALUE, NULL},
		{"@/dir", "/abs", false, B_BAD_VALUE, NULL},
	};
	// The row with the relative path "dir" expects @/dir/x, so the test's root has to be the
	// current directory.
	fs::current_path(fRoot);
	for (const SetToCase& c : cases) {
		// A null path is only shown as empty in the trace; SetTo below still gets NULL, so the
		// null and the empty row stay two separate cases.
		std::string path = c.path ? expand(c.path, fRoot) : std::string();
		SCOPED_TRACE(
			path + " + " + (c.leaf ? c.leaf : "(null)") + (c.normalize ? " normalised" : ""));
		// Begins with a valid path, so the failing rows show that the former value is dropped.
		BPath result("/previous");
		EXPECT_EQ(result.SetTo(c.path ? path.c_str() : NULL, c.leaf, c.normalize), c.status);
		EXPECT_EQ(result.InitCheck(), c.status);
		if (c.status == B_OK) {
			EXPECT_STREQ(result.Path(), expand(c.expected, fRoot).c_str());
		} else {
			EXPECT_EQ(result.Path(), nullptr);
			EXPECT_EQ(result.Leaf(), nullptr);
		}
		BPath constructed(c.path ? path.c_str() : NULL, c.leaf, c.normalize);
		EXPECT_EQ(constructed.InitCheck(), c.status);
		// The constructor must end in the same state as SetTo. For failing rows both have no path,
		// and such paths compare equal.
		EXPECT_EQ(constructed, result);
	}

	// One slash and B_PATH_NAME_LENGTH - 2 letters make B_PATH_NAME_LENGTH - 1 characters, which
	// with the terminating null just fill the limit. One more letter is refused.
	std::string longest = "/" + std::string(B_PATH_NAME_LENGTH - 2, 'x');
	EXPECT_EQ(BPath(longest.c_str()).InitCheck(), B_OK);
	EXPECT_EQ(BPath((longest + "y").c_str()).InitCheck(), B_NAME_TOO_LONG);
}

TEST_F(StorageTest, PathAppend)
{
	fs::create_directories(In("dir"));
	fs::create_directory_symlink(In("dir"), In("link"));

	// Without normalisation nothing needs to exist.
	BPath path("/no/such/dir");
	EXPECT_EQ(path.Append("bin/SetTintmarkColors.sh"), B_OK);
	EXPECT_STREQ(path.Path(), "/no/such/dir/bin/SetTintmarkColors.sh");
	// The appended text may have several parts; the leaf is the last part of the whole path, not
	// all that was appended.
	EXPECT_STREQ(path.Leaf(), "SetTintmarkColors.sh");

	BPath linked(In("link").c_str());
	EXPECT_EQ(linked.Append("file"), B_OK);
	// Without normalising, the link stays in the path. The same append with true, below, replaces
	// it by the folder it leads to.
	EXPECT_EQ(linked, In("link/file").c_str());
	EXPECT_EQ(linked.SetTo(In("link").c_str()), B_OK);
	EXPECT_EQ(linked.Append("file", true), B_OK);
	EXPECT_EQ(linked, In("dir/file").c_str());
	// The path is dir/file, which was never created, so the parent dir/file/x cannot be resolved.
	EXPECT_EQ(linked.Append("x/y", true), B_ENTRY_NOT_FOUND);

	// A failure sticks: later appends report it and change nothing.
	BPath failing("/usr");
	EXPECT_EQ(failing.Append("/absolute"), B_BAD_VALUE);
	EXPECT_EQ(failing.InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(failing.Path(), nullptr);
	EXPECT_EQ(failing.Append("lib"), B_BAD_VALUE);
	EXPECT_EQ(failing.InitCheck(), B_BAD_VALUE);
	// SetTo starts afresh and is the way out of a failed state.
	EXPECT_EQ(failing.SetTo("/usr", "lib"), B_OK);
	EXPECT_STREQ(failing.Path(), "/usr/lib");

	BPath unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	// A path that was never set reports B_NO_INIT, which keeps it apart from one spoilt by a bad
	// argument.
	EXPECT_EQ(unset.Append("x"), B_NO_INIT);
	EXPECT_EQ(unset.Path(), nullptr);
	BPath cleared("/usr");
	cleared.Unset();
	EXPECT_EQ(cleared.InitCheck(), B_NO_INIT);
	EXPECT_EQ(cleared.Path(), nullptr);
}

TEST(Path, LeafParentAndComparison)
{
	struct {
		const char* path;
		const char* leaf;
		const char* parent;
	} cases[] = {
		{"/a/b/c", "c", "/a/b"},
		{"/a", "a", "/"},
		{"/", "", NULL},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.path);
		BPath path(c.path);
		// The root's leaf is an empty string and not null; null is left for paths that hold
		// nothing.
		EXPECT_STREQ(path.Leaf(), c.leaf);
		BPath parent;
		if (c.parent) {
			EXPECT_EQ(path.GetParent(&parent), B_OK);
			EXPECT_STREQ(parent.Path(), c.parent);
		} else {
			EXPECT_EQ(path.GetParent(&parent), B_ENTRY_NOT_FOUND);
			EXPECT_EQ(parent.Path(), nullptr);
		}
		// The parent may be the path itself.
		if (c.parent) {
			// The path is source and target at once, so the parent has to be worked out before the
			// old value is replaced: "/a/b/c" becomes "/a/b".
			EXPECT_EQ(path.GetParent(&path), B_OK);
			EXPECT_STREQ(path.Path(), c.parent);
		}
	}
	BPath unset;
	BPath parent("/x");
	EXPECT_EQ(unset.GetParent(&parent), B_NO_INIT);
	// The target takes over the failure and loses its earlier "/x", so a caller who checks only
	// the target still notices.
	EXPECT_EQ(parent.InitCheck(), B_NO_INIT);
	EXPECT_EQ(BPath("/x").GetParent(NULL), B_BAD_VALUE);

	BPath a("/a/b");
	BPath copy(a);
	EXPECT_EQ(copy, a);
	EXPECT_EQ(copy, "/a/b");
	EXPECT_NE(copy, "/a/c");
	// A path that is set differs from NULL, and an unset one, further down, equals it.
	EXPECT_NE(copy, (const char*)NULL);
	copy = "/a/c";
	EXPECT_NE(copy, a);
	copy = a;
	EXPECT_EQ(copy, a);
	EXPECT_EQ(BPath(), BPath());
	EXPECT_EQ(BPath(), (const char*)NULL);
	EXPECT_NE(BPath(), a);
}

// BEntry ---------------------------------------------------------------------------

TEST_F(StorageTest, EntryDescribesItselfAndItsParent)
{
	fs::create_directories(In("dir"));
	Put(In("dir/file"), "12345");
	fs::create_symlink(In("dir/file"), In("dir/link"));
	fs::create_symlink(In("dir/gone"), In("dir/dangling"));

	BEntry file(In("dir/file").c_str());
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_TRUE(file.Exists());
	EXPECT_TRUE(file.IsFile());
	char name[B_FILE_NAME_LENGTH];
	EXPECT_EQ(file.GetName(name), B_OK);
	EXPECT_STREQ(name, "file");
	off_t size = 0;
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 5);

	BEntry parent;
	ASSERT_EQ(file.GetParent(&parent), B_OK);
	EXPECT_TRUE(parent.IsDirectory());
	BPath path;
	EXPECT_EQ(parent.GetPath(&path), B_OK);
	EXPECT_EQ(path, In("dir").c_str());

	BEntry link(In("dir/link").c_str());
	EXPECT_TRUE(link.IsSymLink());
	BEntry followed(In("dir/link").c_str(), true);
	// With true, the link is followed when the entry is set, so the entry then stands for dir/file
	// itself and compares equal to it.
	EXPECT_EQ(followed, file);
	EXPECT_TRUE(BEntry(In("dir/dangling").c_str()).IsSymLink());
	// Following needs the target to exist. The same dangling link is a valid entry when it is not
	// followed.
	EXPECT_EQ(BEntry(In("dir/dangling").c_str(), true).InitCheck(), B_ENTRY_NOT_FOUND);

	BEntry missing(In("dir/missing").c_str());
	// An entry may name something that does not exist as long as its folder does. With the folder
	// missing as well, setting the entry fails, as the "nodir" check shows.
	EXPECT_EQ(missing.InitCheck(), B_OK);
	EXPECT_FALSE(missing.Exists());
	struct stat st;
	EXPECT_EQ(missing.GetStat(&st), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BEntry(In("nodir/missing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);

	// Climbing ends at the root.
	fs::path dir(In("dir"));
	BEntry climber(dir.c_str());
	int steps = 0;
	// The entry is both source and target, and the loop ends when the root has no parent to give.
	while (climber.GetParent(&climber) == B_OK)
		steps++;
	// Iterating a path yields the root as a part of its own. "/tmp/t/dir" would have four parts
	// and take three steps to reach "/".
	EXPECT_EQ(steps, std::distance(dir.begin(), dir.end()) - 1);
	EXPECT_EQ(climber.GetPath(&path), B_OK);
	EXPECT_EQ(path, "/");

	BEntry unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	EXPECT_FALSE(unset.Exists());
	EXPECT_EQ(unset.GetName(name), B_NO_INIT);
	EXPECT_EQ(unset.GetPath(&path), B_NO_INIT);
	// The path held "/" from the climb above, so this shows that a failed GetPath clears it.
	EXPECT_EQ(path.InitCheck(), B_NO_INIT);
	EXPECT_EQ(BPath(&unset).InitCheck(), B_NO_INIT);
	entry_ref ref;
	EXPECT_EQ(unset.GetRef(&ref), B_NO_INIT);
	EXPECT_EQ(unset, BEntry());
	EXPECT_NE(unset, file);
}

// The save panel's road: a ref to a folder, an entry for it, a path, the name appended.
TEST_F(StorageTest, SavePanelReferenceRoundTrip)
{
	fs::create_directories(In("folder"));
	fs::create_directory_symlink(In("folder"), In("shortcut"));
	entry_ref directory;
	// No following is asked for, so the ref keeps the name of the link and not that of the folder
	// behind it.
	ASSERT_EQ(BEntry(In("shortcut").c_str()).GetRef(&directory), B_OK);
	EXPECT_STREQ(directory.name, "shortcut");

	// Here the link is followed, and so the appended name lands in "folder" and not under
	// "shortcut".
	BEntry entry(&directory, true);
	BPath path(&entry);
	ASSERT_EQ(path.Append("colors"), B_OK);
	EXPECT_EQ(path, In("folder/colors").c_str());
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(path.Path(), &ref), B_OK);
	BFile file(&ref, B_READ_WRITE | B_CREATE_FILE);
	EXPECT_EQ(file.InitCheck(), B_OK);
	EXPECT_TRUE(fs::is_regular_file(In("folder/colors")));

	BEntry untraversed(&directory);
	EXPECT_TRUE(untraversed.IsSymLink());
	EXPECT_EQ(BEntry((const entry_ref*)NULL).InitCheck(), B_BAD_VALUE);
}

TEST_F(StorageTest, EntryRenameAndRemove)
{
	fs::create_directories(In("dir/sub"));
	Put(In("dir/a"), "A");
	Put(In("dir/b"), "B");

	BEntry a(In("dir/a").c_str());
	// Without the second argument an existing target is not replaced, unlike the system's own
	// rename. Both files must keep their content.
	EXPECT_EQ(a.Rename("b"), B_FILE_EXISTS);
	EXPECT_EQ(Get(In("dir/a")), "A");
	EXPECT_EQ(Get(In("dir/b")), "B");

	EXPECT_EQ(a.Rename("c"), B_OK);
	EXPECT_FALSE(fs::exists(In("dir/a")));
	EXPECT_EQ(Get(In("dir/c")), "A");
	// The entry moves along with the file: after a rename it names the new place, and the steps
	// below go on from there.
	BPath path(&a);
	EXPECT_EQ(path, In("dir/c").c_str());

	EXPECT_EQ(a.Rename(In("dir/sub/d").c_str()), B_OK);
	EXPECT_EQ(Get(In("dir/sub/d")), "A");
	// With true, the target is replaced. The "A" that began in dir/a has gone through dir/c and
	// dir/sub/d and now takes the place of "B".
	EXPECT_EQ(a.Rename(In("dir/b").c_str(), true), B_OK);
	EXPECT_EQ(Get(In("dir/b")), "A");
	// The two refused renames leave the entry on dir/b, which the Remove below depends on.
	EXPECT_EQ(a.Rename(In("nodir/x").c_str()), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(a.Rename(""), B_BAD_VALUE);

	EXPECT_EQ(a.Remove(), B_OK);
	EXPECT_FALSE(fs::exists(In("dir/b")));
	// Removing the file does not reset the entry. It still names dir/b, which now does not exist,
	// so a second Remove finds nothing.
	EXPECT_EQ(a.InitCheck(), B_OK);
	EXPECT_FALSE(a.Exists());
	EXPECT_EQ(a.Remove(), B_ENTRY_NOT_FOUND);

	BEntry dir(In("dir").c_str());
	// Only "sub" is left in the folder at this point; once it is removed, the folder is empty and
	// goes too.
	EXPECT_EQ(dir.Remove(), B_DIRECTORY_NOT_EMPTY);
	EXPECT_EQ(BEntry(In("dir/sub").c_str()).Remove(), B_OK);
	EXPECT_EQ(BEntry(In("dir/c").c_str()).Remove(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(dir.Remove(), B_OK);
	EXPECT_FALSE(fs::exists(In("dir")));
}

// BNode and BStatable --------------------------------------------------------------

TEST_F(StorageTest, PermissionsRoundTripOnEveryKindOfObject)
{
	Put(In("file"), "x");
	fs::create_symlink(In("file"), In("link"));
	// Runs the same steps on each object through the BStatable base. It sets 0644 at the start
	// because the previous run ends with mode 0, and the file is looked at from outside through
	// ModeOf after each change.
	auto check = [&](BStatable& object, const char* what) {
		SCOPED_TRACE(what);
		ASSERT_EQ(chmod(In("file").c_str(), 0644), 0);
		mode_t permissions = 0;
		ASSERT_EQ(object.GetPermissions(&permissions), B_OK);
		EXPECT_EQ(permissions, 0644u);
		EXPECT_EQ(object.SetPermissions(permissions | 0100), B_OK);
		EXPECT_EQ(ModeOf(In("file")), 0744u);
		EXPECT_EQ(object.GetPermissions(&permissions), B_OK);
		EXPECT_EQ(permissions, 0744u);
		// Special bits are permissions too; file type bits are not.
		EXPECT_EQ(object.SetPermissions(S_IFREG | 04750), B_OK);
		// The setuid bit given with the permissions arrives on the file.
		EXPECT_EQ(ModeOf(In("file")), 04750u);
		EXPECT_EQ(object.SetPermissions(0), B_OK);
		EXPECT_EQ(ModeOf(In("file")), 0u);
		EXPECT_EQ(object.GetPermissions(NULL), B_BAD_VALUE);
	};
	// All four objects are opened before the first check. A check leaves the file with mode 0,
	// which would keep any user but root from opening it afterwards.
	BEntry entry(In("file").c_str());
	BNode node(In("link").c_str());
	BFile readOnly(In("file").c_str(), B_READ_ONLY);
	BFile writeOnly(In("file").c_str(), B_WRITE_ONLY);
	check(entry, "entry");
	check(node, "node through a link");
	check(readOnly, "read-only file");
	check(writeOnly, "write-only file");

	// A node needs no access to what it holds.
	ASSERT_EQ(chmod(In("file").c_str(), 0), 0);
	BNode locked(In("file").c_str());
	EXPECT_EQ(locked.InitCheck(), B_OK);
	EXPECT_EQ(locked.SetPermissions(0600), B_OK);
	EXPECT_EQ(ModeOf(In("file")), 0600u);

	BNode unset;
	mode_t permissions;
	EXPECT_EQ(unset.GetPermissions(&permissions), B_NO_INIT);
	EXPECT_EQ(unset.SetPermissions(0600), B_NO_INIT);
}

TEST_F(StorageTest, NodeFollowsLinksAndReportsItsStat)
{
	fs::create_directories(In("dir"));
	Put(In("dir/file"), "hello");
	fs::create_symlink(In("dir/file"), In("link"));
	// The first value is the access time and the second the modification time. They differ, so
	// reading the wrong one would show.
	struct timeval times[2] = {{1000000000, 0}, {1234567890, 0}};
	ASSERT_EQ(utimes(In("dir/file").c_str(), times), 0);

	BNode node(In("link").c_str());
	ASSERT_EQ(node.InitCheck(), B_OK);
	EXPECT_TRUE(node.IsFile());
	// A node opened through a link stands for the target, so it reports a file and never the link.
	EXPECT_FALSE(node.IsSymLink());
	off_t size = 0;
	EXPECT_EQ(node.GetSize(&size), B_OK);
	EXPECT_EQ(size, 5);
	time_t mtime = 0;
	EXPECT_EQ(node.GetModificationTime(&mtime), B_OK);
	EXPECT_EQ(mtime, 1234567890);

	BNode directory(In("dir").c_str());
	EXPECT_TRUE(directory.IsDirectory());
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(In("dir/file").c_str(), &ref), B_OK);
	// The same node is set again from a ref and then from an entry; each time it describes the new
	// object.
	EXPECT_EQ(node.SetTo(&ref), B_OK);
	EXPECT_TRUE(node.IsFile());
	BEntry entry(In("dir").c_str());
	EXPECT_EQ(node.SetTo(&entry), B_OK);
	EXPECT_TRUE(node.IsDirectory());

	EXPECT_EQ(node.SetTo(In("dir/missing").c_str()), B_ENTRY_NOT_FOUND);
	// A failed SetTo drops the directory held before, and its status is what later calls such as
	// GetSize return.
	EXPECT_EQ(node.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(node.IsFile());
	EXPECT_EQ(node.GetSize(&size), B_ENTRY_NOT_FOUND);
	node.Unset();
	EXPECT_EQ(node.InitCheck(), B_NO_INIT);
	EXPECT_EQ(node.SetTo((const char*)NULL), B_BAD_VALUE);
	EXPECT_EQ(node.SetTo((const entry_ref*)NULL), B_BAD_VALUE);
	EXPECT_EQ(node.SetTo((const BEntry*)NULL), B_BAD_VALUE);
}

// A link itself: what it says and where that leads, whether or not it exists there.
TEST_F(StorageTest, SymLinkReadsItselfAndMakesTheLinkedPath)
{
	fs::create_directories(In("dir/sub"));
	Put(In("dir/file"), "x");
	fs::create_symlink("../file", In("dir/sub/relative"));
	fs::create_symlink(In("dir/file"), In("absolute"));
	fs::create_symlink("missing", In("dir/dangling"));

	struct Case {
		const char* link;
		// Null stands for the absolute path of dir/file, which is known only once the test's
		// folder is made.
		const char* contents;
		bool absolute;
		std::string folder;  // the link's folder, as a caller gives it
		std::string leadsTo;
	};
	const Case cases[] = {
		{"dir/sub/relative", "../file", false, In("dir/sub"), In("dir/file")},
		{"absolute", nullptr, true, fRoot, In("dir/file")},
		{"dir/dangling", "missing", false, In("dir"), In("dir/missing")},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.link);
		BSymLink link(In(c.link).c_str());
		ASSERT_EQ(link.InitCheck(), B_OK);
		EXPECT_TRUE(link.IsSymLink());
		std::string contents = c.contents ? c.contents : In("dir/file");
		char buffer[B_PATH_NAME_LENGTH];
		// The returned length leaves out the terminating null, which the buffer must still hold
		// for the next comparison.
		EXPECT_EQ(link.ReadLink(buffer, sizeof(buffer)), ssize_t(contents.size()));
		EXPECT_EQ(std::string(buffer), contents);
		EXPECT_EQ(link.IsAbsolute(), c.absolute);
		BPath path;
		// A relative link is joined to the folder and normalised: "../file" from dir/sub becomes
		// dir/file. An absolute link does not use the folder. The result is the length of the
		// finished path.
		EXPECT_EQ(link.MakeLinkedPath(c.folder.c_str(), &path), ssize_t(c.leadsTo.size()));
		EXPECT_STREQ(path.Path(), c.leadsTo.c_str());
	}

	// Contents cut to the buffer, still terminated; the whole length is returned.
	BSymLink link(In("dir/sub/relative").c_str());
	char small[4];
	// "../file" has seven characters, and four bytes have room for "../" and the null. A result
	// that is not less than the buffer size therefore tells the caller that the text was cut.
	EXPECT_EQ(link.ReadLink(small, sizeof(small)), 7);
	EXPECT_STREQ(small, "../");
	// A link's own bits cannot be set: through the node they would change its target's.
	EXPECT_EQ(link.SetPermissions(0600), B_UNSUPPORTED);
	// The refused call must not have reached the target, which still has the 0644 it got when it
	// was made under the umask of 022.
	EXPECT_EQ(fs::status(In("dir/file")).permissions(), fs::perms(0644));

	BEntry entry(In("absolute").c_str());
	EXPECT_EQ(link.SetTo(&entry), B_OK);
	EXPECT_EQ(link.SetTo(In("dir/file").c_str()), B_BAD_VALUE);
	// After refusing something that is no link, ReadLink answers B_FILE_ERROR and not the status
	// of the failed SetTo.
	EXPECT_EQ(link.ReadLink(small, sizeof(small)), B_FILE_ERROR);
	EXPECT_EQ(link.SetTo(In("nothing").c_str()), B_ENTRY_NOT_FOUND);
}

// BFile ----------------------------------------------------------------------------

TEST_F(StorageTest, CreateKeepsEraseEmpties)
{
	Put(In("file"), "hello world");

	{
		// Each open has its own block, so the file is closed before its content is read back.
		// Creating an existing file keeps what it holds: only the first two letters change here.
		BFile file(In("file").c_str(), B_READ_WRITE | B_CREATE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK);
		EXPECT_EQ(file.Position(), 0);
		EXPECT_EQ(file.Write("HE", 2), 2);
	}
	EXPECT_EQ(Get(In("file")), "HEllo world");

	{
		BFile file(In("file").c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK);
		off_t size = -1;
		EXPECT_EQ(file.GetSize(&size), B_OK);
		EXPECT_EQ(size, 0);
		EXPECT_EQ(file.Write("#!/bin/sh\n", 10), 10);
	}
	EXPECT_EQ(Get(In("file")), "#!/bin/sh\n");

	{
		BFile file(In("file").c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
		ASSERT_EQ(file.InitCheck(), B_OK);
		// The position starts at the file's length, ten bytes.
		EXPECT_EQ(file.Position(), 10);
		EXPECT_EQ(file.Write("x", 1), 1);
		// Opened at the end, the file takes even this write at its end, whatever the offset: "y"
		// lands after "x" and the first byte stays.
		EXPECT_EQ(file.WriteAt(0, "y", 1), 1);
	}
	EXPECT_EQ(Get(In("file")), "#!/bin/sh\nxy");
}

// A new file gets 0644 less the bits of the mask. With no mask it is still 0644, not writable by
// others, and 0266 leaves 0400.
TEST_F(StorageTest, NewFilesTakeTheUmask)
{
	struct {
		mode_t mask;
		mode_t expected;
	} cases[] = {{022, 0644}, {077, 0600}, {0, 0644}, {0266, 0400}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.mask);
		umask(c.mask);
		std::string path = In("new" + std::to_string(c.mask));
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
		// The mode binds later opens only, so the handle that made the file can read and write
		// even where the result is 0400.
		ASSERT_EQ(file.InitCheck(), B_OK);
		EXPECT_EQ(ModeOf(path), c.expected);
	}
}

TEST_F(StorageTest, PositionedInputAndOutput)
{
	BFile file(In("data").c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
	ASSERT_EQ(file.InitCheck(), B_OK);
	ASSERT_EQ(file.Write("0123456789", 10), 10);
	EXPECT_EQ(file.Position(), 10);

	char buffer[16] = {};
	EXPECT_EQ(file.ReadAt(3, buffer, 4), 4);
	EXPECT_EQ(std::string(buffer, 4), "3456");
	// Writes bytes 8 to 10 and so makes the file eleven bytes long. The position stays at 10:
	// ReadAt and WriteAt do not move it.
	EXPECT_EQ(file.WriteAt(8, "XYZ", 3), 3);
	EXPECT_EQ(file.Position(), 10);
	EXPECT_EQ(Get(In("data")), "01234567XYZ");
	// Two bytes are left from offset 9, so a short count comes back. Wholly past the end the count
	// is 0, which is no error, while a negative offset is.
	EXPECT_EQ(file.ReadAt(9, buffer, sizeof(buffer)), 2);
	EXPECT_EQ(file.ReadAt(50, buffer, sizeof(buffer)), 0);
	EXPECT_EQ(file.ReadAt(-1, buffer, 1), B_BAD_VALUE);
	EXPECT_EQ(file.WriteAt(-1, "x", 1), B_BAD_VALUE);

	// Eleven bytes less two is 9. The read then moves to 11, and three back from there is 8.
	EXPECT_EQ(file.Seek(-2, SEEK_END), 9);
	EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 2);
	EXPECT_EQ(std::string(buffer, 2), "YZ");
	EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0);
	EXPECT_EQ(file.Seek(-3, SEEK_CUR), 8);
	EXPECT_EQ(file.Seek(2, SEEK_SET), 2);
	EXPECT_EQ(file.Seek(-100, SEEK_SET), B_BAD_VALUE);
	EXPECT_EQ(file.Seek(0, 7), B_BAD_VALUE);
	// Neither refused Seek moved the position from 2.
	EXPECT_EQ(file.Position(), 2);

	// Past the end: the gap reads as zeros.
	EXPECT_EQ(file.Seek(13, SEEK_SET), 13);
	EXPECT_EQ(file.Write("!", 1), 1);
	// The old end was 11, so bytes 11 and 12 are the gap and "!" is byte 13. The length 14 is
	// given because the text contains nulls.
	EXPECT_EQ(Get(In("data")), std::string("01234567XYZ\0\0!", 14));

	EXPECT_EQ(file.SetSize(4), B_OK);
	off_t size = 0;
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4);
	EXPECT_EQ(file.SetSize(6), B_OK);
	// Cutting to four and growing to six must not bring the old bytes 4 and 5 back; the new ones
	// are zeros.
	EXPECT_EQ(Get(In("data")), std::string("0123\0\0", 6));
	EXPECT_EQ(file.SetSize(-1), B_BAD_VALUE);

	// Through the stream interfaces the same calls land on the same file.
	BPositionIO& stream = file;
	EXPECT_EQ(stream.WriteAt(0, "ab", 2), 2);
	EXPECT_EQ(stream.GetSize(&size), B_OK);
	EXPECT_EQ(size, 6);
	BDataIO& plain = file;
	// Read works from the current position, so it is put back to the start, where WriteAt has just
	// put "ab".
	EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
	EXPECT_EQ(plain.Read(buffer, 2), 2);
	EXPECT_EQ(std::string(buffer, 2), "ab");
}

TEST_F(StorageTest, AccessFollowsTheOpenMode)
{
	Put(In("file"), "aaa");
	struct {
		uint32 mode;
		bool readable;
		bool writable;
	} cases[] = {
		{B_READ_ONLY, true, false},
		{B_WRITE_ONLY, false, true},
		{B_READ_WRITE, true, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.mode);
		BFile file(In("file").c_str(), c.mode);
		ASSERT_EQ(file.InitCheck(), B_OK);
		EXPECT_EQ(file.IsReadable(), c.readable);
		EXPECT_EQ(file.IsWritable(), c.writable);
		char buffer[4];
		// The handle's mode decides, not the file's permissions: using it the wrong way gives
		// B_NOT_ALLOWED, even for root.
		EXPECT_EQ(file.Read(buffer, 1), c.readable ? 1 : (ssize_t)B_NOT_ALLOWED);
		EXPECT_EQ(file.ReadAt(0, buffer, 1), c.readable ? 1 : (ssize_t)B_NOT_ALLOWED);
		EXPECT_EQ(file.WriteAt(0, "a", 1), c.writable ? 1 : (ssize_t)B_NOT_ALLOWED);
		EXPECT_EQ(file.Write("a", 1), c.writable ? 1 : (ssize_t)B_NOT_ALLOWED);
		EXPECT_EQ(file.SetSize(3), c.writable ? B_OK : B_NOT_ALLOWED);

		file.Unset();
		EXPECT_EQ(file.InitCheck(), B_NO_INIT);
		EXPECT_FALSE(file.IsReadable());
		EXPECT_FALSE(file.IsWritable());
		EXPECT_EQ(file.Read(buffer, 1), B_NO_INIT);
		EXPECT_EQ(file.Write("a", 1), B_NO_INIT);
		// Once unset, Seek and Position answer B_FILE_ERROR, while Read and Write answer
		// B_NO_INIT.
		EXPECT_EQ(file.Seek(0, SEEK_SET), B_FILE_ERROR);
		EXPECT_EQ(file.Position(), B_FILE_ERROR);
	}
	// The writes above put an "a" over an "a" within the three bytes, and SetSize asks for the
	// size the file already has. The content would differ only if a refused or misplaced write had
	// gone through.
	EXPECT_EQ(Get(In("file")), "aaa");

	BFile unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	EXPECT_FALSE(unset.IsReadable());
}

// One open that must fail, with the status expected for it.
struct OpenErrorCase {
	const char* name;
	const char* path;  // under the root
	uint32 mode;
	bool unprivileged;  // needs a user whom permissions bind
	status_t status;
};

// Each row is opened through open_status, which uses a child without root's rights where the row
// depends on permissions. Afterwards the files must be as they were.
TEST_F(StorageTest, OpenErrors)
{
	fs::create_directories(In("dir"));
	fs::create_directories(In("readonly"));
	Put(In("file"), "keep");
	Put(In("secret"), "keep");
	ASSERT_EQ(chmod(In("secret").c_str(), 0), 0);
	// Searching and listing stay allowed but not writing, so it is the creation of a file inside
	// that fails.
	ASSERT_EQ(chmod(In("readonly").c_str(), 0555), 0);
	fs::create_symlink(In("loop1"), In("loop2"));
	fs::create_symlink(In("loop2"), In("loop1"));
	// Opening these as files would wait for a writer or a reader that never comes.
	ASSERT_EQ(mkfifo(In("fifo").c_str(), 0644), 0);
	fs::create_symlink(In("fifo"), In("fifo link"));
	fs::create_symlink("/dev/null", In("device"));
	std::string longName(B_FILE_NAME_LENGTH, 'n');

	const OpenErrorCase cases[] = {
		{"missing file", "missing", B_READ_ONLY, false, B_ENTRY_NOT_FOUND},
		{"missing file, write", "missing", B_READ_WRITE | B_ERASE_FILE, false, B_ENTRY_NOT_FOUND},
		{"missing directory", "nodir/file", B_READ_WRITE | B_CREATE_FILE, false, B_ENTRY_NOT_FOUND},
		{"exists", "file", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, false, B_FILE_EXISTS},
		{"directory, read", "dir", B_READ_ONLY, false, B_IS_A_DIRECTORY},
		{"directory, write", "dir", B_READ_WRITE, false, B_IS_A_DIRECTORY},
		{"directory, create", "dir", B_WRITE_ONLY | B_CREATE_FILE, false, B_IS_A_DIRECTORY},
		{"file as directory", "file/inside", B_READ_WRITE | B_CREATE_FILE, false,
			B_NOT_A_DIRECTORY},
		{"unreadable", "secret", B_READ_ONLY, true, B_PERMISSION_DENIED},
		{"unwritable", "secret", B_WRITE_ONLY, true, B_PERMISSION_DENIED},
		{"unwritable directory", "readonly/new", B_WRITE_ONLY | B_CREATE_FILE, true,
			B_PERMISSION_DENIED},
		{"link loop", "loop1", B_READ_ONLY, false, B_LINK_LIMIT},
		{"FIFO, read", "fifo", B_READ_ONLY, false, B_BAD_TYPE},
		{"FIFO, write", "fifo", B_WRITE_ONLY, false, B_BAD_TYPE},
		{"FIFO, read and write", "fifo", B_READ_WRITE | B_CREATE_FILE, false, B_BAD_TYPE},
		{"FIFO, erase", "fifo", B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, false, B_BAD_TYPE},
		{"link to a FIFO", "fifo link", B_READ_ONLY, false, B_BAD_TYPE},
		{"device, read", "device", B_READ_ONLY, false, B_BAD_TYPE},
		{"device, erase", "device", B_READ_WRITE | B_ERASE_FILE, false, B_BAD_TYPE},
		{"both access bits", "file", 0x0003, false, B_BAD_VALUE},
		{"unknown mode bit", "file", B_READ_WRITE | 0x1000, false, B_BAD_VALUE},
	};
	for (const OpenErrorCase& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(open_status(In(c.path), c.mode, c.unprivileged), c.status);
	}
	// Several rows above open this file or a path below it; none may have emptied or changed it.
	EXPECT_EQ(Get(In("file")), "keep");
	EXPECT_FALSE(fs::exists(In("readonly/new")));

	BFile file(In(longName).c_str(), B_READ_WRITE | B_CREATE_FILE);
	EXPECT_EQ(file.InitCheck(), B_NAME_TOO_LONG);
	EXPECT_EQ(file.SetTo((const char*)NULL, B_READ_ONLY), B_BAD_VALUE);
	EXPECT_EQ(file.SetTo((const entry_ref*)NULL, B_READ_ONLY), B_BAD_VALUE);
	BEntry unset;
	// The file takes over the entry's own status and does not report a bad value, as it does for a
	// null entry.
	EXPECT_EQ(file.SetTo(&unset, B_READ_ONLY), B_NO_INIT);
	EXPECT_EQ(file.InitCheck(), B_NO_INIT);

	// A failed open leaves nothing usable behind, even after a good one.
	ASSERT_EQ(file.SetTo(In("file").c_str(), B_READ_WRITE), B_OK);
	EXPECT_EQ(file.SetTo(In("missing").c_str(), B_READ_WRITE), B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(file.IsWritable());
	// The write must not reach the file opened before: that one was let go when the second open
	// failed, and the failure's status is returned.
	EXPECT_EQ(file.Write("x", 1), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(Get(In("file")), "keep");
}

TEST_F(StorageTest, OpensByRefAndEntry)
{
	fs::create_directories(In("dir"));
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(In("dir/new").c_str(), &ref), B_OK);
	{
		// The block closes the file, so that the six bytes are there for the read below.
		BFile file(&ref, B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK);
		EXPECT_EQ(file.Write("by ref", 6), 6);
	}
	BEntry entry(&ref);
	BFile file(&entry, B_READ_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK);
	// Zeroed and larger than the text, so the six bytes read are followed by a null and can be
	// compared as a string.
	char buffer[8] = {};
	EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 6);
	EXPECT_STREQ(buffer, "by ref");
}

TEST_F(StorageTest, DescriptorsAreReleased)
{
	Put(In("file"), "x");
	fs::create_directories(In("dir"));
	size_t before = open_descriptors();
	{
		BFile file(In("file").c_str(), B_READ_WRITE);
		BNode node(In("dir").c_str());
		BFile refused(In("dir").c_str(), B_READ_ONLY);
		EXPECT_EQ(refused.InitCheck(), B_IS_A_DIRECTORY);
		// One descriptor each for the file and the node; the open that was refused must have
		// closed its own.
		EXPECT_EQ(open_descriptors(), before + 2);
		file.SetTo(In("file").c_str(), B_READ_ONLY);
		node.SetTo(In("file").c_str());
		// Setting an object again releases its old descriptor, so the count stays the same.
		EXPECT_EQ(open_descriptors(), before + 2);
		file.Unset();
		// Only the node's is left, and the end of the block releases that one.
		EXPECT_EQ(open_descriptors(), before + 1);
	}
	EXPECT_EQ(open_descriptors(), before);
}

// Answers that Be code relies on -------------------------------------------------

// Where a row works: the test's root, holding "file" with "keep" in it, and the home.
struct Places {
	std::string root;
	std::string home;

	std::string In(const std::string& relative) const { return root + "/" + relative; }
};

// A named call and its expected status. The rows are built before any fixture exists, so the call
// gets the test's folders as an argument.
struct AnswerCase {
	const char* name;
	// The call; what it leaves behind is checked by the row itself.
	std::function<status_t(const Places&)> call;
	status_t status;
};

// Runs each row as a test of its own, with the fresh folder and home that StorageTest sets up.
class StorageAnswers : public StorageTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(StorageAnswers, AsOnBeOS)
{
	Put(In("file"), "keep");
	EXPECT_EQ(GetParam().call(Places{fRoot, fHome}), GetParam().status);
}

// The path's answer; the path still names /usr.
status_t append_to_usr(const char* leaf)
{
	BPath path("/usr");
	// A null or empty leaf is to add nothing and still succeed, unlike an absolute one, which
	// would spoil the path.
	status_t status = path.Append(leaf);
	EXPECT_STREQ(path.Path(), "/usr");
	return status;
}

// Opening places.In(leaf) with mode, and what the open left there.
status_t open_leaving(const Places& places, const char* leaf, uint32 mode,
	bool (*left)(const std::string& path))
{
	std::string path = places.In(leaf);
	// The BFile is a temporary, already closed at the end of this statement, so the check below
	// sees the final state.
	status_t status = BFile(path.c_str(), mode).InitCheck();
	EXPECT_TRUE(left(path)) << "what the open left at " << path;
	return status;
}

// False for a missing file too, since Get then returns an empty string.
bool keeps_content(const std::string& path)
{
	return Get(path) == "keep";
}

bool makes_nothing(const std::string& path)
{
	return !fs::exists(path);
}

bool makes_empty_file(const std::string& path)
{
	return fs::is_regular_file(path) && fs::file_size(path) == 0;
}

// An entry whose folder is missing. InitCheck remembers why it failed, but the rows below expect
// other calls on it to answer B_NO_INIT.
BEntry failed_entry(const Places& places)
{
	BEntry entry(places.In("nodir/leaf").c_str());
	EXPECT_EQ(entry.InitCheck(), B_ENTRY_NOT_FOUND);
	return entry;
}

// Erasing without write access. The rows expect an existing file to be refused and kept; a missing
// one is not found, or is made empty if creation is asked for. Where B_FAIL_IF_EXISTS is also
// given, B_FILE_EXISTS comes before B_NOT_ALLOWED.
constexpr uint32 kReadErase = B_READ_ONLY | B_ERASE_FILE;

// The function at the end names each test after its row. Google Test requires these names to be
// unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Calls, StorageAnswers,
	::testing::Values(AnswerCase{"PathAppendNull",
						  [](const Places&) { return append_to_usr(NULL); }, B_OK},
		AnswerCase{"PathAppendEmpty", [](const Places&) { return append_to_usr(""); }, B_OK},
		AnswerCase{"PathAssignedNull",
			[](const Places&) {
				BPath path("/usr");
				path = (const char*)NULL;
				EXPECT_EQ(path.Path(), nullptr);
				return path.InitCheck();
			},
			B_NO_INIT},
		AnswerCase{"ReadOnlyEraseOnAFile",
			[](const Places& p) { return open_leaving(p, "file", kReadErase, keeps_content); },
			B_NOT_ALLOWED},
		AnswerCase{"ReadOnlyEraseCreateOnAFile",
			[](const Places& p) {
				return open_leaving(p, "file", kReadErase | B_CREATE_FILE, keeps_content);
			},
			B_NOT_ALLOWED},
		AnswerCase{"ReadOnlyEraseCreateFailIfExistsOnAFile",
			[](const Places& p) {
				return open_leaving(p, "file", kReadErase | B_CREATE_FILE | B_FAIL_IF_EXISTS,
					keeps_content);
			},
			B_FILE_EXISTS},
		AnswerCase{"ReadOnlyEraseOnAMissingFile",
			[](const Places& p) { return open_leaving(p, "new", kReadErase, makes_nothing); },
			B_ENTRY_NOT_FOUND},
		AnswerCase{"ReadOnlyEraseCreateOnAMissingFile",
			[](const Places& p) {
				return open_leaving(p, "new", kReadErase | B_CREATE_FILE, makes_empty_file);
			},
			B_OK},
		AnswerCase{"FindDirectoryNotMadeYet",
			[](const Places& p) {
				BPath path;
				status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, false);
				EXPECT_STREQ(path.Path(), (p.home + "/config/settings").c_str());
				// Not even the parent folder may have been made by asking.
				EXPECT_FALSE(fs::exists(p.home + "/config"));
				return status;
			},
			B_OK},
		AnswerCase{"EntryGetRefAfterAFailedSetTo",
			[](const Places& p) {
				entry_ref ref;
				return failed_entry(p).GetRef(&ref);
			},
			B_NO_INIT},
		AnswerCase{"EntryGetPathAfterAFailedSetTo",
			[](const Places& p) {
				// Holds a valid path beforehand, so the null check shows that the failed call
				// cleared it.
				BPath path("/usr");
				status_t status = failed_entry(p).GetPath(&path);
				EXPECT_EQ(path.Path(), nullptr);
				return status;
			},
			B_NO_INIT},
		AnswerCase{"EntryGetParentAfterAFailedSetTo",
			[](const Places& p) {
				BEntry parent;
				return failed_entry(p).GetParent(&parent);
			},
			B_NO_INIT},
		AnswerCase{"EntryGetNameAfterAFailedSetTo",
			[](const Places& p) {
				char name[B_FILE_NAME_LENGTH];
				return failed_entry(p).GetName(name);
			},
			B_NO_INIT},
		AnswerCase{"EntryGetStatAfterAFailedSetTo",
			[](const Places& p) {
				struct stat st;
				return failed_entry(p).GetStat(&st);
			},
			B_NO_INIT},
		AnswerCase{"EntryRemoveAfterAFailedSetTo",
			[](const Places& p) { return failed_entry(p).Remove(); }, B_NO_INIT},
		AnswerCase{"EntryRenameAfterAFailedSetTo",
			[](const Places& p) {
				status_t status = failed_entry(p).Rename(p.In("renamed").c_str());
				// The refused rename must not have made anything at its target.
				EXPECT_FALSE(fs::exists(p.In("renamed")));
				return status;
			},
			B_NO_INIT},
		AnswerCase{"NodeOfTheEmptyName", [](const Places&) { return BNode("").InitCheck(); },
			B_ENTRY_NOT_FOUND},
		AnswerCase{"FilePositionUninitialised",
			[](const Places&) { return status_t(BFile().Position()); }, B_FILE_ERROR},
		AnswerCase{"FileSeekUninitialised",
			[](const Places&) { return status_t(BFile().Seek(0, SEEK_SET)); }, B_FILE_ERROR},
		AnswerCase{"SymLinkReadLinkUninitialised",
			[](const Places&) {
				char buffer[B_PATH_NAME_LENGTH];
				// ReadLink returns a length or an error as ssize_t; the cast turns it into the
				// type that the rows compare.
				return status_t(BSymLink().ReadLink(buffer, sizeof(buffer)));
			},
			B_FILE_ERROR},
		AnswerCase{"SymLinkMakeLinkedPathUninitialised",
			[](const Places&) {
				BPath path;
				return status_t(BSymLink().MakeLinkedPath("/usr", &path));
			},
			B_FILE_ERROR}),
	[](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

}  // namespace
