#pragma once
// Files (or folders) left in a folder as a writer killed midway would leave them, each
// last changed some time ago, for tests of what a later write clears.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace tmtest {

struct Leftover {
	std::string name;
	std::chrono::seconds age;
	bool folder;
	bool cleared;  // whether the next write should take it away
};

// Leaves them in folder; returns the names that should stay there, with those of kept.
inline std::set<std::string> leave_leftovers(const std::string& folder,
	const std::vector<Leftover>& leftovers, std::set<std::string> kept)
{
	namespace fs = std::filesystem;
	for (const Leftover& leftover : leftovers) {
		const fs::path path = fs::path(folder) / leftover.name;
		if (leftover.folder)
			fs::create_directory(path);
		else
			std::ofstream(path) << "half written";
		fs::last_write_time(path, fs::file_time_type::clock::now() - leftover.age);
		if (!leftover.cleared)
			kept.insert(leftover.name);
	}
	return kept;
}

}  // namespace tmtest
