#pragma once
#include <SupportDefs.h>

#include <string>

class BFont;
class BRect;
class BView;

// One row of a BListView: it knows its height and width, whether it is selected and
// enabled, and draws itself in the frame that the list gives it.
class B_EXPORT BListItem {
public:
	explicit BListItem(uint32 outlineLevel = 0);
	virtual ~BListItem();

	float Height() const;
	float Width() const;
	bool IsSelected() const;
	void Select();
	void Deselect();
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;
	void SetHeight(float height);
	void SetWidth(float width);
	uint32 OutlineLevel() const;

	// Draws the item into owner. complete asks for the background too; the list always
	// asks for it, since it does not erase rows itself.
	virtual void DrawItem(BView* owner, BRect frame, bool complete = false) = 0;
	// Called when the item joins a list and when the list's font changes: the width becomes
	// the owner's, the height one line of font.
	virtual void Update(BView* owner, const BFont* font);

private:
	float fWidth = 0;
	float fHeight = 0;
	uint32 fLevel;
	bool fSelected = false;
	bool fEnabled = true;
};

// A list item showing one line of text, indented by its outline level.
class B_EXPORT BStringItem : public BListItem {
public:
	explicit BStringItem(const char* text, uint32 outlineLevel = 0);
	virtual ~BStringItem();

	// The row in the owner's low colour, or in the selection colour when selected, with the
	// text on its baseline; disabled items draw their text pale.
	virtual void DrawItem(BView* owner, BRect frame, bool complete = false);
	// The height is the font's ascent, descent and leading rounded up, plus 2.
	virtual void Update(BView* owner, const BFont* font);
	virtual void SetText(const char* text);  // copied
	const char* Text() const;

private:
	std::string fText;
	float fBaselineOffset = 0;
};
