#pragma once
#include <GraphicsDefs.h>
#include <Rect.h>

// An image in memory in one of B_RGB32, B_RGBA32, B_CMAP8 or B_GRAY8. Rows are padded to a
// multiple of four bytes, as on BeOS. Views do not draw into bitmaps here: acceptsViews and
// needsContiguous are accepted for source compatibility and change nothing.
class B_EXPORT BBitmap {
public:
	BBitmap(BRect bounds, color_space space, bool acceptsViews = false,
		bool needsContiguous = false);
	virtual ~BBitmap();

	BBitmap(const BBitmap&) = delete;
	BBitmap& operator=(const BBitmap&) = delete;

	status_t InitCheck() const { return fInitStatus; }
	bool IsValid() const { return fInitStatus == B_OK; }

	// Always starts at (0, 0); the size is that of the rect given, rounded up to whole pixels.
	BRect Bounds() const { return fBounds; }
	void* Bits() const { return fBits; }
	int32 BitsLength() const { return fBitsLength; }
	int32 BytesPerRow() const { return fBytesPerRow; }
	color_space ColorSpace() const { return fSpace; }

	// Writes length bytes of data, laid out in the given colour space with rows as this bitmap's
	// width needs them in that space (padded to four bytes), starting at byte offset of the
	// bitmap's own data, converting each pixel. Also reads B_RGB24 (bytes B, G, R). Data that
	// would run past the end of the bitmap is dropped.
	void SetBits(const void* data, int32 length, int32 offset, color_space space);

	// Bytes per row that a row of width pixels takes in a space; 0 for spaces not handled here.
	static int32 BytesPerRowFor(color_space space, int32 width);

private:
	uint8* fBits = nullptr;
	BRect fBounds;
	color_space fSpace;
	int32 fBytesPerRow = 0;
	int32 fBitsLength = 0;
	status_t fInitStatus = B_NO_INIT;
};
