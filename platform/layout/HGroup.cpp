/*
 * Starts a horizontal MGroup and hands its variable arguments to AddLayoutChildren.
 */
#include "HGroup.h"

HGroup::HGroup(MView* first, ...)
	: MGroup(B_HORIZONTAL)
{
	va_list list;
	va_start(list, first);
	AddLayoutChildren(first, list);
	va_end(list);
}
