// The preferences record and its files: what Save writes, what Load accepts,
// the frame rules, and the alerts for files that cannot be used.
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "OddFiles.h"
#include "ProgramTest.h"

namespace {

using namespace tmtest;

// The frame is 250 by 210 units. The last pixel of that screen is (1023, 767), so the left edge is
// (1023 - 250) / 2 = 386.5 and the top (767 - 210) / 2 = 278.5.
const BRect kDefaultFrame(386.5, 278.5, 636.5, 488.5);  // centred on 1024 x 768

// A record whose every byte differs from the defaults, alphas and frame included.
TMGUIPrefs unusual_prefs()
{
	TMGUIPrefs prefs;
	prefs.active_tab_color = {1, 2, 3, 4};
	prefs.active_title_color = {250, 240, 230, 0};
	prefs.active_border_color = {10, 20, 30, 40};
	prefs.inactive_title_color = {99, 98, 97, 128};
	prefs.inactive_border_color = {0, 255, 0, 255};
	prefs.frame_color = {171, 205, 239, 17};
	// The frame lies inside a 1024 x 768 screen, so Load keeps it there instead of choosing the
	// default. Halves and quarters are exact in a float, so storing them loses nothing.
	prefs.win_frame = BRect(10.5, 20.25, 300, 400);
	return prefs;
}

// Overwrites four bytes in place, lowest byte first: 13 becomes 0D 00 00 00. The string must
// already reach at + 4, since nothing here makes it longer.
void put32(std::string* bytes, size_t at, uint32 value)
{
	for (int i = 0; i < 4; i++)
		(*bytes)[at + i] = char(value >> (8 * i));
}

// One field as other Be systems may write it, though BMessage never makes it: flags
// 0x0D (valid, fixed size, single item), type, data size, name, data.
std::string fixed_field(type_code type, const std::string& name, const std::string& data)
{
	// Ten bytes come before the name: flags at 0, type at 1 to 4, data size at 5 to 8, name length
	// at 9. The length has a single byte, so a name may have at most 255 characters.
	std::string field(1 + 4 + 4 + 1, '\0');
	field[0] = 0x0D;
	put32(&field, 1, type);
	put32(&field, 5, uint32(data.size()));
	field[9] = char(name.size());
	return field + name + data;
}

// The same as a variable-size field (flags 0x09) of one item, padded to 8 bytes.
std::string variable_field(type_code type, const std::string& name, const std::string& item)
{
	// The item's own length goes in front of it and counts towards the padding: "text" gives 4 + 4
	// = 8 bytes and needs none, an empty item gives 4 and grows to 8, and one of 23 bytes gives 27
	// and grows to 32.
	std::string unit(4, '\0');
	put32(&unit, 0, uint32(item.size()));
	unit += item;
	unit.resize((unit.size() + 7) / 8 * 8, '\0');
	// The data size in the field header is that of the whole padded unit, while the length inside
	// the unit is the item's without padding. Only the flags byte differs from a fixed field's.
	std::string field = fixed_field(type, name, unit);
	field[0] = 0x09;
	return field;
}

// The settings file of unusual_prefs() with its "InactiveTitleColor" taken out and
// these fields spliced in before the end byte.
std::string settings_with(const std::string& fields)
{
	// Starting from a message that BMessage flattened itself keeps the rest of the file regular,
	// so a test that loads it depends only on the fields spliced in.
	BMessage message = prefs_message(unusual_prefs(), true);
	message.RemoveName("InactiveTitleColor");
	std::string bytes(message.FlattenedSize(), '\0');
	message.Flatten(bytes.data(), ssize_t(bytes.size()));
	bytes.insert(bytes.size() - 1, fields);
	// The size has to be put in before the checksum is taken, because the checksum covers bytes 8
	// to 16 and the size is at 8.
	put32(&bytes, 8, uint32(bytes.size()));
	// The header's checksum: bytes 8 to 16 as big-endian words, the last one alone.
	const uint8* h = reinterpret_cast<const uint8*>(bytes.data()) + 8;
	// The size was stored lowest byte first but is summed highest byte first: a size of 200 is
	// stored as C8 00 00 00 and adds 0xC8000000. The sum is unsigned, so it may wrap.
	uint32 sum = 0;
	for (int i = 0; i < 8; i += 4)
		sum += uint32(h[i]) << 24 | uint32(h[i + 1]) << 16 | uint32(h[i + 2]) << 8 | h[i + 3];
	// h[8] is byte 16 of the file, left over after the two whole words. The result goes to byte 4,
	// outside the range it covers, so storing it does not change the sum.
	put32(&bytes, 4, sum + h[8]);
	return bytes;
}

// unusual_prefs()'s Inactive Title colour, and after it what a longer item may hold.
const std::string kInactiveTitle("\x63\x62\x61\x80", 4);

// Each test calls Start first and then uses Save and Load directly on files in the home directory.
// Calls that may put up an alert run in a Background, which leaves the test's own thread free to
// answer it or to notice that it is there.
class PrefsTest : public ProgramTest {
protected:
	// A quiet start on a screen of this size (or none): the settings file holds the defaults.
	void Start(int32 width = 1024, int32 height = 768, bool noScreen = false)
	{
		// The settings file is stored before the launch, so that the program finds it when it
		// starts.
		MakeHome();
		StoreSettings(default_prefs());
		Launch(width, height, noScreen);
	}

