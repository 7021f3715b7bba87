#pragma once

// A layout view with a label column, such as a labelled control, whose column
// can be made as wide as another's so that the fields after the labels line up.
class B_EXPORT MDividable {
public:
	// The width of the label column, in pixels. The first virtual operation.
	virtual float LabelWidth() = 0;

protected:
	~MDividable() = default;
};
