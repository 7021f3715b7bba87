#pragma once
// A test's own surroundings, put back when it ends: an environment variable set while an
// object lives, and a temporary folder removed with everything in it.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tmtest {

class ScopedVariable {
public:
	ScopedVariable(const char* name, const std::string& value)
		: fName(name)
	{
		const char* old = getenv(name);
		fHadValue = old != nullptr;
		if (fHadValue)
			fOldValue = old;
		setenv(name, value.c_str(), 1);
	}

	~ScopedVariable()
	{
		if (fHadValue)
			setenv(fName.c_str(), fOldValue.c_str(), 1);
		else
			unsetenv(fName.c_str());
	}

	ScopedVariable(const ScopedVariable&) = delete;
	ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
	std::string fName;
	std::string fOldValue;
	bool fHadValue = false;
};

// A new folder PREFIX-XXXXXX in the temporary folder (TMPDIR, else /tmp) or in base.
class TempFolder {
public:
	explicit TempFolder(const std::string& prefix,
		const std::filesystem::path& base = std::filesystem::temp_directory_path())
	{
		std::string pattern = (base / (prefix + "-XXXXXX")).string();
		if (mkdtemp(pattern.data()) == nullptr)
			throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
		fPath = pattern;
	}

	~TempFolder()
	{
		// A test that made a folder read-only must not keep it from going.
		std::error_code ignored;
		for (const auto& entry : std::filesystem::recursive_directory_iterator(fPath, ignored)) {
			if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
				std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
					std::filesystem::perm_options::add, ignored);
		}
		std::filesystem::remove_all(fPath, ignored);
	}

	TempFolder(const TempFolder&) = delete;
	TempFolder& operator=(const TempFolder&) = delete;

	const std::string& Path() const { return fPath; }

private:
	std::string fPath;
};

}  // namespace tmtest
