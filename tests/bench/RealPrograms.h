#pragma once
// The built programs and the real tools, run from a benchmark: the build folder, a program
// started on its own and ended, an Xvfb of the benchmark's own, and the two commands of a
// colour change started bare. No Xlib here: its macros (None, Bool) break the program's
// headers.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "Environment.h"
#include "TMGUIPrefs.h"

typedef struct _XDisplay Display;

namespace tmbench {

// The build folder: the environment's TM_BINARY_DIR, else this build's.
std::string binary_dir();

// A program started with its output thrown away, ended when the object goes.
class Process {
public:
	// keepFd, when given, is the program's descriptor 3.
	explicit Process(const std::vector<std::string>& arguments, int keepFd = -1);
	~Process() { End(); }
	Process(const Process&) = delete;
	Process& operator=(const Process&) = delete;

	bool Started() const { return fPid > 0; }
	pid_t Pid() const { return fPid; }
	// SIGTERM, and SIGKILL when it has not ended ten seconds later.
	void End();

private:
	pid_t fPid = -1;
};

// A home with these settings and the Be user folders, and a runtime folder of its own, removed
// when the object goes.
class SettingsHome {
public:
	explicit SettingsHome(const TMGUIPrefs& prefs);

	const std::string& Path() const { return fPath; }
	// Where the programs meet: their launch rendezvous, their screens' refresh sockets. Of
	// this home alone, so that no copy of the program running elsewhere takes a start over.
	std::string RuntimePath() const { return fPath + "/run"; }

private:
	tmtest::TempFolder fFolder;
	std::string fPath;
};

// An Xvfb on a display it picks itself, for as long as the object lives, with a connection
// of the benchmark's own.
class Xvfb {
public:
	Xvfb();
	~Xvfb();
	Xvfb(const Xvfb&) = delete;
	Xvfb& operator=(const Xvfb&) = delete;

	// Null when the server did not come up.
	Display* Connection() const { return fDisplay; }
	const std::string& Name() const { return fName; }

private:
	std::unique_ptr<Process> fServer;
	std::string fName;
	Display* fDisplay = nullptr;
};

// How the programs show their Be windows on X: the whole Be screen in one X window
// (BE_SCREEN=1), or each Be window an X window of its own.
enum class Show { kBeScreen, kWindows };

// What the programs started from here see: this home, this X screen shown so, and the real
// tools on the command search path.
void run_programs_in(const SettingsHome& home, const Xvfb& screen, Show show);

// Standard error thrown away while the object lives: md5sum complains there about the
// missing window server executable on every call.
class QuietErrors {
public:
	QuietErrors();
	~QuietErrors();
	QuietErrors(const QuietErrors&) = delete;
	QuietErrors& operator=(const QuietErrors&) = delete;

private:
	int fSaved;
};

// The two commands of one change to these colours alone, through the shell as the program
// runs them: popen of the md5sum line, system() of the Tintmark line with its sum.
void bare_commands(const TMGUIPrefs& prefs);

}  // namespace tmbench
