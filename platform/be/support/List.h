#pragma once
#include <SupportDefs.h>

#include <vector>

// An ordered list of untyped pointers; it owns none of them.
class B_EXPORT BList {
public:
	explicit BList(int32 count = 20);

	bool AddItem(void* item);
	bool AddItem(void* item, int32 index);
	void* ItemAt(int32 index) const;
	int32 CountItems() const;

private:
	std::vector<void*> fItems;
};
