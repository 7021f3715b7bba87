/*
 * Builds a vertical MGroup from an argument list that must end in NULL.
 */
#include "VGroup.h"

VGroup::VGroup(MView* first, ...)
	: MGroup(B_VERTICAL)
{
	va_list list;
	va_start(list, first);
	AddLayoutChildren(first, list);
	va_end(list);
}
