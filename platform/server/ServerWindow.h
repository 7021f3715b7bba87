#pragma once
// What the server keeps of one window: where it is, how it looks, its content buffer
// and the messenger its events go to. Guarded by the desktop's lock.
#include <Messenger.h>
#include <Window.h>

#include "Decorator.h"
#include "ServerLink.h"
#include "WindowRules.h"

#include <memory>
#include <string>

namespace BPrivate {

struct ServerWindow {
	int32 id = 0;
	BMessenger messenger;
	std::shared_ptr<WindowBuffer> buffer;
	std::string title;
	window_look look = B_TITLED_WINDOW_LOOK;
	window_feel feel = B_NORMAL_WINDOW_FEEL;
	uint32 flags = 0;
	bool shown = false;  // by the program
	bool minimized = false;  // by the user or the program; shown, but off the screen
	float minWidth = 0, maxWidth = 32768, minHeight = 0, maxHeight = 32768;
	DecorLayout layout;

	bool OnScreen() const { return shown && !minimized; }
	// A double click on the tab minimises only such a window.
	bool Minimizable() const;
	BRect Frame() const { return layout.content; }
	void SetFrame(BRect frame)
	{
		layout = Decorator::Layout(whole_pixel_frame(frame), title, look, flags);
	}
	void Relayout() { SetFrame(layout.content); }
	// Stacking layer: floating windows above normal ones, modal ones above both.
	int32 Layer() const;
	BRect ConstrainedSize(BRect frame) const;
};

}  // namespace BPrivate
