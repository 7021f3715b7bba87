#include "FontMatchCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Environment.h"
#include "OddFiles.h"

using BPrivate::FontMatch;
using BPrivate::FontMatchCache;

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
		{"a font added to a font folder",
			[&] { std::ofstream(fFonts + "/New.ttf") << "x"; }},
		{"a missing configuration file made", [&] { std::ofstream(fUserConfig) << "<fontconfig/>"; }},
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

}  // namespace
