/*
 * Forwards the public file panel calls to a PanelWindow that runs in its own thread. The
 * constructor sets the window up and starts its thread while hidden; later calls go through
 * with_window, which locks the window by messenger, runs a small function in the calling thread
 * and unlocks. If the window is gone, setters do nothing and getters return their defaults. The
 * selection is the exception to forwarding: Rewind copies it here and GetNextSelectedRef steps
 * through that copy.
 */
#include "FilePanel.h"

#include <FindDirectory.h>
#include <Path.h>

#include "PanelWindow.h"

BRefFilter::~BRefFilter() = default;

namespace {

// Runs f on the panel's window, locked, unless the window is gone.
template <typename Function>
void with_window(const BMessenger& window, BPrivate::PanelWindow* panel, Function f)
{
	// The messenger is asked first because the bare panel pointer dangles once the window is
	// deleted; a successful lock also keeps the window alive until Unlock.
	if (!window.LockTarget())
		return;
	f(panel);
	panel->Unlock();
}

// Tries the given folder, then the user's home, then the root, so there is a path to start with in
// any case.
std::string start_folder(const entry_ref* directory)
{
	if (directory != NULL) {
		BPath path(directory);
		if (path.InitCheck() == B_OK)
			return path.Path();
	}
	BPath home;
	if (find_directory(B_USER_DIRECTORY, &home) == B_OK)
		return home.Path();
	return "/";
}

}  // namespace

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
	uint32 nodeFlavors, bool allowMultipleSelection, BMessage* message, BRefFilter* filter,
	bool modal, bool hideWhenDone)
	: fMode(mode),
	  fWindow(new BPrivate::PanelWindow(mode, allowMultipleSelection, modal))
{
	// Without a target the window's own stays unset, which it takes to mean the application.
	if (target != NULL)
		fWindow->SetTarget(*target);
	fWindow->SetMessage(message);
	fWindow->SetRefFilter(filter);
	fWindow->SetNodeFlavors(nodeFlavors);
	fWindow->SetHideWhenDone(hideWhenDone);
	// Read when the panel is first shown.
	fWindow->SetFolder(start_folder(directory));
	// The window's thread starts now, with the window still hidden, so that every later
	// call only has to lock it.
	fWindow->Hide();
	// Hide and Show are counted: after the extra Hide this Show starts the thread but leaves the
	// window off the screen.
	fWindow->Show();
	fWindowMessenger = BMessenger(fWindow);
}

BFilePanel::~BFilePanel()
{
	// Quit needs the lock and deletes the window along with it, so nothing is unlocked afterwards
	// and with_window would not do here.
	if (fWindowMessenger.LockTarget())
		fWindow->Quit();
}

void BFilePanel::Show()
{
	with_window(fWindowMessenger, fWindow, [](BPrivate::PanelWindow* window) {
		window->Prepare();
		if (window->IsHidden())
			window->Show();
		window->Activate(true);
	});
}

void BFilePanel::Hide()
{
	with_window(fWindowMessenger, fWindow, [](BPrivate::PanelWindow* window) {
		// Without this test two Hide calls would need two Show calls to undo them.
		if (!window->IsHidden())
			window->Hide();
	});
}

bool BFilePanel::IsShowing() const
{
	bool showing = false;
	with_window(fWindowMessenger, fWindow,
		[&](BPrivate::PanelWindow* window) { showing = !window->IsHidden(); });
	return showing;
}

BWindow* BFilePanel::Window() const
{
	return fWindow;
}

file_panel_mode BFilePanel::PanelMode() const
{
	return fMode;
}

void BFilePanel::SetTarget(BMessenger target)
{
	with_window(fWindowMessenger, fWindow,
		[&](BPrivate::PanelWindow* window) { window->SetTarget(target); });
}

BMessenger BFilePanel::Messenger() const
{
	BMessenger target;
	with_window(fWindowMessenger, fWindow,
		[&](BPrivate::PanelWindow* window) { target = window->Target(); });
	return target;
}

void BFilePanel::SetMessage(BMessage* message)
{
	with_window(fWindowMessenger, fWindow,
		[&](BPrivate::PanelWindow* window) { window->SetMessage(message); });
}

void BFilePanel::SetRefFilter(BRefFilter* filter)
{
	with_window(fWindowMessenger, fWindow, [&](BPrivate::PanelWindow* window) {
		window->SetRefFilter(filter);
		// Lists again at once, so the filter runs in the caller's thread with the window locked.
		window->ShowFolder(window->Folder());
	});
}

BRefFilter* BFilePanel::RefFilter() const
{
	BRefFilter* filter = NULL;
	with_window(fWindowMessenger, fWindow,
		[&](BPrivate::PanelWindow* window) { filter = window->RefFilter(); });
	return filter;
}

void BFilePanel::SetHideWhenDone(bool hideWhenDone)
{
	with_window(fWindowMessenger, fWindow,
		[&](BPrivate::PanelWindow* window) { window->SetHideWhenDone(hideWhenDone); });
}

bool BFilePanel::HidesWhenDone() const
{
	bool hides = false;
	with_window(fWindowMessenger, fWindow,
		[&](BPrivate::PanelWindow* window) { hides = window->HidesWhenDone(); });
	return hides;
}

void BFilePanel::SetSaveText(const char* text)
{
	with_window(fWindowMessenger, fWindow,
		[&](BPrivate::PanelWindow* window) { window->SetSaveText(text); });
}

void BFilePanel::SetPanelDirectory(const entry_ref* directory)
{
	BPath path(directory);
	if (path.InitCheck() == B_OK)
		SetPanelDirectory(path.Path());
}

void BFilePanel::SetPanelDirectory(const BEntry* directory)
{
	BPath path(directory);
	if (path.InitCheck() == B_OK)
		SetPanelDirectory(path.Path());
}

// A relative path starts from the folder shown: "docs" in /boot/home opens /boot/home/docs.
void BFilePanel::SetPanelDirectory(const char* directory)
{
	if (directory == NULL)
		return;
	with_window(fWindowMessenger, fWindow, [&](BPrivate::PanelWindow* window) {
		window->ShowFolder(BPrivate::resolve_path(window->Folder(), directory));
	});
}

void BFilePanel::GetPanelDirectory(entry_ref* directory) const
{
	with_window(fWindowMessenger, fWindow, [&](BPrivate::PanelWindow* window) {
		get_ref_for_path(window->Folder().c_str(), directory);
	});
}

// Reads the folder unconditionally, while Show may reuse an unchanged listing.
void BFilePanel::Refresh()
{
	with_window(fWindowMessenger, fWindow,
		[](BPrivate::PanelWindow* window) { window->ShowFolder(window->Folder()); });
}

// Takes a snapshot: later clicks in the list are not seen until the next Rewind, and before the
// first one GetNextSelectedRef finds nothing. Clearing first leaves it empty if the window is
// gone.
void BFilePanel::Rewind()
{
	fSelection.clear();
	with_window(fWindowMessenger, fWindow,
		[&](BPrivate::PanelWindow* window) { fSelection = window->SelectedRefs(); });
	fNextSelected = 0;
}

status_t BFilePanel::GetNextSelectedRef(entry_ref* ref)
{
	if (fNextSelected >= fSelection.size())
		return B_ENTRY_NOT_FOUND;
	*ref = fSelection[fNextSelected++];
	return B_OK;
}
