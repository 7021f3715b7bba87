#pragma once
#include <View.h>

#include <string>

// One line of static text, aligned left, right or centred in the view and centred vertically.
class B_EXPORT BStringView : public BView {
public:
	BStringView(BRect frame, const char* name, const char* text,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
	virtual ~BStringView();

	// Takes the parent's view colour (a top view the panel's), so the text sits on its panel.
	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);

	void SetText(const char* text);  // copied; null is the empty text
	const char* Text() const;
	void SetAlignment(alignment flag);
	alignment Alignment() const;

	// The text's width and the font's line height (ascent, descent, leading), rounded up.
	virtual void GetPreferredSize(float* width, float* height);

private:
	std::string fText;
	alignment fAlign = B_ALIGN_LEFT;
};
