#pragma once
// The window list in the screen's top-right corner, a tiny Deskbar: a grey bevelled panel
// with one row for each window the program shows, in the order the windows were made, a
// minimised one marked by a hollow window and a dimmed name. A click on a row brings its
// window back. Guarded by the desktop's lock.
#include <Rect.h>
#include <Region.h>
#include <Window.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

class Painter;

struct ServerWindow;

class WindowList {
public:
	struct Row {
		int32 id;
		std::string title;
		bool minimized;
		BRect frame;  // screen coordinates

		bool operator==(const Row&) const = default;
	};

	// Rows again from the windows (by id, the order they were made in); where the list was
	// and where it is now go into changed when anything differs.
	void Update(const std::map<int32, std::unique_ptr<ServerWindow>>& windows, BRect screen,
		BRegion* changed);
	BRect Frame() const { return fFrame; }  // invalid while the list names no window
	const std::vector<Row>& Rows() const { return fRows; }
	const Row* RowAt(BPoint where) const;
	// Draws the whole list; the caller sets the painter's clip.
	void Draw(Painter& painter) const;

private:
	std::vector<Row> fRows;
	BRect fFrame;
};

}  // namespace BPrivate
