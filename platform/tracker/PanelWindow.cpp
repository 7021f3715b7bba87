/*
 * Runs the window behind a file panel: it lists one folder, follows what the user types, clicks
 * and presses, and sends the outcome to a target. The controls send codes to the window, and
 * MessageReceived turns each into a step that either opens another folder through ShowFolder or
 * ends in Report, Save or Cancel. The list, its items and the folder entries share one order, so a
 * row number is also an index into the entries. Save may first put up an alert, whose answer comes
 * back later as a message and starts the checks again. Errors appear in a line inside the panel.
 */
#include "PanelWindow.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <Invoker.h>
#include <ListItem.h>
#include <ListView.h>
#include <Node.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <StringView.h>
#include <TextControl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// The default button and the save panel's name field share kDefaultPressed, so Enter in the field
// does the same as the button.
enum {
	kParentFolder = 'fpUp',
	kPathEntered = 'fpPa',
	kListInvoked = 'fpIv',
	kListSelection = 'fpSl',
	kDefaultPressed = 'fpOk',
	kCancelPressed = 'fpCn',
	kReadFolder = 'fpRd',
	kReplaceAnswered = 'fpRp'
};

const float kMargin = 10;
const float kGap = 8;
// Edges are inclusive, so this covers 520 by 380 pixels.
const BRect kPanelFrame(0, 0, 519, 379);

// The link test comes first: a link to a folder has both flags set and is still given the link
// type.
const char* file_type(const FolderEntry& entry)
{
	if (entry.link)
		return "application/x-vnd.Be-symlink";
	return entry.directory ? "application/x-vnd.Be-directory" : "application/octet-stream";
}

}  // namespace

