/*
 * Translates key numbers and characters into Be key codes with two constant tables searched from
 * the front. key_for_char first finds the evdev key that types a character, then passes it through
 * be_key_for_evdev, so the Be codes stand in one table only. Nothing is stored between calls.
 */
#include "KeyMap.h"

#include <InterfaceDefs.h>

namespace BPrivate {

namespace {

// One row of the position table. No row has 0 as its Be code, which leaves 0 free to mean that
// there is none.
struct KeyPair {
	int32 evdev;
	int32 be;
};

// clang-format off
constexpr KeyPair kKeys[] = {
	{1, 0x01}, {59, 0x02}, {60, 0x03}, {61, 0x04}, {62, 0x05}, {63, 0x06}, {64, 0x07},
	{65, 0x08}, {66, 0x09}, {67, 0x0a}, {68, 0x0b}, {87, 0x0c}, {88, 0x0d}, {99, 0x0e},
	{70, 0x0f}, {119, 0x10}, {41, 0x11}, {2, 0x12}, {3, 0x13}, {4, 0x14}, {5, 0x15},
	{6, 0x16}, {7, 0x17}, {8, 0x18}, {9, 0x19}, {10, 0x1a}, {11, 0x1b}, {12, 0x1c},
	{13, 0x1d}, {14, 0x1e}, {110, 0x1f}, {102, 0x20}, {104, 0x21}, {69, 0x22}, {98, 0x23},
	{55, 0x24}, {74, 0x25}, {15, 0x26}, {16, 0x27}, {17, 0x28}, {18, 0x29}, {19, 0x2a},
	{20, 0x2b}, {21, 0x2c}, {22, 0x2d}, {23, 0x2e}, {24, 0x2f}, {25, 0x30}, {26, 0x31},
	{27, 0x32}, {43, 0x33}, {111, 0x34}, {107, 0x35}, {109, 0x36}, {71, 0x37}, {72, 0x38},
	{73, 0x39}, {78, 0x3a}, {58, 0x3b}, {30, 0x3c}, {31, 0x3d}, {32, 0x3e}, {33, 0x3f},
	{34, 0x40}, {35, 0x41}, {36, 0x42}, {37, 0x43}, {38, 0x44}, {39, 0x45}, {40, 0x46},
	{28, 0x47}, {75, 0x48}, {76, 0x49}, {77, 0x4a}, {42, 0x4b}, {44, 0x4c}, {45, 0x4d},
	{46, 0x4e}, {47, 0x4f}, {48, 0x50}, {49, 0x51}, {50, 0x52}, {51, 0x53}, {52, 0x54},
	{53, 0x55}, {54, 0x56}, {103, 0x57}, {79, 0x58}, {80, 0x59}, {81, 0x5a}, {96, 0x5b},
	{29, 0x5c}, {56, 0x5d}, {57, 0x5e}, {100, 0x5f}, {97, 0x60}, {105, 0x61}, {108, 0x62},
	{106, 0x63}, {82, 0x64}, {83, 0x65}, {125, 0x66}, {126, 0x67}, {127, 0x68},
};
// clang-format on

// The US layout, by evdev code: unshifted and shifted characters.
struct CharKey {
	// Each code used here needs a row in kKeys too, or key_for_char would return 0 for a character
	// it has found.
	int32 evdev;
	char plain;
	char shifted;
};

constexpr CharKey kChars[] = {
	{41, '`', '~'},
	{2, '1', '!'},
	{3, '2', '@'},
	{4, '3', '#'},
	{5, '4', '$'},
	{6, '5', '%'},
	{7, '6', '^'},
	{8, '7', '&'},
	{9, '8', '*'},
	{10, '9', '('},
	{11, '0', ')'},
	{12, '-', '_'},
	{13, '=', '+'},
	{16, 'q', 'Q'},
	{17, 'w', 'W'},
	{18, 'e', 'E'},
	{19, 'r', 'R'},
	{20, 't', 'T'},
	{21, 'y', 'Y'},
	{22, 'u', 'U'},
	{23, 'i', 'I'},
	{24, 'o', 'O'},
	{25, 'p', 'P'},
	{26, '[', '{'},
	{27, ']', '}'},
	{43, '\\', '|'},
	{30, 'a', 'A'},
	{31, 's', 'S'},
	{32, 'd', 'D'},
	{33, 'f', 'F'},
	{34, 'g', 'G'},
	{35, 'h', 'H'},
	{36, 'j', 'J'},
	{37, 'k', 'K'},
	{38, 'l', 'L'},
	{39, ';', ':'},
	{40, '\'', '"'},
	{44, 'z', 'Z'},
	{45, 'x', 'X'},
	{46, 'c', 'C'},
	{47, 'v', 'V'},
	{48, 'b', 'B'},
	{49, 'n', 'N'},
	{50, 'm', 'M'},
	{51, ',', '<'},
	{52, '.', '>'},
	{53, '/', '?'},
	{57, ' ', ' '},
	{15, B_TAB, B_TAB},
	{28, B_ENTER, B_ENTER},
	{14, B_BACKSPACE, B_BACKSPACE},
	{1, B_ESCAPE, B_ESCAPE},
};

}  // namespace

int32 be_key_for_evdev(int32 evdevCode)
{
	for (const KeyPair& pair : kKeys) {
		if (pair.evdev == evdevCode)
			return pair.be;
	}
	return 0;
}

// 'A' matches the shifted column of evdev key 30, so the result is 0x3c with B_SHIFT_KEY; 'a'
// gives 0x3c with no modifier.
int32 key_for_char(char c, uint32* modifiers)
{
	*modifiers = 0;
	for (const CharKey& key : kChars) {
		// The plain column is tested first, so space, tab, enter, backspace and escape, which are
		// the same in both columns, come out without Shift.
		if (key.plain == c)
			return be_key_for_evdev(key.evdev);
		if (key.shifted == c) {
			*modifiers = B_SHIFT_KEY;
			return be_key_for_evdev(key.evdev);
		}
	}
	return 0;
}

}  // namespace BPrivate
