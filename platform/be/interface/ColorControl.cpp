/*
 * Edits a colour through three ramps and three number fields, all showing one value that packs
 * red, green and blue from the top byte down, with alpha lowest. Mouse input on a ramp and numbers
 * committed in a field both end in SetComponent(), which changes one byte, sets the value and
 * invokes. SetValue() in turn refreshes the fields whose component changed. The geometry of
 * drawing, hit testing and field placement is derived from RampArea(), so a new cell size or
 * layout has to place the fields again.
 */
#include <ColorControl.h>

#include <TextControl.h>

#include "Bevel.h"
#include "ControlSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr float kFrame = 2;
constexpr float kGap = 8;
constexpr float kFieldSpacing = 2;
constexpr int32 kMaxDigits = 3;
const char* const kLabels[3] = {"Red", "Green", "Blue"};

// One component's number: digits only, at most three; Enter and the loss of the focus hand
// what it holds to the control.
class ComponentField : public BTextControl {
public:
	ComponentField(const char* label, std::function<void()> commit)
		:  // "0", as the control's value starts.
		  BTextControl(BRect(0, 0, 0, 0), label, label, "0", NULL),
		  fCommit(std::move(commit))
	{}

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		// Enter is used up here and does not reach the base class; with Command held it is passed
		// on.
		if (IsEnabled() && numBytes > 0 && bytes[0] == B_ENTER
			&& (BPrivate::current_modifiers(this) & B_COMMAND_KEY) == 0) {
			fCommit();
			return;
		}
		BTextControl::KeyDown(bytes, numBytes);
	}

	void MakeFocus(bool focus) override
	{
		// Asked before the base class changes the focus, as afterwards the field could not tell
		// that it had it.
		bool losing = !focus && IsFocus();
		BTextControl::MakeFocus(focus);
		if (losing)
			fCommit();
	}

protected:
	// Typed or pasted: digits that still leave a number of three digits at most, the
	// selection replaced.
	bool AcceptsText(const char* bytes, int32 numBytes) const override
	{
		for (int32 i = 0; i < numBytes; i++) {
			if (bytes[i] < '0' || bytes[i] > '9')
				return false;
		}
		int32 start, end;
		GetSelection(&start, &end);
		// Counts the length after the edit: with "255" and two digits selected, one typed digit
		// gives 3 - 2 + 1 = 2 and is accepted. A paste that is too long is refused whole.
		return TextLength() - (end - start) + numBytes <= kMaxDigits;
	}

private:
	std::function<void()> fCommit;
};

// Red, green and blue sit at shifts 24, 16 and 8; the lowest byte is alpha.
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
	: BControl(BRect(leftTop, leftTop), name, NULL, message, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW),
	  fLayout(layout),
	  fCellSize(std::max(cellSize, 1.0f))
{
	float divider = 0;
	for (int32 ramp = 0; ramp < 3; ramp++) {
		fFields[ramp] = new ComponentField(kLabels[ramp], [this, ramp] { CommitField(ramp); });
		divider = std::max(divider, fFields[ramp]->Divider());
		AddChild(fFields[ramp]);
	}
	// One column for the three labels, and each field the size it asks for.
	for (BTextControl* field : fFields) {
		field->SetDivider(divider);
		field->ResizeToPreferred();
	}
	LayOutFields();
	ResizeToPreferred();
}

BColorControl::~BColorControl() {}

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
	// Each band ends one pixel before the next one's rounded start, so there are no gaps or
	// overlaps. A ramp area 32 pixels high is split into 10, 11 and 11.
	BRect area = RampArea();
	float height = area.Height() + 1;
	return BRect(area.left, area.top + std::floor(ramp * height / 3), area.right,
		area.top + std::floor((ramp + 1) * height / 3) - 1);
}

void BColorControl::LayOutFields()
{
	float left = RampArea().right + kFrame + kGap + 1;
	float top = 0;
	for (BTextControl* field : fFields) {
		field->MoveTo(left, top);
		top += field->Bounds().Height() + 1 + kFieldSpacing;
	}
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
			// Dividing by one less than the number of columns makes the first cell exactly 0 and
			// the last exactly 255.
			SetHighColor(ramp_color(ramp, (uint8)(c * 255 / (columns - 1))));
			FillRect(BRect(area.left + c * fCellSize, band.top, area.left + (c + 1) * fCellSize - 1,
				band.bottom));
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
}