PanelWindow::PanelWindow(file_panel_mode mode, bool allowMultipleSelection, bool modal)
	: BWindow(kPanelFrame, mode == B_SAVE_PANEL ? "Save" : "Open", B_TITLED_WINDOW_LOOK,
		modal ? B_MODAL_APP_WINDOW_FEEL : B_NORMAL_WINDOW_FEEL, B_NOT_ZOOMABLE),
	  fMode(mode)
{
	BRect bounds = Bounds();
	BView* root = new BView(bounds, "panel", B_FOLLOW_ALL_SIDES, 0);
	root->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	AddChild(root);

	float buttonWidth, buttonHeight;
	fParentButton = new BButton(BRect(0, 0, 0, 0), "parent", "Parent", new BMessage(kParentFolder));
	fParentButton->GetPreferredSize(&buttonWidth, &buttonHeight);
	fParentButton->ResizeTo(buttonWidth, buttonHeight);
	fParentButton->MoveTo(kMargin, kMargin);
	root->AddChild(fParentButton);

	// A view of width w covers w + 1 pixels, hence the extra 1 before the gap.
	float fieldLeft = kMargin + buttonWidth + 1 + kGap;
	fPathField = new BTextControl(BRect(fieldLeft, 0, bounds.right - kMargin, 0), "folder",
		"Folder:", "", new BMessage(kPathEntered), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
	float fieldWidth, fieldHeight;
	fPathField->GetPreferredSize(&fieldWidth, &fieldHeight);
	fPathField->ResizeTo(fieldWidth, fieldHeight);
	// Half the difference in height centres the field on the button beside it.
	fPathField->MoveTo(fieldLeft, kMargin + (buttonHeight - fieldHeight) / 2);
	root->AddChild(fPathField);

	// From the bottom up: the buttons, the message line, the listing in what is left.
	float buttonsTop = bounds.bottom - kMargin - buttonHeight;
	fDefaultButton = new BButton(BRect(0, 0, buttonWidth, buttonHeight), "confirm",
		mode == B_SAVE_PANEL ? "Save" : "Open", new BMessage(kDefaultPressed),
		B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	fDefaultButton->MoveTo(bounds.right - kMargin - buttonWidth, buttonsTop);
	root->AddChild(fDefaultButton);
	fCancelButton = new BButton(BRect(0, 0, buttonWidth, buttonHeight), "cancel", "Cancel",
		new BMessage(kCancelPressed), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	fCancelButton->MoveTo(fDefaultButton->Frame().left - kGap - buttonWidth - 1, buttonsTop);
	root->AddChild(fCancelButton);
	if (mode == B_SAVE_PANEL) {
		fNameField = new BTextControl(BRect(kMargin, 0, fCancelButton->Frame().left - kGap * 2,
										  fieldHeight),
			"name", "Name:", "", new BMessage(kDefaultPressed),
			B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
		fNameField->MoveTo(kMargin, buttonsTop + (buttonHeight - fieldHeight) / 2);
		root->AddChild(fNameField);
	}

	font_height height;
	be_plain_font->GetHeight(&height);
	float lineHeight = std::ceil(height.ascent + height.descent + height.leading);
	float messageTop = buttonsTop - kGap - lineHeight;
	fMessageLine = new BStringView(BRect(kMargin, messageTop, bounds.right - kMargin,
									   messageTop + lineHeight - 1),
		"message", "", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
	root->AddChild(fMessageLine);

	// The scroll view adds its border (2) and the bar around the list.
	BRect listArea(kMargin, kMargin + buttonHeight + 1 + kGap, bounds.right - kMargin,
		messageTop - kGap / 2);
	BRect listFrame(listArea.left + 2, listArea.top + 2,
		listArea.right - 2 - B_V_SCROLL_BAR_WIDTH - 1, listArea.bottom - 2);
	// A save panel selects one entry at most, whatever the caller allows, because it reports a
	// single name.
	fList = new BListView(listFrame, "files",
		allowMultipleSelection && mode == B_OPEN_PANEL ? B_MULTIPLE_SELECTION_LIST
													   : B_SINGLE_SELECTION_LIST,
		B_FOLLOW_ALL_SIDES);
	fList->SetInvocationMessage(new BMessage(kListInvoked));
	fList->SetSelectionMessage(new BMessage(kListSelection));
	fList->SetTarget(this);
	root->AddChild(new BScrollView("files scroll", fList, B_FOLLOW_ALL_SIDES, 0, false, true));

	SetDefaultButton(fDefaultButton);
	CenterOnScreen();
	float minWidth = fieldLeft + 100 + kMargin;
	SetSizeLimits(std::max(minWidth, 3 * buttonWidth + 4 * kGap), 100000, 220, 100000);
}

PanelWindow::~PanelWindow()
{
	// The members are destroyed before BWindow deletes its views. Emptying the list here keeps it
	// from holding pointers to items that are already gone.
	ClearListing();
}

// Both ways of cancelling are caught before normal dispatch. The quit request goes no further, so
// it cannot end the window's thread, and Escape works whichever view has the focus.
void PanelWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	// The close box and Command-W cancel the panel; the window lives on.
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		Cancel();
		return;
	}
	if (message->what == B_KEY_DOWN) {
		const char* bytes = NULL;
		if (message->FindString("bytes", &bytes) == B_OK && bytes != NULL && bytes[0] == B_ESCAPE) {
			Cancel();
			return;
		}
	}
	BWindow::DispatchMessage(message, handler);
}

void PanelWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kParentFolder: ParentFolder(); break;
		case kPathEntered: PathEntered(); break;
		case kListInvoked: ListInvoked(); break;
		case kListSelection: ListSelectionChanged(); break;
		case kDefaultPressed: DefaultPressed(); break;
		case kCancelPressed: Cancel(); break;
		case kReadFolder: ListAgain(); break;
		case kReplaceAnswered: ReplaceAnswered(message); break;
		default: BWindow::MessageReceived(message);
	}
}

void PanelWindow::SetMessage(const BMessage* message)
{
	// The panel keeps its own copy, and NULL brings back the standard message.
	fMessage.reset(message != NULL ? new BMessage(*message) : NULL);
}

void PanelWindow::SetSaveText(const char* text)
{
	if (fNameField != NULL)
		fNameField->SetText(text);
}

void PanelWindow::ClearListing()
{
	// The list only points to the items that fItems owns, so it has to let go of them first.
	fList->MakeEmpty();
	fItems.clear();
	fEntries.clear();
}

void PanelWindow::SetFolder(const std::string& path)
{
	fFolder = path;
	fPathField->SetText(path.c_str());
}

// Lists the folder from scratch. The folder becomes the current one before it is read, so after a
// failure the list is empty but Parent and relative paths start from the folder that failed.
void PanelWindow::ShowFolder(const std::string& path)
{
	ClearListing();
	SetFolder(path);

	// A filter may decide on anything, and a link on what it points to, which the watch
	// does not see; such a listing is read again every time.
	if (fFilter != NULL)
		fWatch.Forget();
	std::vector<FolderEntry> entries;
	// With a filter no watch is handed over, and ListAgain then finds none and reads the folder
	// again.
	int error = read_folder(path, &entries, fFilter == NULL ? &fWatch : NULL);
	if (error != 0) {
		ShowMessage("Cannot open folder " + path + ": " + describe_error(error));
		return;
	}
	if (std::any_of(entries.begin(), entries.end(),
			[](const FolderEntry& entry) { return entry.link; }))
		fWatch.Forget();
	ShowMessage("");
	if (fFilter != NULL) {
		entries.erase(std::remove_if(entries.begin(), entries.end(),
						  [&](const FolderEntry& entry) { return !Accepted(path, entry); }),
			entries.end());
	}
	// Filtering is finished by now. From here on row i of the list, fItems[i] and fEntries[i] must
	// stay the same entry, since the selection is looked up by row.
	fEntries = std::move(entries);
	fItems.reserve(fEntries.size());
	for (const FolderEntry& entry : fEntries) {
		// The slash is only part of the label; the entry's name stays plain for building paths.
		fItems.push_back(std::make_unique<BStringItem>(
			(entry.directory ? entry.name + "/" : entry.name).c_str()));
	}
	ListItems();
}

// Asks the filter about one entry. The stat follows a link and falls back to the link itself when
// it is broken; an entry that vanished since the folder was read fails both and is left out.
bool PanelWindow::Accepted(const std::string& folder, const FolderEntry& entry) const
{
	std::string entryPath = join_path(folder, entry.name);
	entry_ref ref;
	if (get_ref_for_path(entryPath.c_str(), &ref) != B_OK)
		return false;
	BNode node(&ref);
	struct stat st;
	if (stat(entryPath.c_str(), &st) != 0 && lstat(entryPath.c_str(), &st) != 0)
		return false;
	return fFilter->Filter(&ref, &node, &st, file_type(entry));
}

void PanelWindow::ListAgain()
{
	// Reuses the items in memory when the watch has counted no change and the path still leads to
	// the same readable folder.
	if (!fWatch.Unchanged(fFolder)) {
		ShowFolder(fFolder);
		return;
	}
	// The same items again, as a new listing has them: none selected, from the top.
	fList->MakeEmpty();
	// This also puts back the folder's path if the user had edited the field without confirming
	// it.
	SetFolder(fFolder);
	ShowMessage("");
	ListItems();
}

void PanelWindow::ListItems()
{
	BList items((int32)fItems.size());
	for (const std::unique_ptr<BStringItem>& item : fItems)
		items.AddItem(item.get());
	fList->AddList(&items);
	fList->ScrollTo(0, 0);
}

void PanelWindow::Prepare()
{
	// Posted instead of called, so that a slow folder is read in the window's thread and does not
	// hold up the caller.
	PostMessage(kReadFolder);
	if (fNameField != NULL)
		fNameField->MakeFocus(true);
	else
		fList->MakeFocus(true);
}

void PanelWindow::ShowMessage(const std::string& text)
{
	fMessageLine->SetText(text.c_str());
}

std::vector<size_t> PanelWindow::SelectedEntries() const
{
	std::vector<size_t> selected;
	// CurrentSelection gives the row of the i-th selected item and a negative number after the
	// last.
	for (int32 i = 0; fList->CurrentSelection(i) >= 0; i++)
		selected.push_back((size_t)fList->CurrentSelection(i));
	return selected;
}

// Entries for which no ref can be made are skipped, so the result can be shorter than the
// selection.
std::vector<entry_ref> PanelWindow::SelectedRefs() const
{
	std::vector<entry_ref> refs;
	for (size_t index : SelectedEntries()) {
		entry_ref ref;
		if (get_ref_for_path(join_path(fFolder, fEntries[index].name).c_str(), &ref) == B_OK)
			refs.push_back(ref);
	}
	return refs;
}

// A link passes as itself if links may be chosen; otherwise it counts as what it points to. With
// B_FILE_NODE alone (0x01) a link to a folder is refused, with B_SYMLINK_NODE added (0x03) it is
// accepted. The flags are used as they stand, so 0 would accept nothing.
bool PanelWindow::Choosable(const FolderEntry& entry) const
{
	if (entry.link && (fFlavors & B_SYMLINK_NODE) != 0)
		return true;
	return (fFlavors & (entry.directory ? B_DIRECTORY_NODE : B_FILE_NODE)) != 0;
}

bool PanelWindow::Choosable(const std::string& path) const
{
	struct stat st;
	// Fills in the flags as read_folder does, for a path that did not come from the listing. The
	// initialisers run left to right, so both calls can share st.
	FolderEntry entry{leaf_name(path), stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode),
		lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)};
	return Choosable(entry);
}

