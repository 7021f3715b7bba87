#pragma once
// Drives the in-memory screen from tests in the same process. Call request() before
// the BApplication is made; the other calls need the application's screen to exist.
// Input goes through the same routing as a real display's.
#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

#include "DriverLink.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace BPrivate::headless {

// The next application gets an in-memory screen of this size; with noScreen it gets
// none (windows still run, nothing is composited, BScreen is not valid).
void request(int32 width = 1024, int32 height = 768, bool noScreen = false);
// The same, each window a window of the host's own as on a desktop; with windowManager, one
// stands by that takes tab and border drags and keeps minimised windows.
void request_windows(int32 width, int32 height, bool windowManager);
// Back to choosing by the environment for the next application.
void clear_request();

// Modifier keys held down for the pointer events that follow, as for a Shift-click; keys
// give their own. request() lets go of them.
void hold_modifiers(uint32 modifiers);
void move_pointer(BPoint screenWhere);
void press(uint32 buttons = 1);
void release(uint32 buttons = 1);
// Press and release at where; clicks counts a double click as 2.
void click(BPoint screenWhere, uint32 buttons = 1, int32 clicks = 1);
// Press at from, move there in steps, release; each step waits until the screen is idle.
void drag(BPoint from, BPoint to, int32 steps = 8, uint32 buttons = 1);
// One key: UTF-8 bytes, Be key code, modifiers. Key down, then key up.
void key(const char* bytes, int32 keyCode, uint32 modifiers = 0);
// Each character as a key, a run at a time, each run taken in before the next.
void type_text(const char* utf8);
// The close button of the window a real display shows the screen in.
void close_screen();
// That window resized so that it has room for a screen of this size.
void resize_screen(int32 width, int32 height);

// Every looper idle and the screen composited; false on timeout.
bool wait_until_idle(bigtime_t timeout = 10000000);
// Waits until condition holds, checking it again after each composite; false on timeout.
bool wait_for(const std::function<bool()>& condition, bigtime_t timeout = 10000000);

BPoint pointer();
rgb_color pixel(int32 x, int32 y);
// How many times the screen has been composited since it started.
uint64 composite_count();
// The whole screen is composited again, as if every window had changed.
void invalidate_screen();

// A window: its title, frame, decorated frame, tab and boxes, and whether it is active,
// hidden or minimised.
using window_info = WindowSnapshot;

// Windows from front to back.
std::vector<window_info> windows();
// The frontmost window with this title; false when there is none.
bool find_window(const char* title, window_info* info);

using window_list_row = WindowListRowSnapshot;

// The window list in the screen's corner: its frame (invalid while it names no window)
// and its rows, top to bottom.
BRect window_list_frame();
std::vector<window_list_row> window_list();

// Of a screen asked for with request_windows: the windows as its host was told of them last,
// front first; a pixel of one as presented, in its frame's coordinates; the drag outline it
// shows (invalid for none); the presses handed to the window manager, as (window, edges).
std::vector<HostedWindow> hosted_windows();
rgb_color hosted_pixel(int32 id, int32 x, int32 y);
BRect hosted_drag_outline();
std::vector<std::pair<int32, uint32>> hosted_move_resizes();
// What the host says of its windows, as a window manager or the X server would.
void host_event(InputEvent event);

}  // namespace BPrivate::headless
