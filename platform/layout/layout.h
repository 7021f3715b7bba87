#pragma once
// The whole layout library.
#include "HGroup.h"
#include "MApplication.h"
#include "MBorder.h"
#include "MButton.h"
#include "MDividable.h"
#include "MGroup.h"
#include "MStringView.h"
#include "MView.h"
#include "MWindow.h"
#include "Minimax.h"
#include "Space.h"
#include "VGroup.h"
