#pragma once
#include "MGroup.h"

// Children placed top to bottom: VGroup(a, b, c, NULL). See MGroup.h.
class B_EXPORT VGroup : public MGroup {
public:
	VGroup(MView* first, ...);
};
