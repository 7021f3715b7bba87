#pragma once
#include <View.h>

#include "Minimax.h"

namespace BPrivate::layout {

// The preferences of a view that has a preferred size of its own (a button, a
// text): every negative field of given, minimum or maximum, becomes the view's
// preferred size (GetPreferredSize, in pixels); with atLeastPreferred the
// minimum is never below it either. The maximum is never below the minimum.
minimax prefs_from_preferred(BView* view, const minimax& given, bool atLeastPreferred);

}  // namespace BPrivate::layout