void PanelWindow::ParentFolder()
{
	if (fFolder != "/")
		ShowFolder(parent_path(fFolder));
}

void PanelWindow::PathEntered()
{
	std::string typed = fPathField->Text();
	if (typed.empty())
		return;
	// In "/boot/home", typing "../apps" gives "/boot/apps".
	std::string path = resolve_path(fFolder, typed);
	struct stat st;
	bool exists = stat(path.c_str(), &st) == 0;
	// Kept at once, because the calls below may overwrite errno before the message is made.
	int error = exists ? 0 : errno;
	if (exists && S_ISDIR(st.st_mode)) {
		ShowFolder(path);
		return;
	}
	// Not a folder: a file to confirm. A save panel takes an existing file as the one to
	// replace, but never makes a missing folder's name a file name.
	fPathField->SetText(fFolder.c_str());
	// The lstat also finds a broken link, which stat reports as missing.
	bool entry = exists || lstat(path.c_str(), &st) == 0;
	if (fMode == B_SAVE_PANEL && entry) {
		Save(parent_path(path), leaf_name(path));
		return;
	}
	if (fMode == B_SAVE_PANEL) {
		ShowMessage("Cannot open folder " + path + ": " + describe_error(error));
		return;
	}
	if (!entry) {
		ShowMessage("Cannot open " + path + ": " + describe_error(error));
		return;
	}
	// Folders were dealt with above, so a refusal here means that the panel does not take files,
	// and the message says it is not a folder.
	if (!Choosable(path)) {
		ShowMessage("Cannot open " + path + ": " + describe_error(ENOTDIR));
		return;
	}
	Report({path});
}

