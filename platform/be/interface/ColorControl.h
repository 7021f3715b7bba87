#pragma once
#include <Control.h>

class BTextControl;

enum color_control_layout {
	B_CELLS_4x64 = 4,
	B_CELLS_8x32 = 8,
	B_CELLS_16x16 = 16,
	B_CELLS_32x8 = 32,
	B_CELLS_64x4 = 64
};

// Picks a colour on three ramps, red, green and blue from top to bottom, each running from
// black at the left to the full component at the right in cells of the cell size. The ramp
// area is the layout's columns by rows of cells (B_CELLS_32x8: 32 columns, 8 rows), shared by
// the three ramps in equal bands, inside a two-pixel sunken frame; the current value is marked
// on each ramp. At the right, the three components are text fields labelled "Red", "Green"
// and "Blue", stacked, that Tab and Shift-Tab move between.
//
// A press or a drag in a ramp sets that component from the pointer's x and invokes the
// control after every change. A field takes digits only, three at most, typed or pasted (any
// other text is refused whole); what it holds takes effect on Enter or when it loses the
// focus, above 255 as 255, and invokes the control as a ramp does. An empty field is refused
// and shows the component again. The value is red << 24 | green << 16 | blue << 8 | a low
// byte that the control keeps as it was set.
class B_EXPORT BColorControl : public BControl {
public:
	// useOffscreen is accepted for compatibility; the control always draws directly.
	BColorControl(BPoint leftTop, color_control_layout layout, float cellSize, const char* name,
		BMessage* message = NULL, bool useOffscreen = false);
	virtual ~BColorControl();

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void MouseUp(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void SetEnabled(bool enabled);

	// Shows the value, in the ramps and the fields, and sends nothing; for a colour, alpha
	// goes into the low byte.
	virtual void SetValue(int32 value);
	void SetValue(rgb_color color);
	// Red, green and blue of the value; alpha is always 255.
	rgb_color ValueAsColor();

	// Both resize the control to its preferred size.
	virtual void SetCellSize(float size);
	float CellSize() const;
	virtual void SetLayout(color_control_layout layout);
	color_control_layout Layout() const;

	// In pixels: across, columns * cellSize + 4 (frame) + 8 (gap) + a field's width; down,
	// the larger of rows * cellSize + 4 and the three fields' heights with 2 pixels between
	// them, each rounded up to whole pixels. As ResizeTo takes them, the values are one less.
	virtual void GetPreferredSize(float* width, float* height);

private:
	int32 Columns() const;
	int32 Rows() const;
	BRect RampArea() const;
	BRect RampRect(int32 ramp) const;
	void LayOutFields();
	void SetComponentAt(int32 ramp, float x);
	void SetComponent(int32 ramp, int32 level);
	void ShowComponent(int32 ramp);
	void CommitField(int32 ramp);

	color_control_layout fLayout;
	float fCellSize;
	int32 fTracking = -1;  // the ramp being dragged in
	BTextControl* fFields[3];
};
