#pragma once
// Whether a folder read once may list differently now, so that a panel shown again reads
// a large folder again only when something in it has changed.
#include <string>
#include <sys/types.h>

namespace BPrivate {

class FolderWatch {
public:
	FolderWatch() = default;
	~FolderWatch();
	FolderWatch(const FolderWatch&) = delete;
	FolderWatch& operator=(const FolderWatch&) = delete;

	// Watches the folder open as descriptor, before its entries are read; forgets the one
	// watched before. Folders on file systems that may change unseen are not watched.
	void Watch(int descriptor);
	void Forget();
	// True only if path still names the folder watched and nothing in it has changed since.
	bool Unchanged(const std::string& path);

private:
	int fWatch = -1;  // the kernel's watch descriptor
	unsigned long long fSeen = 0;  // the changes counted for it when watching began
	dev_t fDevice = 0;
	ino_t fInode = 0;
};

}  // namespace BPrivate
