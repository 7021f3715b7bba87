#pragma once
#include "MGroup.h"

// Children placed left to right: HGroup(a, b, c, NULL). See MGroup.h.
class B_EXPORT HGroup : public MGroup {
public:
	HGroup(MView* first, ...);
};
