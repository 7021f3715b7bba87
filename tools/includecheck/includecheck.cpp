// Holds the code to the layer table of docs/architecture.md ("Who may include what"): every
// #include of a layer's files must name a header of its own, of a group its row lists, or,
// where the row names headers of a group, one of those; headers outside every group (the
// system's, the standard library's) are free.
//   includecheck SOURCE_DIR
// Prints each edge the table does not list, as FILE:LINE: what, and exits 1 when there is one;
// exits 2 when the table cannot be read.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kTablePath[] = "docs/architecture.md";
const char kSection[] = "## Who may include what";

// What a layer may include of one group: all of it, or only the headers named.
struct Allowed {
	bool everything = true;
	std::set<std::string> headers;
};

struct Table {
	std::map<std::string, std::vector<std::string>> folders;  // group -> folders
	std::map<std::string, std::map<std::string, Allowed>> layers;  // layer -> group -> what
};

std::vector<std::string> Cells(const std::string& row)
{
	std::vector<std::string> cells;
	size_t start = row.find('|');
	while (start != std::string::npos) {
		size_t end = row.find('|', start + 1);
		if (end == std::string::npos)
			break;
		cells.push_back(row.substr(start + 1, end - start - 1));
		start = end;
	}
	return cells;
}

// The words of a cell in backquotes.
std::vector<std::string> Quoted(const std::string& cell)
{
	std::vector<std::string> words;
	for (size_t open = cell.find('`'); open != std::string::npos;) {
		size_t close = cell.find('`', open + 1);
		if (close == std::string::npos)
			break;
		if (close > open + 1)
			words.push_back(cell.substr(open + 1, close - open - 1));
		open = cell.find('`', close + 1);
	}
	return words;
}

// What an #include line names, and whether in quotes; false for any other line.
bool Included(const std::string& line, std::string* name, bool* quoted)
{
	size_t at = line.find_first_not_of(" \t");
	if (at == std::string::npos || line[at] != '#')
		return false;
	at = line.find_first_not_of(" \t", at + 1);
	if (at == std::string::npos || line.compare(at, 7, "include") != 0)
		return false;
	at = line.find_first_not_of(" \t", at + 7);
	if (at == std::string::npos || (line[at] != '<' && line[at] != '"'))
		return false;
	*quoted = line[at] == '"';
	size_t end = line.find(*quoted ? '"' : '>', at + 1);
	if (end == std::string::npos)
		return false;
	*name = line.substr(at + 1, end - at - 1);
	return true;
}

// The section's two tables: "| group | folders |" and "| layer | ... | may include |", told
// apart by their headings.
std::optional<Table> ReadTable(const fs::path& file, std::string* why)
{
	std::ifstream in(file);
	if (!in) {
		*why = "cannot be read";
		return std::nullopt;
	}
	Table table;
	std::string line;
	bool inSection = false;
	enum { NONE, GROUPS, LAYERS } kind = NONE;
	bool heading = false;
	while (std::getline(in, line)) {
		if (line.rfind("## ", 0) == 0) {
			inSection = line == kSection;
			continue;
		}
		if (!inSection)
			continue;
		if (line.rfind("|", 0) != 0) {
			kind = NONE;
			continue;
		}
		std::vector<std::string> cells = Cells(line);
		if (kind == NONE) {
			bool groups = cells.size() == 2 && cells[0].find("group") != std::string::npos;
			bool layers = cells.size() >= 2
				&& cells.back().find("may include") != std::string::npos;
			kind = groups ? GROUPS : layers ? LAYERS : NONE;
			heading = true;
			continue;
		}
		if (heading) {  // the |---| line under the heading
			heading = false;
			continue;
		}
		std::vector<std::string> names = Quoted(cells.front());
		if (names.empty()) {
			*why = "a row names no group: " + line;
			return std::nullopt;
		}
		// A layer's group is the last name of its first cell: "`Tintmark` (`tintmark`)".
		if (kind == GROUPS) {
			table.folders[names.back()] = Quoted(cells.back());
			continue;
		}
		std::map<std::string, Allowed>& allowed = table.layers[names.back()];
		std::string entries = cells.back();
		size_t start = 0;
		while (start <= entries.size()) {
			size_t end = std::min(entries.find(';', start), entries.size());
			std::vector<std::string> words = Quoted(entries.substr(start, end - start));
			if (!words.empty()) {
				Allowed& group = allowed[words.front()];
				group.everything = words.size() == 1;
				group.headers.insert(words.begin() + 1, words.end());
			}
			start = end + 1;
		}
	}
	if (table.folders.empty() || table.layers.empty()) {
		*why = "has no group table and layer table under \"" + std::string(kSection) + "\"";
		return std::nullopt;
	}
	for (const auto& [layer, allowed] : table.layers) {
		for (const auto& [group, what] : allowed) {
			if (table.folders.count(group) == 0) {
				*why = "layer " + layer + " names an unknown group " + group;
				return std::nullopt;
			}
		}
		if (table.folders.count(layer) == 0) {
			*why = "layer " + layer + " has no folders in the group table";
			return std::nullopt;
		}
	}
	return table;
}

