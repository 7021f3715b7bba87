/*
 * Keeps the state of a list row and draws the text kind of row. Update measures the row from the
 * owner's font and must run before DrawItem, which relies on the baseline offset it stores. The
 * setters change fields alone and redraw nothing, so whoever calls them has to invalidate the row.
 */
#include <ListItem.h>

#include <Font.h>
#include <Rect.h>
#include <View.h>

#include "Bevel.h"

#include <cmath>

namespace {

constexpr float kTextInset = 4;
constexpr float kOutlineIndent = 10;

}  // namespace

BListItem::BListItem(uint32 outlineLevel)
	: fLevel(outlineLevel)
{}

BListItem::~BListItem() {}

float BListItem::Height() const
{
	return fHeight;
}

float BListItem::Width() const
{
	return fWidth;
}

bool BListItem::IsSelected() const
{
	return fSelected;
}

void BListItem::Select()
{
	fSelected = true;
}

void BListItem::Deselect()
{
	fSelected = false;
}

void BListItem::SetEnabled(bool enabled)
{
	fEnabled = enabled;
}

bool BListItem::IsEnabled() const
{
	return fEnabled;
}

void BListItem::SetHeight(float height)
{
	fHeight = height;
}

void BListItem::SetWidth(float width)
{
	fWidth = width;
}

uint32 BListItem::OutlineLevel() const
{
	return fLevel;
}

void BListItem::Update(BView* owner, const BFont* font)
{
	font_height fh;
	font->GetHeight(&fh);
	SetWidth(owner->Bounds().Width());
	// Rounding up keeps rows on whole pixels when the font metrics are fractions.
	SetHeight(std::ceil(fh.ascent + fh.descent + fh.leading));
}

BStringItem::BStringItem(const char* text, uint32 outlineLevel)
	: BListItem(outlineLevel),
	  fText(text != NULL ? text : "")
{}

BStringItem::~BStringItem() {}

void BStringItem::DrawItem(BView* owner, BRect frame, bool complete)
{
	// A selected row is filled even when complete is false, since its background differs from the
	// owner's.
	if (IsSelected() || complete) {
		owner->SetHighColor(IsSelected() ? BPrivate::selection_color() : owner->LowColor());
		owner->FillRect(frame);
	}
	owner->SetHighColor(BPrivate::label_color(IsEnabled()));
	// At level 2 the text starts 4 + 2 * 10 = 24 pixels from the left of the frame.
	float x = frame.left + kTextInset + OutlineLevel() * kOutlineIndent;
	owner->DrawString(fText.c_str(), BPoint(x, frame.top + fBaselineOffset));
}

void BStringItem::Update(BView* owner, const BFont* font)
{
	BListItem::Update(owner, font);
	font_height fh;
	font->GetHeight(&fh);
	// The base class has just set the height afresh, so repeated updates do not pile up the 2
	// pixels.
	SetHeight(Height() + 2);
	// The 1 is the upper of the two extra pixels; an ascent of 11.2 puts the baseline at 12.
	fBaselineOffset = std::floor(1 + fh.ascent);
}

void BStringItem::SetText(const char* text)
{
	fText = text != NULL ? text : "";
}

const char* BStringItem::Text() const
{
	return fText.c_str();
}
