/*
 * Edits one line of UTF-8 text held in fText, with the selection kept as two byte offsets, fCaret
 * and fAnchor, that are equal when nothing is selected. Pointer and arrow keys move them through
 * SetCaret; typing, erasing, cutting and pasting meet in ReplaceSelection, which ends in
 * TextChanged. Drawing and hit testing share a cache of character edges in pixels, which must be
 * marked invalid before anything measures changed text. ScrollToCaret then adjusts fScroll, the
 * shift between text and field coordinates.
 */
#include <TextControl.h>

#include <Clipboard.h>
#include <Message.h>
#include <Window.h>

#include "Bevel.h"
#include "ControlSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr float kLabelGap = 6;  // between the label and the field
constexpr float kTextInset = 4;  // frame and padding between the field's edge and its text
constexpr float kMinFieldWidth = 40;
constexpr const char* kClipboardText = "text/plain";

bool is_word_break(char byte)
{
	return byte == ' ' || byte == '/';
}

// Bytes of 0x80 and above pass, so multibyte UTF-8 characters count as printable. KeyDown relies
// on the control bytes failing here to reach its handling of arrows, Backspace and Delete.
bool is_printable(const char* bytes, int32 length)
{
	if (length <= 0)
		return false;
	for (int32 i = 0; i < length; i++) {
		uint8 byte = (uint8)bytes[i];
		if (byte < 0x20 || byte == 0x7f)
			return false;
	}
	return true;
}

// Pasted text for one line: line breaks and tabs become spaces, other control characters go,
// and the line break that ends most copied lines is dropped.
std::string one_line(const char* bytes, ssize_t length)
{
	while (length > 0 && (bytes[length - 1] == '\n' || bytes[length - 1] == '\r'))
		length--;
	std::string line;
	for (ssize_t i = 0; i < length; i++) {
		uint8 byte = (uint8)bytes[i];
		// Skipping the first half of a CR LF pair makes the pair one space: "a\r\nb\n" becomes "a
		// b".
		if (byte == '\r' && i + 1 < length && bytes[i + 1] == '\n')
			continue;
		if (byte == '\n' || byte == '\r' || byte == '\t')
			line.push_back(' ');
		else if (byte >= 0x20 && byte != 0x7f)
			line.push_back((char)byte);
	}
	return line;
}

}  // namespace

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
	BMessage* message, uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags),
	  fText(text != NULL ? text : "")
{
	fCaret = fAnchor = (int32)fText.size();
	fDivider = label != NULL && label[0] != '\0' ? std::ceil(StringWidth(label)) + kLabelGap : 0;
}

BTextControl::~BTextControl() {}

BRect BTextControl::FieldFrame() const
{
	BRect bounds = Bounds();
	return BRect(bounds.left + fDivider, bounds.top, bounds.right, bounds.bottom);
}

BRect BTextControl::TextRect() const
{
	return FieldFrame().InsetByCopy(kTextInset, 2);
}

float BTextControl::Baseline() const
{
	BRect bounds = Bounds();
	font_height fh;
	GetFontHeight(&fh);
	return std::floor(
		bounds.top + (bounds.Height() + 1 - (fh.ascent + fh.descent)) / 2 + fh.ascent);
}

// Fills two parallel arrays, one entry per character boundary: a text of "n" and a two-byte "é"
// has boundaries 0, 1 and 3. Each edge is the width of the whole prefix, not a sum of character
// widths. Even an empty text has the entry for offset 0, so back() is valid for callers.
const std::vector<float>& BTextControl::Edges()
{
	if (!fEdgesValid) {
		fBoundaries.clear();
		fEdges.clear();
		int32 offset = 0;
		for (;;) {
			fBoundaries.push_back(offset);
			fEdges.push_back(offset == 0 ? 0 : StringWidth(fText.c_str(), offset));
			if (offset >= (int32)fText.size())
				break;
			offset = BPrivate::utf8_next(fText, offset);
		}
		fEdgesValid = true;
	}
	return fEdges;
}

// An offset between boundaries takes the edge of the next one, and an offset past the end takes
// the last edge.
float BTextControl::EdgeAt(int32 offset)
{
	Edges();
	auto found = std::lower_bound(fBoundaries.begin(), fBoundaries.end(), offset);
	if (found == fBoundaries.end())
		return fEdges.back();
	return fEdges[found - fBoundaries.begin()];
}

