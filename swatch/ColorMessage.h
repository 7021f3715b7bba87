#pragma once
// A colour as the program's messages carry it, both ways the Be kits spell it: the colour
// control's "be:value" (red, green and blue in bits 31 to 8, nothing below) and the
// "RGBColor" item that swatches, pickers, drops and the window pass on.
#include <GraphicsDefs.h>
#include <Message.h>
#include <TypeConstants.h>

inline int32 color_value(rgb_color color)
{
	return (
		int32)(((uint32)color.red << 24) | ((uint32)color.green << 16) | ((uint32)color.blue << 8));
}

// Red, green and blue from a "be:value"; the alpha stays as it was.
inline void set_from_color_value(rgb_color* color, int32 value)
{
	color->red = (uint8)((uint32)value >> 24);
	color->green = (uint8)((uint32)value >> 16);
	color->blue = (uint8)((uint32)value >> 8);
}

inline status_t add_rgb_color(BMessage* message, rgb_color color)
{
	return message->AddData("RGBColor", B_RGB_COLOR_TYPE, &color, sizeof(color));
}

// An "RGBColor" item of the right type with all four bytes; a shorter one counts as none.
inline bool find_rgb_color(const BMessage* message, rgb_color* color)
{
	const void* data;
	ssize_t size;
	if (message->FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) != B_OK
		|| size < (ssize_t)sizeof(rgb_color)) {
		return false;
	}
	*color = *static_cast<const rgb_color*>(data);
	return true;
}