void PanelWindow::ListInvoked()
{
	std::vector<size_t> selected = SelectedEntries();
	// A single folder is opened even where folders may be chosen; the default button reports it
	// instead.
	if (selected.size() == 1 && fEntries[selected[0]].directory) {
		ShowFolder(join_path(fFolder, fEntries[selected[0]].name));
		return;
	}
	DefaultPressed();
}

void PanelWindow::ListSelectionChanged()
{
	// In a save panel, choosing a file takes its name.
	std::vector<size_t> selected = SelectedEntries();
	if (fNameField != NULL && selected.size() == 1 && !fEntries[selected[0]].directory)
		fNameField->SetText(fEntries[selected[0]].name.c_str());
}

// In a save panel a selected folder is opened before the name is looked at. In an open panel the
// choosable entries are reported and the others dropped; a lone folder that cannot be chosen is
// opened.
void PanelWindow::DefaultPressed()
{
	std::vector<size_t> selected = SelectedEntries();
	if (fMode == B_SAVE_PANEL) {
		if (selected.size() == 1 && fEntries[selected[0]].directory) {
			ShowFolder(join_path(fFolder, fEntries[selected[0]].name));
			return;
		}
		std::string name = fNameField->Text();
		if (name.empty())
			return;
		// The name may hold a path: "notes/a.txt" typed in "/boot/home" is saved as "a.txt" in
		// "/boot/home/notes". For "/" the leaf is empty and Save does nothing.
		std::string path = resolve_path(fFolder, name);
		Save(parent_path(path), leaf_name(path));
		return;
	}

	std::vector<std::string> chosen;
	for (size_t index : selected) {
		if (Choosable(fEntries[index]))
			chosen.push_back(join_path(fFolder, fEntries[index].name));
	}
	if (chosen.empty() && selected.size() == 1 && fEntries[selected[0]].directory) {
		ShowFolder(join_path(fFolder, fEntries[selected[0]].name));
		return;
	}
	// Nothing chosen: the folder shown, where folders may be chosen.
	if (selected.empty() && (fFlavors & B_DIRECTORY_NODE) != 0)
		chosen.push_back(fFolder);
	if (!chosen.empty())
		Report(chosen);
}

void PanelWindow::Report(const std::vector<std::string>& paths)
{
	// Fields are added to a copy, so refs from one report do not turn up in the next.
	BMessage message(fMessage != NULL ? *fMessage : BMessage(B_REFS_RECEIVED));
	for (const std::string& path : paths) {
		entry_ref ref;
		if (get_ref_for_path(path.c_str(), &ref) == B_OK)
			message.AddRef("refs", &ref);
	}
	Send(&message);
	Done();
}

