#include "WindowProperties.h"

#include "ResourceBlock.h"
#include "WindowIcon.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace BPrivate::x11 {

// The title as window managers read it: WM_NAME for the old ones, _NET_WM_NAME in UTF-8.
void set_window_title(Display* display, Window window, const char* title)
{
	XStoreName(display, window, title);
	XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
		XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
		reinterpret_cast<const unsigned char*>(title), (int)strlen(title));
}

namespace {

// Whose windows these are, the same for every window of the program: looked up once.
struct Owner {
	std::string name;  // the executable's
	std::string host;  // empty when it has none
	std::vector<long> icon;

	Owner()
	{
		char path[PATH_MAX];
		ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
		name = length > 0 ? std::string(path, length) : program_invocation_short_name;
		name.erase(0, name.rfind('/') + 1);
		char hostName[HOST_NAME_MAX + 1] = {};
		if (gethostname(hostName, sizeof(hostName) - 1) == 0)
			host = hostName;
		icon = net_wm_icon(own_resources());
	}
};

}  // namespace

// Whose window this is, for window managers and desktops: WM_CLASS, instance and class
// both the executable's name (what a desktop entry's StartupWMClass names), the program's
// own icon, the host and the process.
void set_owner_properties(Display* display, Window window)
{
	static Owner owner;
	XClassHint classHint = {owner.name.data(), owner.name.data()};
	XSetClassHint(display, window, &classHint);

	if (!owner.icon.empty()) {
		XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL,
			32, PropModeReplace, reinterpret_cast<const unsigned char*>(owner.icon.data()),
			(int)owner.icon.size());
	}

	char* hosts[] = {owner.host.data()};
	XTextProperty hostProperty;
	if (!owner.host.empty() && XStringListToTextProperty(hosts, 1, &hostProperty) != 0) {
		XSetWMClientMachine(display, window, &hostProperty);
		XFree(hostProperty.value);
		// A process id names a process only on its own host.
		long pid = getpid();
		XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
			32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
	}
}

}  // namespace BPrivate::x11
