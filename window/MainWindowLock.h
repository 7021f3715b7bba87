#pragma once

class BLooper;
class TMGUIWindow;

// The main window's lock guards the application's two preference records for
// every thread. The window registers itself once built; a MainWindowLock then
// holds its (recursive) lock for its lifetime, and holds nothing once the
// window is gone, or before one was registered.
class MainWindowLock {
public:
	MainWindowLock();
	~MainWindowLock();
	MainWindowLock(const MainWindowLock&) = delete;
	MainWindowLock& operator=(const MainWindowLock&) = delete;

	// False when there was no window to lock: no other thread can then touch
	// the records, and there are no swatches to set.
	bool IsLocked() const { return fLooper != nullptr; }

	static void Register(TMGUIWindow* window);

private:
	BLooper* fLooper;
};
