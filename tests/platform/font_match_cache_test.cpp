#include "FontEngine.h"
#include "FontMatchCache.h"
#include "Typeface.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Environment.h"
#include "OddFiles.h"

using BPrivate::FontEngine;
using BPrivate::FontMatch;
using BPrivate::FontMatchCache;
using BPrivate::kBoldFont;

namespace {

const char kContext[] = "fontconfig 1 LANG=C";

// A cache file in a temporary folder, and the configuration file and font folder its answers
// are stamped with.
class FontMatchCacheTest : public ::testing::Test {
protected:
	FontMatchCacheTest()
		: fFolder("tm-fontcache"),
		  fPath(fFolder.Path() + "/cache/tintmark/font-matches"),
		  fConfig(fFolder.Path() + "/fonts.conf"),
		  fFonts(fFolder.Path() + "/fonts"),
		  fUserConfig(fFolder.Path() + "/user.conf")
	{
		std::filesystem::create_directories(fFolder.Path() + "/cache");
		std::filesystem::create_directories(fFonts);
		std::ofstream(fConfig) << "<fontconfig/>\n";
	}

	std::vector<std::string> Watched() const { return {fConfig, fFonts, fUserConfig}; }

	void StoreBold(const std::string& path, const std::string& context = kContext)
	{
		FontMatchCache cache(path, context);
		cache.Store("DejaVu Sans", "Bold", fBold, Watched());
	}

	// What a new cache (a later run) finds for the bold face.
	bool FindsBold(FontMatch* match = nullptr, const std::string& context = kContext) const
	{
		FontMatch found;
		bool ok = FontMatchCache(fPath, context).Find("DejaVu Sans", "Bold", &found);
		if (match != nullptr)
			*match = found;
		return ok;
	}

