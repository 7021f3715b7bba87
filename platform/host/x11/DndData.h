#pragma once
// What a Be drag offers other X programs when it leaves the screen, and what their drops
// become: a colour ("RGBColor") as application/x-color, four 16-bit channels RGBA as the
// common toolkits' colour buttons read them, and as text (#rrggbb); any message whole as the
// flattened Be message, which another Be program unflattens. Dropped text that names a colour
// (#rrggbb, #rgb) becomes an "RGBColor", so that a view taking colour drops takes it.
#include <Message.h>

#include <string>
#include <vector>

namespace BPrivate::x11 {

constexpr const char* kBeMessageType = "application/x-vnd.Be-message";
constexpr const char* kColorType = "application/x-color";

// One type's data, in the unit size of the X property it goes into (8 or 16 bits).
struct DndData {
	std::string bytes;
	int format = 8;
};

// The types a dragged message is offered as, the most faithful first.
std::vector<std::string> dnd_offered_types(const BMessage& message);
// The data of one of those types; false for a type the message is not offered as.
bool dnd_offered_data(const BMessage& message, const std::string& type, DndData* data);

// Which of the types another program offers a drop is taken as: an index into types, -1 when
// none can become a Be drop.
int dnd_best_drop_type(const std::vector<std::string>& types);
// The Be message a drop of that type becomes; false when its data holds none.
bool dnd_drop_message(const std::string& type, const std::string& bytes, BMessage* message);

}  // namespace BPrivate::x11