	std::string PathOf(const char* name) const { return home->Root() + "/" + name; }

	// Load in a thread of its own, which the alert, if any, blocks.
	void LoadExpectingNoAlert(TMGUIPrefs* prefs, const std::string& path, bool withFrame)
	{
		entry_ref ref = ref_for(path);
		Background load([&] { prefs->Load(&ref, withFrame); });
		// A failed ASSERT_TRUE leaves only this helper. The calling test goes on and compares
		// whatever the record holds by then.
		ASSERT_TRUE(load.Finished()) << "Load did not return (an alert?)";
	}
};

TEST_F(PrefsTest, SaveThenLoadKeepsColoursAlphasAndFrame)
{
	Start();
	const TMGUIPrefs saved = unusual_prefs();
	// Save works on a copy, so the comparison below is with values that Save had no chance to
	// change.
	TMGUIPrefs writer = saved;
	entry_ref ref = ref_for(PathOf("settings"));
	Background save([&] { writer.Save(&ref, true); });
	ASSERT_TRUE(save.Finished());

	// The record starts from the defaults, so a colour that Load skipped would show up as a
	// difference.
	TMGUIPrefs loaded = default_prefs();
	LoadExpectingNoAlert(&loaded, PathOf("settings"), true);
	EXPECT_TRUE(same_prefs(loaded, saved));
}

TEST_F(PrefsTest, FilesHoldOneMessageWithTheFieldsInOrder)
{
	Start();
	TMGUIPrefs prefs = unusual_prefs();
	entry_ref settingsRef = ref_for(PathOf("settings"));
	entry_ref colorsRef = ref_for(PathOf("colors"));
	// The same record is written twice, with and without its frame, so the two files may differ
	// only in "win_frame".
	Background save([&] {
		prefs.Save(&settingsRef, true);
		prefs.Save(&colorsRef, false);
	});
	ASSERT_TRUE(save.Finished());

	for (bool withFrame : {true, false}) {
		SCOPED_TRACE(withFrame ? "settings file" : "colour set file");
		std::string bytes = read_whole(PathOf(withFrame ? "settings" : "colors"));
		BMessage message;
		ASSERT_EQ(message.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
		EXPECT_EQ(message.what, 0u);
		EXPECT_EQ(message.FlattenedSize(), ssize_t(bytes.size())) << "nothing after the message";

		std::vector<std::string> names;
		if (withFrame)
			names.push_back("win_frame");
		for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
			names.push_back(TMGUIPrefs::ColorKey(slot));
		// The message header comes first in the file, so even the first name must be found after
		// offset 0. The search minds case, so a name beginning with "Active" is not found inside
		// one beginning with "Inactive".
		size_t previous = 0;
		for (const std::string& name : names) {
			size_t at = bytes.find(name);
			ASSERT_NE(at, std::string::npos) << name;
			EXPECT_GT(at, previous) << name << " out of order";
			previous = at;
		}
		EXPECT_EQ(bytes.find("win_frame") != std::string::npos, withFrame);

		TMGUIPrefs read;
		bool hasFrame;
		ASSERT_TRUE(read_prefs_file(PathOf(withFrame ? "settings" : "colors"), &read, &hasFrame));
		EXPECT_EQ(hasFrame, withFrame);
		// Only the colours are compared here, because the colour set file has no frame to read.
		for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
			EXPECT_EQ(read.ColorAt(slot), prefs.ColorAt(slot)) << TMGUIPrefs::ColorKey(slot);
	}
}

TEST_F(PrefsTest, AFileIsReadWholeOrReportedAndChangesNothing)
{
	struct Case {
		const char* what;
		std::function<void(const std::string& path)> write;  // null: no file at all
		bool withFrame;
		const char* alert;  // null: the file reads, and the record takes its values
	};
	// Turns a change to a message into a writer of files. The message is complete before the
	// change, so what the case alters is the only reason for its outcome.
	auto message = [](std::function<void(BMessage*)> change) {
		return [change](const std::string& path) {
			BMessage m = prefs_message(unusual_prefs(), true);
			change(&m);
			write_message(path, m);
		};
	};
	// The content is captured by value because the returned function is called long after this one
	// has returned. The stream is a temporary, closed at the end of its statement, so the file is
	// complete before Load opens it.
	auto bytes = [](std::string content) {
		return [content](
				   const std::string& path) { std::ofstream(path, std::ios::binary) << content; };
	};
	const Case cases[] = {
		{"missing file", nullptr, true, "Can't read file."},
		{"empty file", bytes(""), true, "Invalid settings file."},
		{"text, not a message", bytes("ActiveTabColor = ffcb00\n"), true, "Invalid settings file."},
		{"a colour stored as an int32", message([](BMessage* m) {
			 // The old field has to go first: a BMessage name holds items of one type only, so
			 // adding an int32 beside the colour would fail.
			 m->RemoveName("ActiveTabColor");
			 m->AddInt32("ActiveTabColor", 0x01020304);
		 }),
			false, "Invalid settings file."},
		{"a colour of three bytes",
			bytes(
				settings_with(fixed_field(B_RGB_COLOR_TYPE, "InactiveTitleColor", "\x09\x09\x09"))),
			false, "Invalid settings file."},
		// The first four bytes are the colour.
		{"a colour of eight bytes",
			bytes(settings_with(
				fixed_field(B_RGB_COLOR_TYPE, "InactiveTitleColor", kInactiveTitle + "more"))),
			true, nullptr},
		{"extra fields of sizes this platform never writes",
			bytes(settings_with(fixed_field(B_RGB_COLOR_TYPE, "InactiveTitleColor", kInactiveTitle)
				+ fixed_field(B_BOOL_TYPE, "Bool4", std::string(4, '\1'))
				+ fixed_field(B_INT32_TYPE, "Long8", std::string(8, '\2'))
				+ fixed_field(B_RECT_TYPE, "Rect32", std::string(32, '\3'))
				+ variable_field(B_STRING_TYPE, "NoNul", "text")
				+ variable_field(B_RAW_TYPE, "EmptyRaw", ""))),
			true, nullptr},
		// Nothing reads it, so nothing is lost for it.
		{"an extra field holding a malformed message",
			bytes(settings_with(fixed_field(B_RGB_COLOR_TYPE, "InactiveTitleColor", kInactiveTitle)
				+ variable_field(B_MESSAGE_TYPE, "Extra", "not a flattened message"))),
			true, nullptr},
		{"a colour missing", message([](BMessage* m) { m->RemoveName("FrameColor"); }), false,
			"Invalid settings file."},
		{"a colour set file read as settings",
			message([](BMessage* m) { m->RemoveName("win_frame"); }), true,
			"Invalid settings file."},
		{"a frame that is no rect", message([](BMessage* m) {
			 m->RemoveName("win_frame");
			 m->AddPoint("win_frame", BPoint(1, 2));
		 }),
			true, "Invalid settings file."},
	};
	Start();
	// Holds the first picture of each alert text. Later alerts with the same expected text must
	// match it pixel for pixel, so reading the text once per picture, after the loop, covers all
	// of them.
	std::map<std::string, Snapshot> alerts;
	std::vector<Case> all(std::begin(cases), std::end(cases));
	// What is no file of this system, as a colour set file.
	for (const OddFile& odd :
		odd_files_to_read([] { return prefs_message(unusual_prefs(), false); }))
		all.push_back({odd.what, odd.make, false, odd.alert});
	for (const Case& c : all) {
		SCOPED_TRACE(c.what);
		std::string path = PathOf("file");
		// The cases share one path, so what the last one left must go before the next is written.
		// Removing a file that is not there is no error.
		std::filesystem::remove(path);
		if (c.write)
			c.write(path);
		entry_ref ref = ref_for(path);
		TMGUIPrefs prefs = default_prefs();
		// This frame is neither the default nor the one in the files, so it cannot be mistaken for
		// a value that Load chose or read.
		prefs.win_frame = BRect(1, 2, 3, 4);
		const TMGUIPrefs before = prefs;
		if (c.alert == nullptr) {
			LoadExpectingNoAlert(&prefs, path, c.withFrame);
			EXPECT_TRUE(same_prefs(prefs, unusual_prefs())) << "not the file's values";
			continue;
		}
		// Load returns only after its alert is answered, so the answer comes first and the check
		// of Finished() after it.
		Background load([&] { prefs.Load(&ref, c.withFrame); });
		Snapshot shot = answer_error_alert();
		ASSERT_TRUE(load.Finished());
		EXPECT_TRUE(same_prefs(prefs, before)) << "the record changed";
		if (alerts.count(c.alert) == 0)
			alerts[c.alert] = shot;
		else
			EXPECT_EQ(differing_pixels(shot, alerts[c.alert]), 0u) << "another text than before";
	}
	for (const auto& [text, shot] : alerts)
		expect_alert_says(shot, text.c_str());
}

TEST_F(PrefsTest, AColourSetSetsTheColoursAndLeavesTheFrame)
{
	Start();
	// Fields in reverse order, one more field, and a colour with a second item.
	TMGUIPrefs colors = unusual_prefs();
	// The colours must be found by name: the string stands first and the slots count down, so no
	// colour is where Save would have put it.
	BMessage message(0);
	message.AddString("Comment", "made elsewhere");
	for (int32 slot = TMGUIPrefs::kColorCount - 1; slot >= 0; slot--) {
		message.AddData(TMGUIPrefs::ColorKey(slot), B_RGB_COLOR_TYPE, &colors.ColorAt(slot),
			sizeof(rgb_color));
	}
	const rgb_color second = {7, 7, 7, 7};
	// Adding under a name that exists appends an item at index 1. The colour expected below is the
	// one at index 0, so {7, 7, 7, 7} must not appear.
	message.AddData("ActiveTabColor", B_RGB_COLOR_TYPE, &second, sizeof(second));
	write_message(PathOf("colors"), message);

	TMGUIPrefs prefs = default_prefs();
	prefs.win_frame = BRect(5, 6, 7, 8);
	LoadExpectingNoAlert(&prefs, PathOf("colors"), false);
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
		EXPECT_EQ(prefs.ColorAt(slot), colors.ColorAt(slot)) << TMGUIPrefs::ColorKey(slot);
	EXPECT_EQ(prefs.win_frame, BRect(5, 6, 7, 8));
}

TEST_F(PrefsTest, AStoredFrameIsUsedOnlyWhenItLiesOnTheScreen)
{
	struct Case {
		const char* what;
		BRect stored;
		BRect chosen;
	};
	// Ordered comparisons with NaN are false, so a check that asks whether an edge lies outside
	// would let such a frame pass. This case demands the default instead.
	const float nan = std::nanf("");
	// Edges are inclusive: 1023 and 767 are the last pixels and still fit, 1024 or 768 does not. A
	// frame whose right equals its left is a point and is kept, while one whose right is less than
	// its left is refused.
	const Case cases[] = {
		{"the screen's own frame", BRect(0, 0, 1023, 767), BRect(0, 0, 1023, 767)},
		{"inside", BRect(100, 50, 400.5, 300.25), BRect(100, 50, 400.5, 300.25)},
		{"a single point", BRect(5, 5, 5, 5), BRect(5, 5, 5, 5)},
		{"one unit past the right edge", BRect(0, 0, 1024, 767), kDefaultFrame},
		{"one unit past the bottom", BRect(0, 0, 1023, 768), kDefaultFrame},
		{"left of the screen", BRect(-1, 0, 100, 100), kDefaultFrame},
		{"the empty rect", BRect(0, 0, -1, -1), kDefaultFrame},
		{"a NaN edge", BRect(nan, 0, 100, 100), kDefaultFrame},
	};
	Start();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		TMGUIPrefs stored = unusual_prefs();
		stored.win_frame = c.stored;
		write_message(PathOf("settings"), prefs_message(stored, true));
		TMGUIPrefs prefs = default_prefs();
		LoadExpectingNoAlert(&prefs, PathOf("settings"), true);
		EXPECT_EQ(prefs.win_frame, c.chosen);
		// A refused frame is no failed load: the colours of the same file still arrive, and no
		// alert appears.
		EXPECT_EQ(prefs.frame_color, stored.frame_color);
	}
}

TEST_F(PrefsTest, TheDefaultFrameIsCentredOnTheScreenThereIs)
{
	struct Case {
		int32 width, height;
		bool noScreen;
		BRect chosen;
	};
	// The 250 by 210 frame again: (799 - 250) / 2 = 274.5 and (599 - 210) / 2 = 194.5. Without a
	// screen the frame goes to the origin, whatever width and height were passed.
	const Case cases[] = {
		{800, 600, false, BRect(274.5, 194.5, 524.5, 404.5)},
		{640, 480, true, BRect(0, 0, 250, 210)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message()
			<< c.width << " x " << c.height << (c.noScreen ? ", no screen" : ""));
		Start(c.width, c.height, c.noScreen);
		TMGUIPrefs stored = unusual_prefs();
		// Either stored frame has to be refused for the default to show. The first reaches 800 and
		// 600, one past the last pixel; the second would fit a 640 x 480 screen, but there is
		// none.
		stored.win_frame = c.noScreen ? BRect(10, 10, 100, 100) : BRect(0, 0, 800, 600);
		write_message(PathOf("settings"), prefs_message(stored, true));
		TMGUIPrefs prefs = default_prefs();
		LoadExpectingNoAlert(&prefs, PathOf("settings"), true);
		EXPECT_EQ(prefs.win_frame, c.chosen);
		// Each round launches the program anew, so it has to end its own. GoogleTest calls
		// TearDown once more after the test, which must therefore bear a second call.
		TearDown();
	}
}

TEST_F(PrefsTest, SavingOverALongerFileLeavesItsTailAndStillReadsBack)
{
	Start();
	// The filler has to be longer than the message for a tail to remain.
	const std::string tail(5000, 'x');
	std::ofstream(PathOf("settings"), std::ios::binary) << tail;
	TMGUIPrefs saved = unusual_prefs();
	entry_ref ref = ref_for(PathOf("settings"));
	Background save([&] { saved.Save(&ref, true); });
	ASSERT_TRUE(save.Finished());
	// The unchanged size of 5000 shows that Save writes from the start without cutting the file.
	// Load below must then stop where the message ends and ignore the remaining x's.
	EXPECT_EQ(std::filesystem::file_size(PathOf("settings")), tail.size());

	TMGUIPrefs loaded = default_prefs();
	LoadExpectingNoAlert(&loaded, PathOf("settings"), true);
	EXPECT_TRUE(same_prefs(loaded, saved));
}

TEST_F(PrefsTest, AFailedWriteIsReported)
{
	Start();
	TMGUIPrefs prefs = unusual_prefs();
	entry_ref ref = ref_for(PathOf("colors"));
	// A file size limit below the message's, while it is saved: the file opens, the
	// write fails (and is not a signal).
	struct SizeLimit {
		struct rlimit before;
		// This initializer runs before the constructor's body, so the signal is ignored before the
		// limit applies. Otherwise the write could end the process instead of failing.
		sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
		SizeLimit()
		{
			getrlimit(RLIMIT_FSIZE, &before);
			// Only the soft limit is lowered. The hard one stays, so the destructor may raise the
			// soft limit again without privileges.
			struct rlimit limit = {16, before.rlim_max};
			EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
		}
		~SizeLimit()
		{
			setrlimit(RLIMIT_FSIZE, &before);
			signal(SIGXFSZ, oldHandler);
		}
	};
	Snapshot shot;
	{
		// The limit holds for the whole process, so it lives in a block of its own, but it must
		// last until the save has finished.
		SizeLimit limit;
		Background save([&] { prefs.Save(&ref, false); });
		shot = answer_error_alert();
		ASSERT_TRUE(save.Finished());
	}
	// The first 16 bytes still fit under the limit, and they stay in the file after the failure.
	EXPECT_EQ(std::filesystem::file_size(PathOf("colors")), 16u);
	expect_alert_says(shot, "Can't write settings file.");
}

TEST(PrefsRecordTest, DefaultsSetRedGreenAndBlueOnly)
{
	TMGUIPrefs prefs = unusual_prefs();
	// The expected alphas 4, 0, 40, 128, 255 and 17 are those of unusual_prefs(): the defaults
	// replace red, green and blue, and leave alpha and frame as they were.
	prefs.SetToDefaults();
	const rgb_color expected[TMGUIPrefs::kColorCount] = {{255, 203, 0, 4}, {0, 0, 0, 0},
		{216, 216, 216, 40}, {128, 128, 128, 128}, {235, 235, 235, 255}, {152, 152, 152, 17}};
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
		EXPECT_EQ(prefs.ColorAt(slot), expected[slot]) << TMGUIPrefs::ColorKey(slot);
	EXPECT_EQ(prefs.win_frame, unusual_prefs().win_frame);

	// A new record: the empty frame, and opaque colours once the defaults are set.
	TMGUIPrefs fresh;
	EXPECT_EQ(fresh.win_frame, BRect(0, 0, -1, -1));
	// SetToDefaults leaves alpha alone, so the 255 checked here comes from the record's
	// construction.
	fresh.SetToDefaults();
	for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
		EXPECT_EQ(fresh.ColorAt(slot).alpha, 255) << TMGUIPrefs::ColorKey(slot);
}

}  // namespace
