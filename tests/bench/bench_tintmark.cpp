// One Tintmark run through system(), as the program makes it on every colour change,
// beside a trivial C program run the same way with the same arguments, the two paired in
// each iteration and taking turns at going first. One screen listens, as in a session; the
// runtime folder is on tmpfs, as /run/user is.
#include <RefreshChannel.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "Environment.h"
#include "Pairs.h"
#include "Timing.h"

using BPrivate::RefreshListener;

namespace {

namespace fs = std::filesystem;
using tmbench::Clock;
using tmbench::ms_since;

const char kArguments[] =
	" -sum d41d8cd98f00b204e9800998ecf8427e -activetab ffcb00"
	" -activetitle 000000 -activeborder d8d8d8 -inactivetitle 808080 -inactiveborder ebebeb"
	" -frame 989898 -refresh\n";

std::string built(const char* relative)
{
	const char* dir = getenv("TM_BINARY_DIR");
	return std::string(dir != nullptr ? dir : TM_BINARY_DIR) + "/" + relative;
}

// A temporary home, runtime folder and command search path holding the two programs, on
// tmpfs where there is one.
class Setting {
public:
	Setting()
	{
		fs::create_directories(fRoot / "home");
		fs::create_directories(fRoot / "run");
		fs::permissions(fRoot / "run", fs::perms::owner_all);
		fs::create_directories(fRoot / "bin");
		fs::create_symlink(built("tools/tintmark/Tintmark"), fRoot / "bin/Tintmark");
		fs::create_symlink(built("tests/bench/trivial_program"), fRoot / "bin/trivial");
	}

private:
	tmtest::TempFolder fFolder{"bench-tintmark",
		fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()};
	fs::path fRoot = fFolder.Path();
	tmtest::ScopedVariable fHome{"HOME", (fRoot / "home").string()};
	tmtest::ScopedVariable fRuntime{"XDG_RUNTIME_DIR", (fRoot / "run").string()};
	tmtest::ScopedVariable fPath{"PATH", (fRoot / "bin").string() + ":/usr/bin:/bin"};
};

double run_ms(const std::string& command)
{
	Clock::time_point start = Clock::now();
	int status = system(command.c_str());
	double ms = ms_since(start);
	return status == 0 ? ms : -1;
}

void BM_TintmarkBesideATrivialProgram(benchmark::State& state)
{
	Setting setting;
	RefreshListener screen;
	if (screen.InitCheck() != B_OK) {
		state.SkipWithError(screen.Why().c_str());
		return;
	}
	const std::string tintmark = std::string("Tintmark") + kArguments;
	const std::string trivial = std::string("trivial") + kArguments;
	tmbench::Pairs pairs;
	bool tintmarkFirst = true;
	for (auto _ : state) {
		double one, peer;
		if (tintmarkFirst) {
			one = run_ms(tintmark);
			peer = run_ms(trivial);
		} else {
			peer = run_ms(trivial);
			one = run_ms(tintmark);
		}
		tintmarkFirst = !tintmarkFirst;
		if (one < 0 || peer < 0 || !screen.Drain()) {
			state.SkipWithError("a run failed, or the screen heard nothing");
			return;
		}
		pairs.Add(state, one, peer);
	}
	pairs.Report(state, "tintmark", "trivial");
}
// Manual time: the Tintmark run of each pair.
BENCHMARK(BM_TintmarkBesideATrivialProgram)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
