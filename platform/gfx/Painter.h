#pragma once
// Software drawing into a PixelBuffer. Coordinates given to the drawing calls are moved by the
// origin into buffer pixels; every pixel written lies in the clip region (also in buffer pixels)
// and in the buffer. Integer coordinates name pixel centres, so StrokeLine((0, 5), (9, 5)) sets
// pixels 0..9 of row 5 and FillRect(BRect(0, 0, 9, 9)) fills 100 pixels; fractional coordinates
// go to the nearest pixel. No shape sets a pixel twice, which keeps B_OP_INVERT and B_OP_ALPHA
// exact.
//
// Drawing modes: B_OP_COPY writes the pattern's high and low pixels; B_OP_OVER writes only the
// high ones; B_OP_ERASE writes the low colour where the pattern is high; B_OP_INVERT inverts
// where it is high; B_OP_SELECT swaps high and low colour pixels where it is high; B_OP_ALPHA
// blends the pattern's colour by that colour's alpha; B_OP_ADD, B_OP_SUBTRACT, B_OP_BLEND,
// B_OP_MIN and B_OP_MAX work per channel on the pattern's colour. Patterns are aligned to buffer
// pixels.
#include <Font.h>
#include <GraphicsDefs.h>
#include <Rect.h>
#include <Region.h>

#include "PixelBuffer.h"
#include "Typeface.h"

#include <vector>

class BBitmap;

namespace BPrivate {

class Painter {
public:
	explicit Painter(PixelBuffer* buffer);

	// Also resets the clip to the whole of the new buffer. Without a buffer nothing is drawn.
	void SetBuffer(PixelBuffer* buffer);
	PixelBuffer* Buffer() const;

	// Drawing coordinate (0, 0) lands on buffer pixel origin.
	void SetOrigin(BPoint origin) { fOrigin = origin; }
	BPoint Origin() const { return fOrigin; }
	// Buffer pixels; always further limited to the buffer.
	void SetClipping(const BRegion& clip);
	void ClearClipping();
	const BRegion& Clipping() const { return fClip; }

	void SetHighColor(rgb_color color) { fHigh = color; }
	void SetLowColor(rgb_color color) { fLow = color; }
	rgb_color HighColor() const { return fHigh; }
	rgb_color LowColor() const { return fLow; }
	void SetDrawingMode(drawing_mode mode) { fMode = mode; }
	drawing_mode DrawingMode() const { return fMode; }
	// Rounded to whole pixels, at least 1. Wide strokes are centred on the outline: a pen of w
	// covers w / 2 pixels (rounded down) to the left of or above it, the rest to the right or below.
	void SetPenSize(float size) { fPenSize = size; }
	float PenSize() const { return fPenSize; }

