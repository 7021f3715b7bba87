#pragma once
#include <SupportDefs.h>

class BPath;
class BVolume;

// The user's directories, laid out under the home directory as on BeOS.
enum directory_which {
	B_DESKTOP_DIRECTORY = 0,
	B_TRASH_DIRECTORY = 1,

	B_USER_DIRECTORY = 3000,
	B_USER_CONFIG_DIRECTORY = 3001,
	B_USER_ADDONS_DIRECTORY = 3002,
	B_USER_BOOT_DIRECTORY = 3003,
	B_USER_FONTS_DIRECTORY = 3004,
	B_USER_LIB_DIRECTORY = 3005,
	B_USER_SETTINGS_DIRECTORY = 3006,
	B_USER_DESKBAR_DIRECTORY = 3007,
	B_USER_PRINTERS_DIRECTORY = 3008,
	B_USER_TRANSLATORS_DIRECTORY = 3009,
	B_USER_MEDIA_NODES_DIRECTORY = 3010,
	B_USER_SOUNDS_DIRECTORY = 3011
};

// Sets path to the directory asked for, which need not exist yet; createIt makes
// it (and any missing parents, mode 0755 less the umask). The home directory is
// $HOME, else the password database's; without it the call fails with
// B_ENTRY_NOT_FOUND, and with something other than a directory in the way with
// B_NOT_A_DIRECTORY, leaving path uninitialised. There is one volume: volume is
// not looked at.
B_EXPORT status_t find_directory(directory_which which, BPath* path, bool createIt = false,
	BVolume* volume = NULL);
