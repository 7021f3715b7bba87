/*
 * Tells a view which modifiers and click count belong to the event it is handling, and steps
 * through UTF-8 text by whole characters. The event answers come from the window's current
 * message, with a fallback when it has none to give. The text functions clamp the offset to the
 * text and skip continuation bytes.
 */
#include "ControlSupport.h"

#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "ServerEvents.h"

#include <algorithm>

namespace BPrivate {

namespace {

const BMessage* current_message(const BView* view)
{
	BWindow* window = view->Window();
	return window != NULL ? window->CurrentMessage() : NULL;
}

bool is_continuation(char byte)
{
	return ((uint8)byte & 0xc0) == 0x80;
}

}  // namespace

uint32 current_modifiers(const BView* view)
{
	uint32 mods = 0;
	const BMessage* message = current_message(view);
	if (message != NULL && find_event_modifiers(*message, &mods))
		return mods;
	// This is the present state, which may differ from the state when an event was sent, so it is
	// the second choice.
	return modifiers();
}

int32 current_clicks(const BView* view)
{
	MouseEvent event;
	const BMessage* message = current_message(view);
	if (message == NULL || message->what != B_MOUSE_DOWN || !MouseEvent::Decode(*message, &event))
		return 1;
	return event.clicks;
}

int32 utf8_previous(const std::string& text, int32 offset)
{
	if (offset <= 0)
		return 0;
	offset = min_c(offset, (int32)text.size()) - 1;
	// In the bytes 61 c3 a9, offset 3 first becomes 2, a continuation byte, and then 1, where the
	// character starts.
	while (offset > 0 && is_continuation(text[offset]))
		offset--;
	return offset;
}

int32 utf8_next(const std::string& text, int32 offset)
{
	int32 size = (int32)text.size();
	if (offset >= size)
		return size;
	offset = max_c(offset, (int32)0) + 1;
	while (offset < size && is_continuation(text[offset]))
		offset++;
	return offset;
}

int32 utf8_start(const std::string& text, int32 offset)
{
	offset = std::clamp(offset, (int32)0, (int32)text.size());
	// An offset at the end of the text is a valid boundary and is kept without reading a byte
	// there.
	while (offset > 0 && offset < (int32)text.size() && is_continuation(text[offset]))
		offset--;
	return offset;
}

}  // namespace BPrivate
