// The include check on a small tree of its own: a layer table and a few files, each case
// planting one include and reading what the check says of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "Environment.h"

namespace {

namespace fs = std::filesystem;

// The last row stands under a heading of its own and would open the whole of low to top; taken as
// part of the table, it would let Secret.h pass. A group listed without header names, as mid is
// for top, is open as a whole, while low is open to mid for Types.h alone.
const char kTable[] = R"(# A tree

## Who may include what

| group | folders |
|---|---|
| `low` | `lib/low` |
| `mid` | `lib/mid` |
| `top` | `app` |

| layer | targets | may include |
|---|---|---|
| the low layer (`low`) | | |
| the middle (`mid`) | | `low`: `Types.h` |
| the program (`top`) | | `mid`; `low`: `Types.h` `Names.h` |

## After the table
| `top` | | `low` |
)";

void Write(const fs::path& path, const std::string& text)
{
	// Writing to a path that exists replaces the file, which the planting in the test below relies
	// on.
	fs::create_directories(path.parent_path());
	std::ofstream(path) << text;
}

struct CheckRun {
	int status;
	std::string output;
};

CheckRun Check(const std::string& root)
{
	// Standard error is joined to the output, so a complaint is caught whichever stream it goes
	// to.
	std::string command = std::string(INCLUDECHECK) + " " + root + " 2>&1";
	FILE* pipe = popen(command.c_str(), "r");
	CheckRun run{-1, ""};
	char buffer[512];
	while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
		run.output += buffer;
	int status = pclose(pipe);
	// A check ended by a signal has no exit code and gives -1, which no case expects.
	run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return run;
}

struct Case {
	const char* name;
	const char* file;  // relative to the tree
	const char* include;  // the line planted second in it
	int status;
	const char* says;  // in the output; empty for nothing in particular
};

class IncludeCheck : public testing::TestWithParam<Case> {};

TEST_P(IncludeCheck, HoldsTheTreeToItsTable)
{
	const Case& c = GetParam();
	tmtest::TempFolder tree("include-check");
	fs::path root = tree.Path();
	Write(root / "docs/architecture.md", kTable);
	Write(root / "lib/low/Types.h", "#pragma once\n");
	Write(root / "lib/low/Names.h", "#pragma once\n#include \"Types.h\"\n");
	Write(root / "lib/low/Secret.h", "#pragma once\n");
	Write(root / "lib/mid/Middle.h", "#pragma once\n#include <Types.h>\n");
	Write(root / "lib/mid/sub/Inner.h", "#pragma once\n");
	Write(root / "app/main.cpp", "#include <vector>\n#include \"Middle.h\"\n");
	std::string planted = c.file;
	std::ifstream in(root / planted);
	std::string first;
	std::getline(in, first);
	Write(root / planted, first + "\n" + c.include + "\n");

	CheckRun run = Check(root);
	EXPECT_EQ(run.status, c.status) << run.output;
	EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
}

// Names.h is planted twice, in app/main.cpp, where top lists it, and in lib/mid/Middle.h, where
// mid does not: the same header passes or fails by who includes it.
INSTANTIATE_TEST_SUITE_P(Edges, IncludeCheck,
	testing::Values(Case{"OwnHeader", "lib/mid/Middle.h", "#include \"sub/Inner.h\"", 0,
						"each listed"},
		Case{"SystemHeader", "lib/low/Types.h", "#include <string.h>", 0, "each listed"},
		Case{"WholeGroup", "app/main.cpp", "#include <sub/Inner.h>", 0, "each listed"},
		Case{"NamedHeader", "app/main.cpp", "#include <Names.h>", 0, "each listed"},
		Case{"HeaderNotNamed", "lib/mid/Middle.h", "#include \"Names.h\"", 1,
			"lib/mid/Middle.h:2: mid includes lib/low/Names.h of low"},
		Case{"GroupNotListed", "lib/low/Types.h", "#include <Middle.h>", 1,
			"lib/low/Types.h:2: low includes lib/mid/Middle.h of mid"},
		// Only the section's own tables count: the row after it lists nothing.
		Case{"RowOutsideTheSection", "app/main.cpp", "#include <Secret.h>", 1,
			"app/main.cpp:2: top includes lib/low/Secret.h of low"}),
	[](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A missing table gives 2, apart from the 1 that a forbidden include gives.
TEST(IncludeCheckTable, UnreadableTableIsAnError)
{
	tmtest::TempFolder tree("include-check");
	Write(fs::path(tree.Path()) / "docs/architecture.md", "# No table here\n");
	CheckRun run = Check(tree.Path());
	EXPECT_EQ(run.status, 2) << run.output;
	EXPECT_NE(run.output.find("has no group table"), std::string::npos) << run.output;
}

}  // namespace
