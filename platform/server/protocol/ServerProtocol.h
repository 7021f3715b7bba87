#pragma once
// What crosses between the kits and the window server in messages: the codes of the server's
// own messages and every field name either side writes for the other to read.
#include <SupportDefs.h>

namespace BPrivate {

// What a window receives when something is dropped on it.
constexpr uint32 kDropEnvelope = '_DRP';

namespace field {

// Every message the server posts.
inline constexpr const char* kWhen = "when";
// Pointer and key messages.
inline constexpr const char* kWhere = "where";  // window coordinates; a moved window's origin
inline constexpr const char* kScreenWhere = "screen_where";
inline constexpr const char* kButtons = "buttons";
inline constexpr const char* kModifiers = "modifiers";
inline constexpr const char* kClicks = "clicks";
inline constexpr const char* kKey = "key";
inline constexpr const char* kRawChar = "raw_char";
inline constexpr const char* kByte = "byte";
inline constexpr const char* kBytes = "bytes";
// A key press repeated while the key is held: how many times so far.
inline constexpr const char* kKeyRepeat = "be:key_repeat";
// The message dragged over a window, beside a pointer move.
inline constexpr const char* kDragMessage = "be:drag_message";
// Window messages.
inline constexpr const char* kActive = "active";
inline constexpr const char* kMinimize = "minimize";
inline constexpr const char* kWidth = "width";
inline constexpr const char* kHeight = "height";
// The drop envelope: the dropped message, the drop point on the screen, the pointer's offset
// in the dragged rectangle and the messenger a reply goes to.
inline constexpr const char* kDrop = "be:drop";
inline constexpr const char* kDropPoint = "be:drop_point";
inline constexpr const char* kDropOffset = "be:drop_offset";
inline constexpr const char* kReplyTo = "be:reply_to";

}  // namespace field

}  // namespace BPrivate
