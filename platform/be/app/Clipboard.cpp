#include <Clipboard.h>

#include <Message.h>

#include "ClipboardLink.h"

using BPrivate::ClipboardLink;

namespace {

BClipboard sSystemClipboard(ClipboardLink::kSystemName);

}  // namespace

BClipboard* be_clipboard = &sSystemClipboard;

BClipboard::BClipboard(const char* name, bool)
	: fName(name != NULL ? name : ""),
	  fLock("clipboard"),
	  fData(std::make_unique<BMessage>())
{}

BClipboard::~BClipboard() {}

const char* BClipboard::Name() const
{
	return fName.c_str();
}

uint32 BClipboard::LocalCount() const
{
	return fLocalCount;
}

uint32 BClipboard::SystemCount() const
{
	return ClipboardLink::Named(fName.c_str())->Count();
}

status_t BClipboard::StartWatching(BMessenger target)
{
	return ClipboardLink::Named(fName.c_str())->StartWatching(target);
}

status_t BClipboard::StopWatching(BMessenger target)
{
	return ClipboardLink::Named(fName.c_str())->StopWatching(target);
}

bool BClipboard::Lock()
{
	if (!fLock.Lock())
		return false;
	// The outermost lock takes a newer clip, and only a newer one, so that what the holder
	// changed in its copy stays while it locks again.
	if (fLock.CountLocks() == 1 && (!fDownloaded || SystemCount() != fLocalCount))
		Download();
	return true;
}

void BClipboard::Unlock()
{
	fLock.Unlock();
}

bool BClipboard::IsLocked() const
{
	return fLock.IsLocked();
}

status_t BClipboard::Clear()
{
	if (!IsLocked())
		return B_NOT_ALLOWED;
	return fData->MakeEmpty();
}

status_t BClipboard::Commit()
{
	if (!IsLocked())
		return B_NOT_ALLOWED;
	uint32 count;
	status_t status = ClipboardLink::Named(fName.c_str())->Write(*fData, &count);
	if (status == B_OK) {
		fLocalCount = count;
		fDownloaded = true;
	}
	return status;
}

status_t BClipboard::Revert()
{
	if (!IsLocked())
		return B_NOT_ALLOWED;
	return Download();
}

BMessage* BClipboard::Data() const
{
	return IsLocked() ? fData.get() : NULL;
}

status_t BClipboard::Download()
{
	BMessage clip;
	uint32 count;
	status_t status = ClipboardLink::Named(fName.c_str())->Read(&clip, &count);
	if (status != B_OK) {
		// Not a clip older than the one that could not be read; the next Lock tries again.
		fData->MakeEmpty();
		fDownloaded = false;
		return status;
	}
	*fData = clip;
	fLocalCount = count;
	fDownloaded = true;
	return B_OK;
}