	tmtest::TempFolder fFolder;
	std::string fPath, fConfig, fFonts, fUserConfig;
	FontMatch fBold{"/fonts/DejaVuSans-Bold.ttf", 0, true, "DejaVu Sans", "Bold"};
};

TEST_F(FontMatchCacheTest, AnswersComeBackInALaterRunKeyedByFamilyAndStyle)
{
	FontMatch stand{"/fonts/Other.ttc", 3, false, "Other Sans", "Book"};
	FontMatch regular{"/fonts/DejaVuSans.ttf", 0, true, "DejaVu Sans", "Book"};
	{
		FontMatchCache cache(fPath, kContext);
		cache.Store("DejaVu Sans", "Bold", fBold, Watched());
		cache.Store("Missing Family", "Italic", stand, Watched());
		cache.Store("DejaVu Sans", nullptr, regular, Watched());
	}
	FontMatchCache later(fPath, kContext);
	FontMatch match;
	ASSERT_TRUE(later.Find("DejaVu Sans", "Bold", &match));
	EXPECT_EQ(match, fBold);
	ASSERT_TRUE(later.Find("Missing Family", "Italic", &match));
	EXPECT_EQ(match, stand);
	ASSERT_TRUE(later.Find("DejaVu Sans", nullptr, &match));
	EXPECT_EQ(match, regular);
	// No style and an empty style are different questions, as is a style never asked.
	EXPECT_FALSE(later.Find("DejaVu Sans", "", &match));
	EXPECT_FALSE(later.Find("DejaVu Sans", "Oblique", &match));

	struct stat st;
	ASSERT_EQ(stat(fPath.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Each change that may change fontconfig's answers throws every kept answer away.
TEST_F(FontMatchCacheTest, AnyChangeToWhatTheAnswersCameFromForgetsThem)
{
	struct Change {
		const char* what;
		std::function<void()> make;
	};
	const std::vector<Change> changes = {
		{"a configuration file rewritten",
			[&] { std::ofstream(fConfig) << "<fontconfig><dir>/more</dir></fontconfig>\n"; }},
		{"a font added to a font folder", [&] { std::ofstream(fFonts + "/New.ttf") << "x"; }},
		{"a missing configuration file made",
			[&] { std::ofstream(fUserConfig) << "<fontconfig/>"; }},
		{"a configuration file removed", [&] { std::filesystem::remove(fConfig); }},
	};
	for (const Change& change : changes) {
		SCOPED_TRACE(change.what);
		std::filesystem::remove(fUserConfig);
		std::ofstream(fConfig) << "<fontconfig/>\n";
		StoreBold(fPath);
		ASSERT_TRUE(FindsBold());
		// Past the file system's time stamp granularity, so that a rewrite shows.
		struct timespec old[2] = {{1000, 0}, {1000, 0}};
		utimensat(AT_FDCWD, fConfig.c_str(), old, 0);
		utimensat(AT_FDCWD, fFonts.c_str(), old, 0);
		StoreBold(fPath);
		ASSERT_TRUE(FindsBold());
		change.make();
		EXPECT_FALSE(FindsBold());
	}
}

TEST_F(FontMatchCacheTest, ADifferentContextFindsNothing)
{
	StoreBold(fPath);
	EXPECT_TRUE(FindsBold(nullptr, kContext));
	EXPECT_FALSE(FindsBold(nullptr, "fontconfig 2 LANG=C"));
	EXPECT_FALSE(FindsBold(nullptr, "fontconfig 1 LANG=de_DE.UTF-8"));
}

// A file that is not what this cache writes is read as no answers and written anew.
TEST_F(FontMatchCacheTest, AnUnreadableFileIsNoAnswersAndIsReplaced)
{
	StoreBold(fPath);
	std::string good;
	{
		std::ifstream in(fPath);
		good.assign(std::istreambuf_iterator<char>(in), {});
	}
	const std::string badIndex = good.substr(0, good.find("\t0\t1\t")) + "\tx\t1\t"
		+ good.substr(good.find("\t0\t1\t") + 5);
	const std::vector<std::string> contents = {"", "tintmark font matches 2\n",
		good.substr(0, good.find("match")) + "match\tDejaVu Sans\t=Bold\n", badIndex,
		good.substr(0, good.find("stamp")), std::string("\0\xff\n", 3)};
	for (const std::string& content : contents) {
		SCOPED_TRACE(content);
		std::ofstream(fPath, std::ios::binary | std::ios::trunc) << content;
		EXPECT_FALSE(FindsBold());
		StoreBold(fPath);
		EXPECT_TRUE(FindsBold());
	}
}

// What is not a regular file in the cache's place is not waited on; keeping answers puts a
// file in its place, except over a folder.
TEST_F(FontMatchCacheTest, AnOddFileInItsPlaceHoldsNothingUp)
{
	std::vector<tmtest::OddFile> odd = tmtest::odd_files_to_read([] { return BMessage(); });
	odd.resize(3);  // the FIFO, the folder and the device
	for (const tmtest::OddFile& file : odd) {
		SCOPED_TRACE(file.what);
		std::filesystem::create_directories(std::filesystem::path(fPath).parent_path());
		file.make(fPath);
		EXPECT_FALSE(FindsBold());
		StoreBold(fPath);
		EXPECT_EQ(FindsBold(), !std::filesystem::is_directory(fPath));
		std::filesystem::remove_all(fPath);
	}
}

TEST_F(FontMatchCacheTest, WhatOneLineCannotHoldIsNotKept)
{
	FontMatchCache cache(fPath, kContext);
	cache.Store("Tab\tFamily", "Bold", fBold, Watched());
	FontMatch newline = fBold;
	newline.file = "/fonts/a\nb.ttf";
	cache.Store("DejaVu Sans", "Bold", newline, Watched());
	cache.Store("DejaVu Sans", "Bold", fBold, {fConfig, fFolder.Path() + "/odd\tname"});
	EXPECT_FALSE(std::filesystem::exists(fPath));
	FontMatchCache oddContext(fPath, "fontconfig 1\tLANG=C");
	oddContext.Store("DejaVu Sans", "Bold", fBold, Watched());
	EXPECT_FALSE(std::filesystem::exists(fPath));
}

// A home that is gone gets no folders made again.
TEST_F(FontMatchCacheTest, KeepsNothingWhereTheHomeIsGone)
{
	std::string gone = fFolder.Path() + "/gone";
	StoreBold(gone + "/.cache/tintmark/font-matches");
	EXPECT_FALSE(std::filesystem::exists(gone));
	StoreBold("");
}

TEST(FontMatchCacheDefaultPath, FollowsTheCacheHomeThenTheHome)
{
	tmtest::ScopedVariable home("HOME", "/home/someone");
	{
		tmtest::ScopedVariable cache("XDG_CACHE_HOME", "/var/cache/someone");
		EXPECT_EQ(FontMatchCache::DefaultPath(), "/var/cache/someone/tintmark/font-matches");
	}
	tmtest::ScopedVariable relative("XDG_CACHE_HOME", "cache");
	EXPECT_EQ(FontMatchCache::DefaultPath(), "/home/someone/.cache/tintmark/font-matches");
}

// The font engine of a new process (this one never makes its own), started with the answers
// kept in a cache folder of the test's: what a later start of a program does.
class KeptFontAnswers : public ::testing::Test {
protected:
	KeptFontAnswers()
		: fFolder("tm-kept-fonts"),
		  fCache("XDG_CACHE_HOME", fFolder.Path() + "/cache"),
		  fPath(FontMatchCache::DefaultPath())
	{}

	// The file a new process's bold face comes from; empty when it loads none, and "hung"
	// when it has not answered ten seconds later.
	static std::string BoldFaceOfANewProcess()
	{
		int pipeFds[2];
		if (pipe(pipeFds) != 0)
			return "no pipe";
		pid_t child = fork();
		if (child == 0) {
			close(pipeFds[0]);
			FontEngine& engine = FontEngine::Default();
			std::string path = engine.FacePath(engine.FindFace(kBoldFont.family, kBoldFont.style));
			_exit(write(pipeFds[1], path.data(), path.size()) == ssize_t(path.size()) ? 0 : 1);
		}
		close(pipeFds[1]);
		std::string path;
		bool hung = false;
		for (;;) {
			pollfd ready = {pipeFds[0], POLLIN, 0};
			if (poll(&ready, 1, 10000) != 1) {
				hung = true;
				break;
			}
			char buffer[256];
			ssize_t got = read(pipeFds[0], buffer, sizeof(buffer));
			if (got <= 0)
				break;
			path.append(buffer, size_t(got));
		}
		close(pipeFds[0]);
		if (hung)
			kill(child, SIGKILL);
		waitpid(child, nullptr, 0);
		return hung ? "hung" : path;
	}

	// The kept answer's line with its file replaced.
	void KeepFile(const std::string& real, const std::string& replacement)
	{
		std::ifstream in(fPath);
		std::string text(std::istreambuf_iterator<char>(in), {});
		size_t at = text.find("\t" + real + "\t");
		ASSERT_NE(at, std::string::npos) << text;
		text.replace(at + 1, real.size(), replacement);
		std::ofstream(fPath, std::ios::trunc) << text;
	}

	std::string KeptText() const
	{
		std::ifstream in(fPath);
		return std::string(std::istreambuf_iterator<char>(in), {});
	}

	tmtest::TempFolder fFolder;
	tmtest::ScopedVariable fCache;
	std::string fPath;
};

// A kept answer naming what does not load as a font is dropped and fontconfig asked again;
// one naming a FIFO does not hold the start up.
TEST_F(KeptFontAnswers, OneThatDoesNotLoadIsDroppedAndAskedAgain)
{
	const std::string real = BoldFaceOfANewProcess();
	ASSERT_FALSE(real.empty());
	ASSERT_NE(real, "hung");
	ASSERT_NE(KeptText().find("\t" + real + "\t"), std::string::npos);

	struct Case {
		const char* what;
		std::function<void(const std::string& path)> make;
	};
	const std::vector<Case> cases = {
		{"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
		{"a missing file", [](const std::string&) {}},
		{"a file that is no font",
			[](const std::string& path) { std::ofstream(path) << "no font"; }},
		{"an empty file", [](const std::string& path) { std::ofstream{path}; }},
		{"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
	};
	const std::string odd = fFolder.Path() + "/odd-font";
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		c.make(odd);
		KeepFile(real, odd);
		EXPECT_EQ(BoldFaceOfANewProcess(), real);
		// The new answer kept in its place, for the start after.
		EXPECT_EQ(KeptText().find(odd), std::string::npos);
		EXPECT_NE(KeptText().find("\t" + real + "\t"), std::string::npos);
		std::filesystem::remove_all(odd);
	}
}

}  // namespace
