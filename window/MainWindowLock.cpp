#include "MainWindowLock.h"

#include <Locker.h>
#include <Looper.h>
#include <Messenger.h>

#include "TMGUIWindow.h"

namespace {

BLocker gMainWindowLocker("main window messenger");
BMessenger gMainWindow;

BMessenger main_window()
{
	BAutolock hold(gMainWindowLocker);
	return gMainWindow;
}

}  // namespace

void MainWindowLock::Register(TMGUIWindow* window)
{
	BAutolock hold(gMainWindowLocker);
	gMainWindow = BMessenger(window);
}

MainWindowLock::MainWindowLock()
	: fLooper(nullptr)
{
	BMessenger window = main_window();
	// Once locked, the window cannot be deleted under us, so its looper stays valid.
	if (window.LockTarget())
		window.Target(&fLooper);
}

MainWindowLock::~MainWindowLock()
{
	if (fLooper != nullptr)
		fLooper->Unlock();
}