// Picks the boundary nearest to x, so a click on a character's right half lands after it. With
// edges 0, 8 and 14, position 5 gives the second boundary; position 11 is a tie and keeps the
// earlier edge, 8. Points beyond either end of the text give its first or last boundary.
int32 BTextControl::OffsetAt(float x)
{
	const std::vector<float>& edges = Edges();
	float position = x - TextRect().left + fScroll;
	size_t best = 0;
	for (size_t i = 1; i < edges.size(); i++) {
		if (std::fabs(edges[i] - position) < std::fabs(edges[best] - position))
			best = i;
	}
	return fBoundaries[best];
}

void BTextControl::Draw(BRect)
{
	// The field may have been resized since the text last scrolled.
	ScrollToCaret();
	BRect bounds = Bounds();
	float baseline = Baseline();
	bool enabled = IsEnabled();
	bool focused = IsFocus() && enabled && Window() != NULL && Window()->IsActive();

	if (Label() != NULL && Label()[0] != '\0') {
		SetHighColor(BPrivate::label_color(enabled));
		DrawString(Label(), BPoint(bounds.left, baseline));
	}

	BRect inside = BPrivate::draw_sunken_frame(this, FieldFrame(), focused);
	SetHighColor(enabled ? ui_color(B_DOCUMENT_BACKGROUND_COLOR)
						 : tint_color(BPrivate::panel_color(), B_LIGHTEN_1_TINT));
	FillRect(inside);

	BRect text = TextRect();
	float width = text.Width();
	font_height fh;
	GetFontHeight(&fh);
	int32 selStart = std::min(fCaret, fAnchor);
	int32 selEnd = std::max(fCaret, fAnchor);
	if (focused && selStart != selEnd) {
		// Edges minus fScroll are field positions; both ends are clipped to the field, since a
		// selection may reach beyond the visible text.
		float left = std::max(EdgeAt(selStart) - fScroll, 0.0f);
		float right = std::min(EdgeAt(selEnd) - fScroll, width);
		SetHighColor(BPrivate::selection_color());
		FillRect(BRect(text.left + left, baseline - std::ceil(fh.ascent), text.left + right - 1,
			baseline + std::ceil(fh.descent)));
	}

	// Only whole characters that fit are drawn, so the text never spills over the frame.
	const std::vector<float>& edges = Edges();
	size_t first = 0;
	// With edges 0, 8, 16 and 24, fScroll 10 and width 20, first stops at 16 because the character
	// from 8 is cut off, and last reaches 24. The run is then drawn 6 pixels into the field.
	while (first + 1 < edges.size() && edges[first] < fScroll)
		first++;
	size_t last = first;
	while (last + 1 < edges.size() && edges[last + 1] - fScroll <= width + 1)
		last++;
	if (last > first) {
		SetHighColor(enabled ? ui_color(B_DOCUMENT_TEXT_COLOR) : BPrivate::label_color(false));
		DrawString(fText.c_str() + fBoundaries[first], fBoundaries[last] - fBoundaries[first],
			BPoint(text.left + edges[first] - fScroll, baseline));
	}

	if (focused && selStart == selEnd) {
		float x = std::floor(text.left + EdgeAt(fCaret) - fScroll);
		SetHighColor(ui_color(B_DOCUMENT_TEXT_COLOR));
		StrokeLine(BPoint(x, baseline - std::ceil(fh.ascent)),
			BPoint(x, baseline + std::ceil(fh.descent)));
	}
}

void BTextControl::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	// Taking the focus selects the whole text and may scroll it, so it must come before OffsetAt,
	// which depends on fScroll, and before the caret is placed.
	if (!IsFocus())
		MakeFocus(true);
	int32 offset = OffsetAt(where.x);
	// Returns without starting to track, so small pointer moves after a double click do not
	// disturb the selected word.
	if (BPrivate::current_clicks(this) == 2) {
		SelectWordAt(offset);
		return;
	}
	SetCaret(offset, (BPrivate::current_modifiers(this) & B_SHIFT_KEY) != 0);
	fTracking = true;
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void BTextControl::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (fTracking)
		SetCaret(OffsetAt(where.x), true);
}

void BTextControl::MouseUp(BPoint)
{
	fTracking = false;
}

void BTextControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (!IsEnabled() || numBytes <= 0) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	uint32 mods = BPrivate::current_modifiers(this);
	bool extend = (mods & B_SHIFT_KEY) != 0;
	// Handled before the printable test, or Command-C would type a "c". Unknown combinations go to
	// BView.
	if (mods & B_COMMAND_KEY) {
		switch (numBytes == 1 ? tolower((uint8)bytes[0]) : 0) {
			case 'a': SelectAll(); break;
			case 'x': Cut(be_clipboard); break;
			case 'c': Copy(be_clipboard); break;
			case 'v': Paste(be_clipboard); break;
			default: BView::KeyDown(bytes, numBytes); break;
		}
		return;
	}
	if (is_printable(bytes, numBytes)) {
		// Text that AcceptsText refuses is swallowed and not passed on to BView.
		if (AcceptsText(bytes, numBytes))
			ReplaceSelection(bytes, numBytes);
		return;
	}
	if (numBytes != 1) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	int32 selStart = std::min(fCaret, fAnchor);
	int32 selEnd = std::max(fCaret, fAnchor);
	switch (bytes[0]) {
		case B_LEFT_ARROW:
			// Without Shift an arrow key collapses a selection to its edge on that side and does
			// not step further.
			if (!extend && selStart != selEnd)
				SetCaret(selStart, false);
			else
				SetCaret(BPrivate::utf8_previous(fText, fCaret), extend);
			break;
		case B_RIGHT_ARROW:
			if (!extend && selStart != selEnd)
				SetCaret(selEnd, false);
			else
				SetCaret(BPrivate::utf8_next(fText, fCaret), extend);
			break;
		case B_HOME: SetCaret(0, extend); break;
		case B_END: SetCaret((int32)fText.size(), extend); break;
		case B_BACKSPACE: EraseSelectionOr(BPrivate::utf8_previous(fText, fCaret), fCaret); break;
		case B_DELETE: EraseSelectionOr(fCaret, BPrivate::utf8_next(fText, fCaret)); break;
		case B_ENTER: Invoke(); break;
		default: BView::KeyDown(bytes, numBytes); break;
	}
}

void BTextControl::MakeFocus(bool focus)
{
	// Only gaining the focus selects everything; a repeated call on a focused control keeps the
	// selection.
	if (focus && !IsFocus()) {
		fAnchor = 0;
		fCaret = (int32)fText.size();
		ScrollToCaret();
	}
	BControl::MakeFocus(focus);
}

void BTextControl::WindowActivated(bool)
{
	if (IsFocus())
		Invalidate();
}

void BTextControl::SetFont(const BFont* font, uint32 mask)
{
	BControl::SetFont(font, mask);
	fEdgesValid = false;
	ScrollToCaret();
	Invalidate();
}

void BTextControl::SetEnabled(bool enabled)
{
	// The focus is given up first, so a disabled control does not keep it.
	if (!enabled && IsFocus())
		MakeFocus(false);
	BControl::SetEnabled(enabled);
	Invalidate();
}

void BTextControl::SetText(const char* text)
{
	fText = text != NULL ? text : "";
	fCaret = fAnchor = (int32)fText.size();
	TextChanged(false);
}

const char* BTextControl::Text() const
{
	return fText.c_str();
}

int32 BTextControl::TextLength() const
{
	return (int32)fText.size();
}

// The caret goes to end and the anchor to start, in whichever order they lie, so the view scrolls
// to show end. Offsets outside the text are clamped: in a 3-byte text, 99 becomes 3.
void BTextControl::Select(int32 start, int32 end)
{
	auto snap = [this](int32 offset) {
		return BPrivate::utf8_start(fText, std::clamp(offset, (int32)0, (int32)fText.size()));
	};
	fAnchor = snap(start);
	fCaret = snap(end);
	ScrollToCaret();
	Invalidate();
}

void BTextControl::GetSelection(int32* start, int32* end) const
{
	if (start != NULL)
		*start = std::min(fCaret, fAnchor);
	if (end != NULL)
		*end = std::max(fCaret, fAnchor);
}

void BTextControl::SelectAll()
{
	Select(0, (int32)fText.size());
}

void BTextControl::Cut(BClipboard* clipboard)
{
	// The text goes only once the clipboard holds it.
	if (CopySelection(clipboard))
		ReplaceSelection("", 0);
}

void BTextControl::Copy(BClipboard* clipboard)
{
	CopySelection(clipboard);
}

// Reports whether the clipboard took the selection, which Cut needs before it deletes anything. An
// empty selection returns before Clear, so the old clipboard contents survive.
bool BTextControl::CopySelection(BClipboard* clipboard)
{
	int32 selStart = std::min(fCaret, fAnchor);
	int32 selEnd = std::max(fCaret, fAnchor);
	if (selStart == selEnd || clipboard == NULL || !clipboard->Lock())
		return false;
	clipboard->Clear();
	clipboard->Data()->AddData(kClipboardText, B_MIME_TYPE, fText.data() + selStart,
		selEnd - selStart);
	bool committed = clipboard->Commit() == B_OK;
	clipboard->Unlock();
	return committed;
}