	void StrokeLine(BPoint a, BPoint b, const pattern& p = B_SOLID_HIGH);
	void StrokeRect(BRect rect, const pattern& p = B_SOLID_HIGH);
	void FillRect(BRect rect, const pattern& p = B_SOLID_HIGH);
	// In drawing coordinates, like the rects.
	void FillRegion(const BRegion& region, const pattern& p = B_SOLID_HIGH);
	void StrokeRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p = B_SOLID_HIGH);
	void FillRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p = B_SOLID_HIGH);
	// The ellipse that touches all four edges of the rect, inclusive.
	void StrokeEllipse(BRect rect, const pattern& p = B_SOLID_HIGH);
	void FillEllipse(BRect rect, const pattern& p = B_SOLID_HIGH);
	// Angles in degrees, 0 at three o'clock, counter-clockwise as seen on screen.
	void StrokeArc(BRect rect, float startAngle, float arcAngle, const pattern& p = B_SOLID_HIGH);
	void FillArc(BRect rect, float startAngle, float arcAngle, const pattern& p = B_SOLID_HIGH);
	void StrokeTriangle(BPoint a, BPoint b, BPoint c, const pattern& p = B_SOLID_HIGH);
	void FillTriangle(BPoint a, BPoint b, BPoint c, const pattern& p = B_SOLID_HIGH);
	void StrokePolygon(const BPoint* points, int32 count, bool closed = true,
		const pattern& p = B_SOLID_HIGH);
	// Even-odd rule; the outline belongs to the polygon, as the edges belong to a filled rect.
	void FillPolygon(const BPoint* points, int32 count, const pattern& p = B_SOLID_HIGH);

	// UTF-8 text with its baseline starting at the point, each glyph's coverage blended over the
	// destination in the high colour (its alpha too in B_OP_ALPHA; B_OP_INVERT inverts where the
	// coverage is at least half). The glyphs' lowest row of ink (descenders aside) is the baseline's
	// row. Returns the string's advance.
	float DrawString(const char* text, int32 length, BPoint baseline, const Typeface& face);
	float DrawString(const char* text, BPoint baseline, const Typeface& face);
	// The same with a kit font.
	float DrawString(const char* text, int32 length, BPoint baseline, const BFont& font);
	float DrawString(const char* text, BPoint baseline, const BFont& font);

	// Scales the bitmap's source rect (bitmap pixels) onto the destination rect, nearest
	// neighbour. B_OP_OVER skips transparent pixels (B_TRANSPARENT_MAGIC_CMAP8, B_TRANSPARENT_COLOR,
	// alpha 0), B_OP_ALPHA blends by the pixel's alpha, every other mode copies.
	void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);

	// Copies pixels of another buffer (the rect of it given, in its pixels) with the top left
	// at where, unscaled, ignoring mode and pattern: how windows go onto the screen.
	void DrawBuffer(const PixelBuffer& source, BRect sourceRect, BPoint where);

	// Copies a rect of this buffer onto another (scaling when the sizes differ), both in drawing
	// coordinates, overlap allowed. Source pixels outside the buffer leave their target alone.
	void CopyBits(BRect source, BRect destination);

private:
	struct Span {
		int32 y;
		int32 left;
		int32 right;
	};
	// Rows of the clip region that share one set of rects.
	struct Band {
		int32 top;
		int32 bottom;
		int32 first;
		int32 count;
	};
	struct Vertex {
		double x;
		double y;
	};

	void UpdateBands();
	clipping_rect ToPixels(BRect rect) const;
	Vertex ToBuffer(BPoint point) const;
	int32 PenWidth() const;
	// Calls f(y, left, right) for every row piece of rect that lies in the clip and the buffer.
	template <typename F>
	void ForEachClipped(clipping_rect rect, F&& f) const;
	void FillPixelRect(clipping_rect rect, const pattern& p);
	// Sorts and merges the spans, so that overlapping pieces are painted once.
	void PaintSpans(std::vector<Span>& spans, const pattern& p);
	void PaintSpan(int32 y, int32 left, int32 right, const pattern& p);
	void RoundShapeSpans(clipping_rect rect, float xRadius, float yRadius, bool stroke,
		std::vector<Span>& spans) const;
	void ArcSpans(BRect rect, float startAngle, float arcAngle, bool stroke,
		std::vector<Span>& spans) const;
	// width 1 is a Bresenham line with both ends; wider lines are filled quads, their ends
	// extended by half a pixel (butt) or by half the width (square, to close polygon corners).
	void LineSpans(BPoint a, BPoint b, int32 width, bool squareCaps,
		std::vector<Span>& spans) const;
	void ScanPolygon(const std::vector<Vertex>& vertices, bool closedIntervals,
		std::vector<Span>& spans) const;

	PixelBuffer* fBuffer;
	BPoint fOrigin;
	BRegion fClip;
	std::vector<Band> fBands;
	rgb_color fHigh = {0, 0, 0, 255};
	rgb_color fLow = {255, 255, 255, 255};
	drawing_mode fMode = B_OP_COPY;
	float fPenSize = 1;
};

}  // namespace BPrivate
