#pragma once
// Stand-ins for the two programs that the colour applier runs through the shell,
// written into a folder that becomes the whole command search path while this
// object lives:
// - `Tintmark` records each command line it was given (one line per run) and
//   exits with a chosen status; it can be made to take its time;
// - `md5sum` records its arguments and prints a chosen text, by default a
//   32-digit sum and the file name as the real one does. Without it on the path
//   the shell reports "not found" on standard error and prints nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Environment.h"

namespace tmtest {

inline constexpr char kStandInSum[] = "0123456789abcdef0123456789abcdef";
inline constexpr char kServerPath[] = "/boot/beos/system/servers/app_server";

// The text in single quotes for the shell.
inline std::string shell_quoted(const std::string& text)
{
	std::string quoted = "'";
	for (char c : text) {
		if (c == '\'')
			quoted += "'\\''";
		else
			quoted += c;
	}
	return quoted + "'";
}

inline std::string read_whole(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

inline std::vector<std::string> lines_of(const std::string& path)
{
	std::vector<std::string> lines;
	std::ifstream in(path);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line + "\n");
	return lines;
}

class StandInTools {
public:
	explicit StandInTools(const std::string& dir)
		: fDir(dir),
		  fPathVariable("PATH", dir)
	{
		std::filesystem::create_directories(fDir);
		SetToolStatus(0);
		SetSumOutput(std::string(kStandInSum) + "  " + kServerPath + "\n");
	}

	StandInTools(const StandInTools&) = delete;
	StandInTools& operator=(const StandInTools&) = delete;

	// What the stand-in md5sum prints on its standard output, byte for byte.
	void SetSumOutput(const std::string& output)
	{
		WriteScript("md5sum",
			"printf '%s\\n' \"$*\" >> " + shell_quoted(SumLog())
				+ "\n"
				  "printf '%s' "
				+ shell_quoted(output) + "\n");
	}

	// No md5sum on the command search path.
	void RemoveSum() { std::filesystem::remove(fDir + "/md5sum"); }

	void SetToolStatus(int status)
	{
		fStatus = status;
		WriteTool();
	}

	// Makes each run of the tool last this long ("0.02" seconds), so that two
	// runs at once would overlap; ToolsOverlapped() tells.
	void SetToolDuration(const std::string& seconds)
	{
		fDuration = seconds;
		WriteTool();
	}

	// True when one run of the tool began before the previous one had ended.
	bool ToolsOverlapped() const
	{
		int running = 0;
		for (const std::string& event : lines_of(fDir + "/tintmark.trace")) {
			running += event == "begin\n" ? 1 : -1;
			if (running > 1)
				return true;
		}
		return false;
	}

	// Each command line the tool was run with, rebuilt from its arguments with
	// single spaces and a final line feed.
	std::vector<std::string> ToolLines() const { return lines_of(ToolLog()); }
	size_t ToolRuns() const { return ToolLines().size(); }
	std::string LastToolLine() const
	{
		std::vector<std::string> lines = ToolLines();
		return lines.empty() ? std::string() : lines.back();
	}

	// The arguments of each md5sum run, one line per run.
	std::vector<std::string> SumArguments() const { return lines_of(SumLog()); }

	const std::string& Dir() const { return fDir; }

private:
	std::string ToolLog() const { return fDir + "/tintmark.log"; }
	std::string SumLog() const { return fDir + "/md5sum.log"; }

	void WriteTool()
	{
		std::string trace = shell_quoted(fDir + "/tintmark.trace");
		std::string body = "printf 'begin\\n' >> " + trace + "\n";
		if (!fDuration.empty())
			body += "/bin/sleep " + fDuration + "\n";
		body += "line=Tintmark\n"
				"for word in \"$@\"; do line=\"$line $word\"; done\n"
				"printf '%s\\n' \"$line\" >> "
			+ shell_quoted(ToolLog())
			+ "\n"
			  "printf 'end\\n' >> "
			+ trace
			+ "\n"
			  "exit "
			+ std::to_string(fStatus) + "\n";
		WriteScript("Tintmark", body);
	}

	void WriteScript(const char* name, const std::string& body)
	{
		// Written beside and renamed, so that a shell never runs half a script.
		std::string path = fDir + "/" + name;
		std::string draft = path + ".new";
		{
			std::ofstream out(draft, std::ios::binary | std::ios::trunc);
			out << "#!/bin/sh\n" << body;
		}
		ASSERT_EQ(chmod(draft.c_str(), 0755), 0);
		std::filesystem::rename(draft, path);
	}

	std::string fDir;
	int fStatus = 0;
	std::string fDuration;
	ScopedVariable fPathVariable;
};

}  // namespace tmtest