void BTextControl::Paste(BClipboard* clipboard)
{
	if (clipboard == NULL || !clipboard->Lock())
		return;
	const void* data = NULL;
	ssize_t length = 0;
	std::string text;
	// The data found belongs to the clipboard's message, so it is copied into text while the lock
	// is held.
	if (clipboard->Data()->FindData(kClipboardText, B_MIME_TYPE, &data, &length) == B_OK)
		text = one_line((const char*)data, length);
	clipboard->Unlock();
	if (!text.empty() && AcceptsText(text.data(), (int32)text.size()))
		ReplaceSelection(text.data(), (int32)text.size());
}

bool BTextControl::AcceptsText(const char*, int32) const
{
	return true;
}

void BTextControl::SetModificationMessage(BMessage* message)
{
	fModificationMessage.reset(message);
}

BMessage* BTextControl::ModificationMessage() const
{
	return fModificationMessage.get();
}

void BTextControl::SetDivider(float dividingLine)
{
	fDivider = std::max(dividingLine, 0.0f);
	ScrollToCaret();
	Invalidate();
}

float BTextControl::Divider() const
{
	return fDivider;
}

void BTextControl::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	if (width != NULL)
		*width = std::max(Bounds().Width(), fDivider + kMinFieldWidth);
	if (height != NULL)
		*height = std::ceil(fh.ascent + fh.descent + fh.leading) + 8;
}

// An unchanged caret still needs work when a selection exists and extend is false: the anchor has
// to move to it. The early return covers only the cases where neither end would change.
void BTextControl::SetCaret(int32 caret, bool extend)
{
	if (caret == fCaret && (extend || fAnchor == fCaret))
		return;
	fCaret = caret;
	if (!extend)
		fAnchor = caret;
	ScrollToCaret();
	Invalidate();
}

// Stepping by bytes is sound because the break characters are ASCII, which never occurs inside a
// multibyte UTF-8 character. In "usr/local bin", offset 5 runs back to 4 and on to 9, selecting
// "local". Between two breaks the result is an empty selection.
void BTextControl::SelectWordAt(int32 offset)
{
	int32 start = offset;
	while (start > 0 && !is_word_break(fText[start - 1]))
		start--;
	int32 end = offset;
	while (end < (int32)fText.size() && !is_word_break(fText[end]))
		end++;
	Select(start, end);
}

// Inserts at the caret when nothing is selected and deletes when length is 0. Replacing bytes 1 to
// 3 of "abcd" with "x" gives "axd" and the caret at 2. The caret is set before TextChanged, which
// scrolls to it.
void BTextControl::ReplaceSelection(const char* bytes, int32 length)
{
	int32 selStart = std::min(fCaret, fAnchor);
	int32 selEnd = std::max(fCaret, fAnchor);
	fText.replace(selStart, selEnd - selStart, bytes, length);
	fCaret = fAnchor = selStart + length;
	TextChanged(true);
}

// With no selection, from and to become one for ReplaceSelection to remove. Equal offsets mean
// there is no character on that side, and returning then avoids sending a modification message for
// no change.
void BTextControl::EraseSelectionOr(int32 from, int32 to)
{
	if (fCaret == fAnchor) {
		if (from == to)
			return;
		fCaret = from;
		fAnchor = to;
	}
	ReplaceSelection("", 0);
}

void BTextControl::TextChanged(bool byUser)
{
	// Must precede ScrollToCaret, which would otherwise measure the old text. The message goes
	// last, when caret, scroll and text agree again.
	fEdgesValid = false;
	ScrollToCaret();
	Invalidate();
	if (byUser && fModificationMessage != NULL)
		Invoke(fModificationMessage.get());
}

// With a width of 100 and a text 300 wide, a caret at 250 scrolls from 0 to 150, just enough to
// show it. Moving back to 90 scrolls to about 57, a third of the field before the caret, so
// leftward steps do not scroll each time. The last line limits fScroll to 200 here, and to 0 for a
// text narrower than the field.
void BTextControl::ScrollToCaret()
{
	float width = TextRect().Width();
	float caret = EdgeAt(fCaret);
	float total = Edges().back();
	if (caret - fScroll > width)
		fScroll = caret - width;
	else if (caret < fScroll)
		fScroll = std::max(caret - width / 3, 0.0f);
	// No empty room at the right while the text could fill it.
	fScroll = std::max(std::min(fScroll, total - width), 0.0f);
}
