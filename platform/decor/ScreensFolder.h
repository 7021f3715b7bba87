#pragma once
// The folder that the screens of one home share with Tintmark: the decorator colours
// file and one refresh socket per running screen. It is
//   $XDG_RUNTIME_DIR/tintmark/<home key>   when the runtime folder is the user's own
//                                          folder with mode 0700,
//   <home>/.local/state/tintmark           otherwise,
// where the home key is a hash of the home's real path, so that the screens of one home
// (a test's temporary one, say) never reach another's. Every folder of it that the
// platform makes is the user's alone: one that another user made, or may enter, is
// refused, never used, and so is one below a folder that someone else may write into (the
// home, ~/.local, ~/.local/state). Nothing of it lies in a shared /tmp or among the Be
// settings.
#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// Finds this home's folder; with create, makes what is missing of it. Without create, a
// folder that is not there yet gives B_ENTRY_NOT_FOUND. On failure *why, when given, says
// in words what was wrong (one line, no line feed).
status_t find_screens_folder(bool create, std::string* folder, std::string* why = NULL);

}  // namespace BPrivate
