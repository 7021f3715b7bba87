/*
 * Keeps a laid-out copy of the rows, which Update rebuilds from the windows and compares with the
 * last one. When they differ, it stores the new rows and frame and reports the area to paint
 * again. RowAt and Draw use this copy alone, so a change to a window appears, and can be clicked,
 * only after the next Update.
 */
#include "WindowList.h"

#include <InterfaceDefs.h>

#include "Painter.h"
#include "Typeface.h"
#include "ServerWindow.h"
#include "WindowRules.h"

#include <algorithm>
#include <cmath>

namespace BPrivate {

namespace {

constexpr float kEdge = 2;  // the frame line and the bevel inside it
constexpr float kIconWidth = 13;  // the little window in front of each name
constexpr float kIconHeight = 11;
constexpr float kIndent = 4;  // before the icon, and between icon and name
constexpr float kNameMin = 60;
constexpr float kNameMax = 160;  // longer names are cut off

const rgb_color kPanel = {216, 216, 216, 255};
const rgb_color kLight = {255, 255, 255, 255};
const rgb_color kShadow = {152, 152, 152, 255};
const rgb_color kLine = {96, 96, 96, 255};
const rgb_color kName = {0, 0, 0, 255};
const rgb_color kDimmedName = {128, 128, 128, 255};
const rgb_color kIconTab = {255, 203, 0, 255};

// Names are drawn in the screen's plain font.
const Typeface& NameFace()
{
	static const Typeface face = Typeface::For(kPlainFont);
	return face;
}

float RowHeight()
{
	FontMetrics height = NameFace().Metrics();
	// With an ascent of 9.3 and a descent of 2.6 this is 10 + 3 + 4 = 17; a smaller font still
	// leaves room for the icon.
	return std::max(kIconHeight, std::ceil(height.ascent) + std::ceil(height.descent)) + 4;
}

// A window in miniature: a tab over a body, filled for a window on the screen and hollow
// for a minimised one.
void DrawIcon(Painter& painter, BPoint leftTop, bool minimized)
{
	BRect tab(leftTop.x, leftTop.y, leftTop.x + 6, leftTop.y + 3);
	// The body starts on the last pixel row of the tab, so the two outlines share that line.
	BRect body(leftTop.x, tab.bottom, leftTop.x + kIconWidth - 1, leftTop.y + kIconHeight - 1);
	if (!minimized) {
		painter.SetHighColor(kIconTab);
		painter.FillRect(tab.InsetByCopy(1, 1));
		painter.SetHighColor(kLight);
		painter.FillRect(body.InsetByCopy(1, 1));
	}
	painter.SetHighColor(minimized ? kShadow : kLine);
	painter.StrokeRect(tab);
	painter.StrokeRect(body);
}

}  // namespace

void WindowList::Update(const std::map<int32, std::unique_ptr<ServerWindow>>& windows, BRect screen,
	BRegion* changed)
{
	std::vector<Row> rows;
	float nameWidth = kNameMin;
	for (const auto& [id, window] : windows) {
		if (!window->shown || !window_list_names(window->feel))
			continue;
		rows.push_back({id, window->title, window->minimized, BRect()});
		// The widest name sets the width for all rows, between kNameMin and kNameMax.
		nameWidth = std::max(nameWidth, std::ceil(NameFace().StringWidth(window->title.c_str())));
	}
	BRect frame;
	if (!rows.empty()) {
		nameWidth = std::min(nameWidth, kNameMax);
		// A name width of 100 gives 4 + 4 + 13 + 4 + 100 + 4 = 129; on a screen whose right edge
		// is 799, the frame runs from 671 to 799.
		float width = 2 * kEdge + kIndent + kIconWidth + kIndent + nameWidth + kIndent;
		float rowHeight = RowHeight();
		float height = 2 * kEdge + 2 + rows.size() * rowHeight;
		frame = BRect(screen.right - width + 1, screen.top, screen.right, screen.top + height - 1);
		float top = frame.top + kEdge + 1;
		for (Row& row : rows) {
			row.frame = BRect(frame.left + kEdge, top, frame.right - kEdge, top + rowHeight - 1);
			top += rowHeight;
		}
	}
	// Rows compare by title, state and frame too, so a new title alone is enough for a repaint.
	if (rows == fRows && frame == fFrame)
		return;
	// The old frame counts as well, since a list that shrinks uncovers what lies behind it.
	if (fFrame.IsValid())
		changed->Include(fFrame);
	if (frame.IsValid())
		changed->Include(frame);
	fRows = std::move(rows);
	fFrame = frame;
}

const WindowList::Row* WindowList::RowAt(BPoint where) const
{
	for (const Row& row : fRows) {
		if (row.frame.Contains(where))
			return &row;
	}
	return nullptr;
}

void WindowList::Draw(Painter& painter) const
{
	if (!fFrame.IsValid())
		return;
	painter.SetDrawingMode(B_OP_COPY);
	painter.SetPenSize(1);
	painter.SetHighColor(kPanel);
	painter.FillRect(fFrame);
	painter.SetHighColor(kLine);
	painter.StrokeRect(fFrame);
	BRect bevel = fFrame.InsetByCopy(1, 1);
	painter.SetHighColor(kLight);
	painter.StrokeLine(bevel.LeftBottom(), bevel.LeftTop());
	painter.StrokeLine(BPoint(bevel.left + 1, bevel.top), bevel.RightTop());
	painter.SetHighColor(kShadow);
	// Starts one pixel down, and the bottom line one pixel in, so the top-right and bottom-left
	// corners stay light.
	painter.StrokeLine(BPoint(bevel.right, bevel.top + 1), bevel.RightBottom());
	painter.StrokeLine(BPoint(bevel.left + 1, bevel.bottom), BPoint(bevel.right - 1, bevel.bottom));

	FontMetrics height = NameFace().Metrics();
	BRegion clip(painter.Clipping());
	for (const Row& row : fRows) {
		float iconTop = std::floor(row.frame.top + (row.frame.Height() + 1 - kIconHeight) / 2);
		DrawIcon(painter, BPoint(row.frame.left + kIndent, iconTop), row.minimized);

		BRect nameArea(row.frame.left + kIndent + kIconWidth + kIndent, row.frame.top,
			row.frame.right - kIndent, row.frame.bottom);
		// The clip doesn't include the painter's origin, so the area is shifted by it;
		// intersecting keeps names within the caller's clip.
		BRegion area(nameArea.OffsetByCopy(painter.Origin().x, painter.Origin().y));
		area.IntersectWith(&clip);
		painter.SetClipping(area);
		painter.SetHighColor(row.minimized ? kDimmedName : kName);
		// Centres ascent and descent in the row: for a height of 17 with 10 and 3, the baseline
		// lies (17 + 10 - 3) / 2 = 12 below the top.
		float baseline = std::floor(row.frame.top
			+ (row.frame.Height() + 1 + std::ceil(height.ascent) - std::ceil(height.descent)) / 2);
		painter.DrawString(row.title.c_str(), BPoint(nameArea.left, baseline), NameFace());
		painter.SetClipping(clip);
	}
}

}  // namespace BPrivate
