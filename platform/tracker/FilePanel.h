#pragma once
#include <Entry.h>
#include <Messenger.h>
#include <SupportDefs.h>

#include <sys/stat.h>

#include <vector>

class BMessage;
class BNode;
class BWindow;

namespace BPrivate {
class PanelWindow;
}  // namespace BPrivate

enum file_panel_mode { B_OPEN_PANEL = 0, B_SAVE_PANEL = 1 };

// Node flavours: what an open panel lets the user choose. 0 means files only, as on
// BeOS. A link counts as what it points to, and with B_SYMLINK_NODE also as itself.
enum { B_FILE_NODE = 0x01, B_SYMLINK_NODE = 0x02, B_DIRECTORY_NODE = 0x04 };

// Decides which entries a panel lists. The node and stat are those of what the entry
// points to (of the link itself when the link is broken); filetype is
// "application/x-vnd.Be-directory" for folders, "application/x-vnd.Be-symlink" for links
// and "application/octet-stream" for everything else.
class B_EXPORT BRefFilter {
public:
	virtual ~BRefFilter();
	virtual bool Filter(const entry_ref* ref, BNode* node, struct stat* st,
		const char* filetype) = 0;
};

// A file panel: a window listing one folder, folders first and then files, by name.
// Double click or Enter opens a folder or confirms a file, "Parent" goes one folder up,
// Shift and Control (or Command) click select several entries in an open panel that
// allows it; the folder field takes a typed folder or file, absolute or relative to the
// folder shown: a folder is opened, a file confirmed. A save panel has a name field;
// choosing a file there takes its name. Names starting with "." are not listed.
//
// What the panel reports goes to the target (the application when none is given), as a
// copy of the panel's message with fields added, or as the standard message:
//   open  B_REFS_RECEIVED, with an entry_ref "refs" for every entry chosen
//   save  B_SAVE_REQUESTED, with the folder as entry_ref "directory" and the string "name"
// Cancel, Escape and the close box hide the panel and send B_CANCEL, with "old_what"
// (int32) holding the code that the panel would have sent. With hideWhenDone the panel
// also hides after reporting. A folder that cannot be read shows why inside the panel.
//
// The panel's window runs in its own thread; every call here may come from any thread.
class B_EXPORT BFilePanel {
public:
	// directory: where the panel starts, else the home folder. message is copied, and
	// filter is kept but not owned.
	BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = NULL,
		const entry_ref* directory = NULL, uint32 nodeFlavors = 0,
		bool allowMultipleSelection = true, BMessage* message = NULL, BRefFilter* filter = NULL,
		bool modal = false, bool hideWhenDone = true);
	virtual ~BFilePanel();

	// Shows the panel, or brings it to the front; the panel's own thread lists the folder
	// again, read again unless nothing in it can have changed.
	void Show();
	void Hide();
	bool IsShowing() const;
	BWindow* Window() const;
	file_panel_mode PanelMode() const;

	void SetTarget(BMessenger target);
	BMessenger Messenger() const;
	void SetMessage(BMessage* message);  // copied; NULL for the standard message
	void SetRefFilter(BRefFilter* filter);
	BRefFilter* RefFilter() const;
	void SetHideWhenDone(bool hideWhenDone);
	bool HidesWhenDone() const;
	// The text of the save panel's name field.
	void SetSaveText(const char* text);

	void SetPanelDirectory(const entry_ref* directory);
	void SetPanelDirectory(const BEntry* directory);
	void SetPanelDirectory(const char* directory);
	void GetPanelDirectory(entry_ref* directory) const;
	void Refresh();

	// Steps through the entries selected in the listing.
	void Rewind();
	status_t GetNextSelectedRef(entry_ref* ref);

private:
	BFilePanel(const BFilePanel&) = delete;
	BFilePanel& operator=(const BFilePanel&) = delete;

	file_panel_mode fMode;
	BPrivate::PanelWindow* fWindow;
	BMessenger fWindowMessenger;  // fails once the window is gone
	std::vector<entry_ref> fSelection;
	size_t fNextSelected = 0;
};