// Checks the folder, then the name, then what already has that name, and reports only when all of
// it passes. Only ReplaceAnswered passes replace as true. While a question is up further saves are
// ignored, so there is one alert at a time.
void PanelWindow::Save(const std::string& folder, const std::string& name, bool replace)
{
	if (name.empty() || fAskingToReplace)
		return;
	struct stat st;
	int error = stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
	entry_ref directory;
	if (error == 0 && get_ref_for_path(folder.c_str(), &directory) != B_OK)
		error = ENOENT;
	if (error != 0) {
		ShowMessage("Cannot open folder " + folder + ": " + describe_error(error));
		return;
	}
	// Checked here, where the user can still choose another place: the target only learns
	// the folder and the name, and a save that fails there would close the panel for nothing.
	if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
		ShowMessage("Cannot save in " + folder + ": " + describe_error(errno));
		return;
	}
	std::string path = join_path(folder, name);
	// The length is in bytes, and the longest name let through is one byte short of the constant,
	// which leaves room for the terminating null.
	if (name.size() >= B_FILE_NAME_LENGTH) {
		ShowMessage("Cannot save " + path + ": " + describe_error(ENAMETOOLONG));
		return;
	}
	// The lstat makes a broken link count as an existing entry, so it is asked about too.
	if (lstat(path.c_str(), &st) == 0) {
		// A folder of that name is opened, as a folder chosen in the listing is.
		if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
			ShowFolder(path);
			// The name has been used up as a folder to open; left in place, the next press would
			// look for it inside that folder.
			fNameField->SetText("");
			return;
		}
		if (S_ISREG(st.st_mode) && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
			ShowMessage("Cannot replace " + path + ": " + describe_error(errno));
			return;
		}
		if (!replace) {
			AskToReplace(folder, name);
			return;
		}
	}
	ShowMessage("");
	BMessage message(fMessage != NULL ? *fMessage : BMessage(B_SAVE_REQUESTED));
	message.AddRef("directory", &directory);
	message.AddString("name", name.c_str());
	Send(&message);
	Done();
}

// Returns without waiting for the user. The folder and name travel in the answer because the panel
// stays usable and may show another folder by the time it arrives.
void PanelWindow::AskToReplace(const std::string& folder, const std::string& name)
{
	BMessage* answer = new BMessage(kReplaceAnswered);
	answer->AddString("folder", folder.c_str());
	answer->AddString("name", name.c_str());
	std::string text = "\"" + name + "\" already exists in " + folder + ". Replace it?";
	BAlert* alert = new BAlert("Replace file", text.c_str(), "Cancel", "Replace", NULL,
		B_WIDTH_AS_USUAL, B_EVEN_SPACING, B_WARNING_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	fAskingToReplace = true;
	alert->Go(new BInvoker(answer, this));
}

void PanelWindow::ReplaceAnswered(BMessage* answer)
{
	// Cleared before anything else; otherwise the Save below would return at once, and a cancelled
	// question would block later saves.
	fAskingToReplace = false;
	// Buttons count from 0, so 1 is "Replace"; the start value of -1 matches neither.
	int32 which = -1;
	const char* folder = NULL;
	const char* name = NULL;
	// Cancel keeps the panel open for another name; a panel hidden meanwhile saves nothing.
	if (answer->FindInt32("which", &which) != B_OK || which != 1 || IsHidden()
		|| answer->FindString("folder", &folder) != B_OK
		|| answer->FindString("name", &name) != B_OK)
		return;
	// Looked at again: the folder or the file may have changed while the question was up.
	Save(folder, name, true);
}

// The target is told even if the panel is already hidden. The panel's own message is not sent,
// only its code in "old_what".
void PanelWindow::Cancel()
{
	if (!IsHidden())
		Hide();
	BMessage message(B_CANCEL);
	message.AddInt32("old_what", (int32)ReportCode());
	Send(&message);
}

void PanelWindow::Done()
{
	// Hide calls add up in BWindow, so hiding twice would take two Show calls to undo.
	if (fHideWhenDone && !IsHidden())
		Hide();
}

// This has to match the codes that Report and Save send, since Cancel names it to the target.
uint32 PanelWindow::ReportCode() const
{
	if (fMessage != NULL)
		return fMessage->what;
	return fMode == B_SAVE_PANEL ? B_SAVE_REQUESTED : B_REFS_RECEIVED;
}

void PanelWindow::Send(BMessage* message) const
{
	// No target given: the application. A target that has gone gets nothing.
	BMessenger target = fTarget == BMessenger() ? be_app_messenger : fTarget;
	target.SendMessage(message);
}

}  // namespace BPrivate
