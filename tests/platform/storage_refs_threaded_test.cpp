// Refs are made and resolved from several threads at once (file panels, windows and
// the application all do): the process-wide directory record must hold up.
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Environment.h"

namespace fs = std::filesystem;

namespace {

TEST(StorageRefsThreaded, MakingAndResolvingRefsConcurrently)
{
	tmtest::TempFolder folder("storage-refs");
	const std::string root = fs::canonical(folder.Path()).string();

	constexpr int kThreads = 6;
	constexpr int kRounds = 200;
	// One ref per thread's directory, made before the threads start, for the others to resolve.
	std::vector<entry_ref> shared(kThreads);
	for (int t = 0; t < kThreads; t++) {
		fs::create_directory(root + "/d" + std::to_string(t));
		ASSERT_EQ(get_ref_for_path((root + "/d" + std::to_string(t) + "/shared").c_str(),
					  &shared[t]),
			B_OK);
	}

	std::vector<int> failures(kThreads, 0);
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([&, t] {
			for (int round = 0; round < kRounds; round++) {
				std::string dir = root + "/d" + std::to_string(t) + "/r"
					+ std::to_string(round % 10);
				fs::create_directories(dir);
				std::string file = dir + "/f";
				entry_ref ref;
				if (get_ref_for_path(file.c_str(), &ref) != B_OK || BPath(&ref) != file.c_str()) {
					failures[t]++;
					continue;
				}
				BFile created(&ref, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
				if (created.Write("x", 1) != 1)
					failures[t]++;
				int other = (t + round) % kThreads;
				std::string expected = root + "/d" + std::to_string(other) + "/shared";
				if (BPath(&shared[other]) != expected.c_str())
					failures[t]++;
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	for (int t = 0; t < kThreads; t++)
		EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