void BColorControl::MouseDown(BPoint where)
{
	BRect area = RampArea();
	if (!IsEnabled() || where.x > area.right + kFrame)
		return;
	float height = area.Height() + 1;
	// The clamp gives a press on the frame above or below to the nearest ramp.
	int32 ramp = std::clamp((int32)std::floor((where.y - area.top) * 3 / height), (int32)0,
		(int32)2);
	// Holds the ramp's index during a drag, -1 otherwise. The drag stays with this ramp even when
	// the pointer crosses another.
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

void BColorControl::SetEnabled(bool enabled)
{
	for (BTextControl* field : fFields)
		field->SetEnabled(enabled);
	BControl::SetEnabled(enabled);
}

void BColorControl::SetComponentAt(int32 ramp, float x)
{
	BRect area = RampArea();
	// The inverse of the mark's position in Draw(). A pointer beyond either end gives a level
	// outside 0 to 255, which SetComponent() clamps.
	SetComponent(ramp, (int32)std::lround((x - area.left) * 255 / area.Width()));
}

void BColorControl::SetComponent(int32 ramp, int32 level)
{
	level = std::clamp(level, (int32)0, (int32)255);
	int32 shift = shift_of(ramp);
	// Clears the component's byte and puts the new level in: 0x10203000 with green set to 0x40
	// becomes 0x10403000.
	uint32 value = ((uint32)Value() & ~(0xffu << shift)) | ((uint32)level << shift);
	// A field that loses the focus unedited therefore sends no message.
	if ((int32)value == Value())
		return;
	SetValue((int32)value);
	Invoke();
}

void BColorControl::ShowComponent(int32 ramp)
{
	// Room for three digits and the terminator; the mask keeps the number at 255 or less.
	char number[4];
	snprintf(number, sizeof(number), "%u", (unsigned)(((uint32)Value() >> shift_of(ramp)) & 0xff));
	fFields[ramp]->SetText(number);
}

void BColorControl::CommitField(int32 ramp)
{
	const char* text = fFields[ramp]->Text();
	// An empty field leaves the component alone and gets its number back below.
	if (text[0] != '\0')
		SetComponent(ramp, atoi(text));
	// Also what was refused, or written otherwise ("064", "300"), shows the component.
	ShowComponent(ramp);
}

void BColorControl::SetValue(int32 value)
{
	// Taken before the base class overwrites the old value. From 0x10203000 to 0x10403000 the
	// difference is 0x00600000, so only the green field is rewritten.
	uint32 changed = (uint32)Value() ^ (uint32)value;
	BControl::SetValue(value);
	// Only the fields whose component changed, so that typing in another is kept.
	for (int32 ramp = 0; ramp < 3; ramp++) {
		if ((changed >> shift_of(ramp)) & 0xff)
			ShowComponent(ramp);
	}
}

void BColorControl::SetValue(rgb_color color)
{
	SetValue((int32)(((uint32)color.red << 24) | ((uint32)color.green << 16)
		| ((uint32)color.blue << 8) | color.alpha));
}

rgb_color BColorControl::ValueAsColor()
{
	uint32 value = (uint32)Value();
	// Alpha is reported as 255, whatever the value's lowest byte holds.
	return make_color((uint8)(value >> 24), (uint8)(value >> 16), (uint8)(value >> 8), 255);
}

void BColorControl::SetCellSize(float size)
{
	fCellSize = std::max(size, 1.0f);
	LayOutFields();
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
	LayOutFields();
	ResizeToPreferred();
	Invalidate();
}

color_control_layout BColorControl::Layout() const
{
	return fLayout;
}

void BColorControl::GetPreferredSize(float* width, float* height)
{
	// The fields are whole pixels already: they are sized by their own preferences.
	float fieldWidth = fFields[0]->Bounds().Width() + 1;
	// Starts one spacing below zero because three fields have only two gaps between them.
	float fields = -kFieldSpacing;
	for (BTextControl* field : fFields)
		fields += field->Bounds().Height() + 1 + kFieldSpacing;
	// Adds up to the same left edge that LayOutFields() gives the fields: 32 columns of 8 pixels
	// put them at 256 + 4 + 8 = 268. The final 1 is taken off because a view's width is one less
	// than the pixels it covers.
	if (width != NULL)
		*width = std::ceil(Columns() * fCellSize) + 2 * kFrame + kGap + fieldWidth - 1;
	if (height != NULL)
		*height = std::max(std::ceil(Rows() * fCellSize) + 2 * kFrame, fields) - 1;
}