// Every folder of every group, deepest first, so that a file belongs to the innermost.
struct Owner {
	std::string folder;
	std::string group;
};

std::vector<Owner> Owners(const Table& table)
{
	std::vector<Owner> owners;
	for (const auto& [group, folders] : table.folders) {
		for (const std::string& folder : folders)
			owners.push_back({folder, group});
	}
	std::sort(owners.begin(), owners.end(),
		[](const Owner& a, const Owner& b) { return a.folder.size() > b.folder.size(); });
	return owners;
}

const Owner* OwnerOf(const std::vector<Owner>& owners, const std::string& relative)
{
	for (const Owner& owner : owners) {
		if (relative.rfind(owner.folder + "/", 0) == 0)
			return &owner;
	}
	return nullptr;
}

bool IsSource(const fs::path& path)
{
	std::string extension = path.extension().string();
	return extension == ".h" || extension == ".cpp";
}

}  // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: includecheck SOURCE_DIR\n");
		return 2;
	}
	const fs::path root = argv[1];
	std::string why;
	std::optional<Table> table = ReadTable(root / kTablePath, &why);
	if (!table) {
		fprintf(stderr, "includecheck: %s: %s\n", (root / kTablePath).c_str(), why.c_str());
		return 2;
	}
	const std::vector<Owner> owners = Owners(*table);

	// Each header of a group by every tail of its path ("Host.h", "hosting/Host.h"), which is
	// how an #include names it.
	std::vector<std::string> files;
	std::map<std::string, std::set<std::string>> headersByName;
	for (const Owner& owner : owners) {
		std::error_code error;
		for (fs::recursive_directory_iterator it(root / owner.folder, error), end;
			 !error && it != end; it.increment(error)) {
			if (!it->is_regular_file() || !IsSource(it->path()))
				continue;
			std::string relative = fs::relative(it->path(), root).string();
			if (OwnerOf(owners, relative) != &owner)
				continue;
			files.push_back(relative);
			if (it->path().extension() != ".h")
				continue;
			for (size_t slash = 0; slash != std::string::npos;
				 slash = relative.find('/', slash + 1)) {
				headersByName[relative.substr(slash == 0 ? 0 : slash + 1)].insert(relative);
			}
		}
	}

	int edges = 0, faults = 0;
	for (const std::string& file : files) {
		const std::string& layer = OwnerOf(owners, file)->group;
		auto row = table->layers.find(layer);
		std::ifstream in(root / file);
		std::string line;
		for (int number = 1; std::getline(in, line); number++) {
			std::string name;
			bool quoted;
			if (!Included(line, &name, &quoted))
				continue;
			std::string header;
			fs::path beside = fs::path(file).parent_path() / name;
			if (quoted && fs::is_regular_file(root / beside))
				header = beside.lexically_normal().string();
			else if (auto found = headersByName.find(name); found != headersByName.end()) {
				if (found->second.size() > 1) {
					printf("%s:%d: %s names more than one header of the layers\n", file.c_str(),
						number, name.c_str());
					faults++;
					continue;
				}
				header = *found->second.begin();
			}
			const Owner* owner = header.empty() ? nullptr : OwnerOf(owners, header);
			if (owner == nullptr)
				continue;
			edges++;
			if (owner->group == layer)
				continue;
			const Allowed* allowed = nullptr;
			if (row != table->layers.end()) {
				auto group = row->second.find(owner->group);
				if (group != row->second.end())
					allowed = &group->second;
			}
			std::string leaf = fs::path(header).filename().string();
			if (allowed != nullptr && (allowed->everything || allowed->headers.count(leaf) > 0))
				continue;
			printf("%s:%d: %s includes %s of %s, which the table in %s does not list\n",
				file.c_str(), number, layer.c_str(), header.c_str(), owner->group.c_str(),
				kTablePath);
			faults++;
		}
	}
	if (faults > 0)
		return 1;
	printf("includecheck: %d includes between the layers' %zu files, each listed in %s\n", edges,
		files.size(), kTablePath);
	return 0;
}
