// BClipboard on the in-memory screen, as programs use it: a clip made in one object is read
// through another, only what is committed is shared, the counts say when a newer clip is
// there, named clipboards keep apart, and watchers hear of every new clip.
#include <AppDefs.h>
#include <Clipboard.h>
#include <Message.h>
#include <TypeConstants.h>

#include "HeadlessScreen.h"
#include "MessageLog.h"
#include "Waiting.h"

#include <string>

using namespace tmtest;

namespace {

void put_text(BClipboard* clipboard, const std::string& text)
{
	ASSERT_TRUE(clipboard->Lock());
	ASSERT_EQ(clipboard->Clear(), B_OK);
	clipboard->Data()->AddData("text/plain", B_MIME_TYPE, text.data(), (ssize_t)text.size());
	ASSERT_EQ(clipboard->Commit(), B_OK);
	clipboard->Unlock();
}

// The text of the local copy, which the caller holds locked; "(none)" without text.
std::string text_of(BClipboard* clipboard)
{
	const void* data = nullptr;
	ssize_t length = 0;
	if (clipboard->Data()->FindData("text/plain", B_MIME_TYPE, &data, &length) != B_OK)
		return "(none)";
	return std::string((const char*)data, length);
}

std::string read_text(BClipboard* clipboard)
{
	if (!clipboard->Lock())
		return "(not locked)";
	std::string text = text_of(clipboard);
	clipboard->Unlock();
	return text;
}

}  // namespace

TEST(Clipboard, OnlyWhatIsCommittedIsSharedAndTheCountsTellANewerClip)
{
	HeadlessScreen screen;
	ASSERT_NE(be_clipboard, nullptr);
	EXPECT_STREQ(be_clipboard->Name(), "system");
	BClipboard other("system");

	// Unlocked, there is no copy to touch.
	EXPECT_EQ(be_clipboard->Data(), nullptr);
	EXPECT_EQ(be_clipboard->Clear(), B_NOT_ALLOWED);
	EXPECT_EQ(be_clipboard->Commit(), B_NOT_ALLOWED);
	EXPECT_EQ(be_clipboard->Revert(), B_NOT_ALLOWED);

	uint32 before = be_clipboard->SystemCount();
	put_text(be_clipboard, "#ff8000");
	EXPECT_EQ(be_clipboard->SystemCount(), before + 1);
	EXPECT_EQ(be_clipboard->LocalCount(), be_clipboard->SystemCount());
	EXPECT_EQ(read_text(&other), "#ff8000");
	EXPECT_EQ(other.LocalCount(), be_clipboard->SystemCount());

	// A change not committed stays in its own copy, also while it is locked again, and
	// Revert takes the clip back.
	ASSERT_TRUE(other.Lock());
	other.Clear();
	other.Data()->AddData("text/plain", B_MIME_TYPE, "draft", 5);
	ASSERT_TRUE(other.Lock());
	EXPECT_EQ(text_of(&other), "draft");
	other.Unlock();
	EXPECT_EQ(read_text(be_clipboard), "#ff8000");
	EXPECT_EQ(other.Revert(), B_OK);
	EXPECT_EQ(text_of(&other), "#ff8000");
	other.Unlock();

	// A newer clip replaces the local copy at the next lock.
	put_text(&other, "128");
	EXPECT_NE(be_clipboard->LocalCount(), be_clipboard->SystemCount());
	EXPECT_EQ(read_text(be_clipboard), "128");
	EXPECT_EQ(be_clipboard->LocalCount(), other.LocalCount());

	// Cleared and committed, the clip is empty for everyone.
	ASSERT_TRUE(other.Lock());
	other.Clear();
	EXPECT_EQ(other.Commit(), B_OK);
	other.Unlock();
	EXPECT_EQ(read_text(be_clipboard), "(none)");
}

TEST(Clipboard, NamedClipboardsKeepApartAndOutliveTheApplication)
{
	{
		HeadlessScreen screen;
		BClipboard colours("colours");
		put_text(&colours, "#102030");
		put_text(be_clipboard, "system text");
	}
	// Shared by the programs of the process: a later application finds both clips.
	HeadlessScreen screen;
	BClipboard colours("colours");
	EXPECT_EQ(read_text(&colours), "#102030");
	EXPECT_EQ(read_text(be_clipboard), "system text");
}

TEST(Clipboard, WatchersHearOfEveryNewClipUntilTheyStop)
{
	HeadlessScreen screen;
	MessageLog log;
	BMessenger watcher(log.Looper());
	BClipboard other("system");
	EXPECT_EQ(be_clipboard->StartWatching(BMessenger()), B_BAD_VALUE);
	ASSERT_EQ(be_clipboard->StartWatching(watcher), B_OK);

	put_text(be_clipboard, "one");
	put_text(&other, "two");
	EXPECT_TRUE(eventually([&] { return log.Count(B_CLIPBOARD_CHANGED) == 2; }));

	EXPECT_EQ(be_clipboard->StopWatching(watcher), B_OK);
	EXPECT_EQ(be_clipboard->StopWatching(watcher), B_BAD_VALUE);
	put_text(&other, "three");
	// Delivered at once when sent: a message sent after it would be behind it.
	BMessage marker('mark');
	watcher.SendMessage(&marker);
	EXPECT_TRUE(eventually([&] { return log.Count('mark') == 1; }));
	EXPECT_EQ(log.Count(B_CLIPBOARD_CHANGED), 2u);
}
