/*
 * Draws a single string on its parent's colour, placing it from the current font and bounds at
 * each Draw, so changes of text or alignment need only a repaint.
 */
#include <StringView.h>

#include <cmath>

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
	uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  fText(text != NULL ? text : "")
{}

BStringView::~BStringView() {}

void BStringView::AttachedToWindow()
{
	rgb_color color = Parent() != NULL ? Parent()->ViewColor() : ui_color(B_PANEL_BACKGROUND_COLOR);
	SetViewColor(color);
	SetLowColor(color);
}

void BStringView::Draw(BRect)
{
	BRect bounds = Bounds();
	font_height fh;
	GetFontHeight(&fh);
	float width = StringWidth(fText.c_str());
	float x = bounds.left;
	if (fAlign == B_ALIGN_RIGHT)
		x = bounds.right - width;
	else if (fAlign == B_ALIGN_CENTER)
		x = bounds.left + (bounds.Width() + 1 - width) / 2;
	// The 1 turns last minus first coordinate into a pixel count. With bounds 0 to 19, ascent 11
	// and descent 3, the baseline is (20 - 14) / 2 + 11 = 14.
	float y = bounds.top + (bounds.Height() + 1 - (fh.ascent + fh.descent)) / 2 + fh.ascent;
	DrawString(fText.c_str(), BPoint(std::floor(x), std::floor(y)));
}

void BStringView::SetText(const char* text)
{
	// Copied before fText changes, so text may point into the string already held.
	std::string newText = text != NULL ? text : "";
	if (newText == fText)
		return;
	fText = std::move(newText);
	Invalidate();
}

const char* BStringView::Text() const
{
	return fText.c_str();
}

void BStringView::SetAlignment(alignment flag)
{
	if (flag == fAlign)
		return;
	fAlign = flag;
	Invalidate();
}

alignment BStringView::Alignment() const
{
	return fAlign;
}

void BStringView::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	if (width != NULL)
		*width = std::ceil(StringWidth(fText.c_str()));
	if (height != NULL)
		*height = std::ceil(fh.ascent + fh.descent + fh.leading);
}
