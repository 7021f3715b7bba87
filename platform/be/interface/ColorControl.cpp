#include <ColorControl.h>

#include "Bevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kFrame = 2;
constexpr float kGap = 8;
constexpr float kNumberGap = 4;
const char* const kLabels[3] = {"Red", "Green", "Blue"};

int32 shift_of(int32 ramp)
{
	return 24 - 8 * ramp;
}

rgb_color ramp_color(int32 ramp, uint8 level)
{
	return make_color(ramp == 0 ? level : 0, ramp == 1 ? level : 0, ramp == 2 ? level : 0);
}

}  // namespace

BColorControl::BColorControl(BPoint leftTop, color_control_layout layout, float cellSize,
	const char* name, BMessage* message, bool)
	:
	BControl(BRect(leftTop, leftTop), name, NULL, message, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW),
	fLayout(layout),
	fCellSize(std::max(cellSize, 1.0f))
{
	ResizeToPreferred();
}

BColorControl::~BColorControl()
{
}

int32 BColorControl::Columns() const
{
	return (int32)fLayout;
}

int32 BColorControl::Rows() const
{
	return 256 / (int32)fLayout;
}

BRect BColorControl::RampArea() const
{
	return BRect(kFrame, kFrame, kFrame + Columns() * fCellSize - 1,
		kFrame + Rows() * fCellSize - 1);
}

BRect BColorControl::RampRect(int32 ramp) const
{
	BRect area = RampArea();
	float height = area.Height() + 1;
	return BRect(area.left, area.top + std::floor(ramp * height / 3), area.right,
		area.top + std::floor((ramp + 1) * height / 3) - 1);
}

float BColorControl::LineHeight() const
{
	font_height fh;
	GetFontHeight(&fh);
	return std::ceil(fh.ascent + fh.descent + fh.leading);
}

float BColorControl::LabelWidth() const
{
	float width = 0;
	for (const char* label : kLabels)
		width = std::max(width, StringWidth(label));
	return std::ceil(width);
}

void BColorControl::Draw(BRect)
{
	BRect area = RampArea();
	BPrivate::draw_sunken_frame(this, area.InsetByCopy(-kFrame, -kFrame));
	int32 columns = Columns();
	uint32 value = (uint32)Value();
	for (int32 ramp = 0; ramp < 3; ramp++) {
		BRect band = RampRect(ramp);
		for (int32 c = 0; c < columns; c++) {
			SetHighColor(ramp_color(ramp, (uint8)(c * 255 / (columns - 1))));
			FillRect(BRect(area.left + c * fCellSize, band.top,
				area.left + (c + 1) * fCellSize - 1, band.bottom));
		}
		// The mark: a white line between two black ones, visible on any part of the ramp.
		uint8 level = (uint8)(value >> shift_of(ramp));
		float x = area.left + std::round(level * area.Width() / 255);
		SetHighColor(0, 0, 0);
		if (x > area.left)
			StrokeLine(BPoint(x - 1, band.top), BPoint(x - 1, band.bottom));
		if (x < area.right)
			StrokeLine(BPoint(x + 1, band.top), BPoint(x + 1, band.bottom));
		SetHighColor(255, 255, 255);
		StrokeLine(BPoint(x, band.top), BPoint(x, band.bottom));
	}

	font_height fh;
	GetFontHeight(&fh);
	float left = area.right + kFrame + kGap;
	float right = Bounds().right;
	SetHighColor(BPrivate::label_color(IsEnabled()));
	for (int32 ramp = 0; ramp < 3; ramp++) {
		float baseline = std::floor(ramp * LineHeight() + fh.ascent);
		DrawString(kLabels[ramp], BPoint(left, baseline));
		char number[4];
		snprintf(number, sizeof(number), "%u", (unsigned)((value >> shift_of(ramp)) & 0xff));
		DrawString(number, BPoint(std::floor(right + 1 - StringWidth(number)), baseline));
	}
}

void BColorControl::MouseDown(BPoint where)
{
	BRect area = RampArea();
	if (!IsEnabled() || where.x > area.right + kFrame)
		return;
	float height = area.Height() + 1;
	int32 ramp = std::clamp((int32)std::floor((where.y - area.top) * 3 / height), (int32)0,
		(int32)2);
	fTracking = ramp;
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	SetComponentAt(ramp, where.x);
}

void BColorControl::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (fTracking >= 0)
		SetComponentAt(fTracking, where.x);
}

void BColorControl::MouseUp(BPoint)
{
	fTracking = -1;
}

void BColorControl::KeyDown(const char* bytes, int32 numBytes)
{
	// Enter and Space do not toggle a colour.
	BView::KeyDown(bytes, numBytes);
}

void BColorControl::SetComponentAt(int32 ramp, float x)
{
	BRect area = RampArea();
	int32 level = std::clamp((int32)std::lround((x - area.left) * 255 / area.Width()), (int32)0,
		(int32)255);
	int32 shift = shift_of(ramp);
	uint32 value = ((uint32)Value() & ~(0xffu << shift)) | ((uint32)level << shift);
	if ((int32)value == Value())
		return;
	SetValue((int32)value);
	Invoke();
}

void BColorControl::SetValue(rgb_color color)
{
	SetValue((int32)(((uint32)color.red << 24) | ((uint32)color.green << 16)
		| ((uint32)color.blue << 8) | color.alpha));
}

rgb_color BColorControl::ValueAsColor()
{
	uint32 value = (uint32)Value();
	return make_color((uint8)(value >> 24), (uint8)(value >> 16), (uint8)(value >> 8), 255);
}

void BColorControl::SetCellSize(float size)
{
	fCellSize = std::max(size, 1.0f);
	ResizeToPreferred();
	Invalidate();
}

float BColorControl::CellSize() const
{
	return fCellSize;
}

void BColorControl::SetLayout(color_control_layout layout)
{
	fLayout = layout;
	ResizeToPreferred();
	Invalidate();
}

color_control_layout BColorControl::Layout() const
{
	return fLayout;
}

void BColorControl::GetPreferredSize(float* width, float* height)
{
	float numbers = LabelWidth() + kNumberGap + std::ceil(StringWidth("888"));
	if (width != NULL)
		*width = std::ceil(Columns() * fCellSize) + 2 * kFrame + kGap + numbers - 1;
	if (height != NULL)
		*height = std::max(std::ceil(Rows() * fCellSize) + 2 * kFrame, 3 * LineHeight()) - 1;
}
