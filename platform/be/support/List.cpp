/*
 * Keeps untyped pointers in order in a vector, answering a bad index with false or NULL.
 */
#include <List.h>

BList::BList(int32 count)
{
	fItems.reserve(count > 0 ? (size_t)count : 0);
}

bool BList::AddItem(void* item)
{
	fItems.push_back(item);
	return true;
}

bool BList::AddItem(void* item, int32 index)
{
	// An index equal to the count is allowed and appends.
	if (index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	return true;
}

void* BList::ItemAt(int32 index) const
{
	return index >= 0 && index < CountItems() ? fItems[index] : NULL;
}

int32 BList::CountItems() const
{
	return (int32)fItems.size();
}
