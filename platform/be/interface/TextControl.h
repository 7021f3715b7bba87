#pragma once
#include <Control.h>

class BClipboard;

#include <memory>
#include <string>
#include <vector>

// A labelled one-line text field. The label sits left of the divider, the field fills the
// rest. The field edits UTF-8 text: typing inserts any key that is not a control character,
// Left/Right/Home/End move by whole characters (extending the selection with Shift),
// Backspace and Delete remove a character or the selection, the pointer places the insertion
// point and a drag selects, a double click selects a word (stopping at spaces and slashes),
// Command-A selects all. Enter invokes the control with its model message; every change the
// user makes sends the modification message, when one is set. Taking the focus selects the
// whole text; text longer than the field scrolls to keep the insertion point in view.
// Command-X, Command-C and Command-V cut, copy and paste through be_clipboard.
class B_EXPORT BTextControl : public BControl {
public:
	BTextControl(BRect frame, const char* name, const char* label, const char* text,
		BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BTextControl();

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void MouseUp(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focus = true);
	virtual void WindowActivated(bool active);
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	virtual void SetEnabled(bool enabled);

	// Replaces the text (copied) with the insertion point at its end; sends nothing.
	virtual void SetText(const char* text);
	const char* Text() const;
	int32 TextLength() const;

	// Byte offsets; both ends are moved to character boundaries.
	void Select(int32 start, int32 end);
	void GetSelection(int32* start, int32* end) const;
	void SelectAll();

	// The selection as "text/plain"; cutting and copying nothing leave the clipboard alone.
	virtual void Cut(BClipboard* clipboard);
	virtual void Copy(BClipboard* clipboard);
	// The clipboard's text in place of the selection, on one line (line breaks and tabs as
	// spaces, a final line break dropped), when AcceptsText takes it whole.
	virtual void Paste(BClipboard* clipboard);

	// Sent, as Invoke sends, after each change made by the user. Owned; null for none.
	virtual void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;

	// The x of the field's left edge, in the control's coordinates. Without a label the
	// divider starts at 0; with one, at the label's width plus 6 pixels.
	virtual void SetDivider(float dividingLine);
	float Divider() const;

	// Keeps the width the control has; the height fits one line of the font with the
	// field's frame and padding: ascent, descent and leading rounded up, plus 8.
	virtual void GetPreferredSize(float* width, float* height);

protected:
	// Whether text the user typed or pasted may replace the selection; every printable text
	// by default.
	virtual bool AcceptsText(const char* bytes, int32 length) const;

private:
	BRect FieldFrame() const;
	BRect TextRect() const;
	float Baseline() const;
	const std::vector<float>& Edges();
	float EdgeAt(int32 offset);
	int32 OffsetAt(float x);
	void SetCaret(int32 caret, bool extend);
	void SelectWordAt(int32 offset);
	bool CopySelection(BClipboard* clipboard);
	void ReplaceSelection(const char* bytes, int32 length);
	void EraseSelectionOr(int32 from, int32 to);
	void TextChanged(bool byUser);
	void ScrollToCaret();

	std::string fText;
	int32 fCaret = 0;
	int32 fAnchor = 0;  // the other end of the selection
	float fDivider;
	float fScroll = 0;  // how far the text is scrolled left, in pixels
	bool fTracking = false;
	std::unique_ptr<BMessage> fModificationMessage;
	// Pixel offsets from the text's start of each character boundary, by byte offset;
	// rebuilt after the text or the font changes.
	std::vector<int32> fBoundaries;
	std::vector<float> fEdges;
	bool fEdgesValid = false;
};
