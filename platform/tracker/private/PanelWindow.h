#pragma once
// The window of a BFilePanel (FilePanel.h tells what the user sees and what is reported).
// Everything but the constructor runs with the window locked.
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>

#include <memory>
#include <string>
#include <vector>

#include "FilePanel.h"
#include "FolderListing.h"
#include "FolderWatch.h"

class BButton;
class BListView;
class BStringItem;
class BStringView;
class BTextControl;

namespace BPrivate {

class PanelWindow : public BWindow {
public:
	PanelWindow(file_panel_mode mode, bool allowMultipleSelection, bool modal);
	virtual ~PanelWindow();

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);

	void SetTarget(BMessenger target) { fTarget = target; }
	BMessenger Target() const { return fTarget; }
	void SetMessage(const BMessage* message);
	void SetRefFilter(BRefFilter* filter) { fFilter = filter; }
	BRefFilter* RefFilter() const { return fFilter; }
	void SetNodeFlavors(uint32 flavors) { fFlavors = flavors != 0 ? flavors : (uint32)B_FILE_NODE; }
	void SetHideWhenDone(bool hide) { fHideWhenDone = hide; }
	bool HidesWhenDone() const { return fHideWhenDone; }
	void SetSaveText(const char* text);

	// Lists the folder at path (absolute), or says inside the panel why it cannot.
	void ShowFolder(const std::string& path);
	// Makes path the folder shown without reading it yet.
	void SetFolder(const std::string& path);
	const std::string& Folder() const { return fFolder; }
	// Gives the focus to the listing (open) or the name field (save), and has the panel's own
	// thread list the folder again, so that a large folder holds up no other window.
	void Prepare();
	std::vector<entry_ref> SelectedRefs() const;

private:
	void ClearListing();
	void ListItems();
	// Lists the folder shown again as ShowFolder() does, reading it only if it may have
	// changed.
	void ListAgain();
	void ParentFolder();
	void PathEntered();
	void ListInvoked();
	void DefaultPressed();
	void ListSelectionChanged();
	// Reports name in folder to the target, or says in the panel why it cannot be saved
	// there; an existing file is replaced only once the user has agreed (replace).
	void Save(const std::string& folder, const std::string& name, bool replace = false);
	void AskToReplace(const std::string& folder, const std::string& name);
	void ReplaceAnswered(BMessage* answer);
	void Report(const std::vector<std::string>& paths);
	void Cancel();
	void Done();
	void ShowMessage(const std::string& text);

	std::vector<size_t> SelectedEntries() const;
	// Whether the filter lets the entry of folder be listed.
	bool Accepted(const std::string& folder, const FolderEntry& entry) const;
	// Whether the node flavours let the user choose this entry.
	bool Choosable(const FolderEntry& entry) const;
	bool Choosable(const std::string& path) const;
	uint32 ReportCode() const;
	void Send(BMessage* message) const;

	file_panel_mode fMode;
	BMessenger fTarget;
	std::unique_ptr<BMessage> fMessage;
	BRefFilter* fFilter = NULL;
	uint32 fFlavors = (uint32)B_FILE_NODE;
	bool fHideWhenDone = true;
	bool fAskingToReplace = false;  // the alert is up: further saves wait for its answer

	std::string fFolder;
	std::vector<FolderEntry> fEntries;  // as listed, one per item
	std::vector<std::unique_ptr<BStringItem>> fItems;
	FolderWatch fWatch;  // watching fFolder while its listing depends on nothing else

	BButton* fParentButton;
	BTextControl* fPathField;
	BListView* fList;
	BStringView* fMessageLine;
	BTextControl* fNameField = NULL;
	BButton* fCancelButton;
	BButton* fDefaultButton;
};

}  // namespace BPrivate
