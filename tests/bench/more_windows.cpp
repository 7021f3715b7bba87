// more_windows N: a Be program of N plain titled windows, "Window 1" to "Window N", right of
// where the benchmarks put the editor and cascading over each other as bench_program's
// in-process ones do; the other windows of a user's desktop, until the program is ended.
#include <Application.h>
#include <View.h>
#include <Window.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
	BApplication app("application/x-vnd.Tintmark-MoreWindows");
	const int count = argc > 1 ? atoi(argv[1]) : 9;
	for (int i = 0; i < count; i++) {
		float x = 320 + (i % 10) * 50 + (i / 10) * 8, y = 40 + (i % 10) * 40 + (i / 10) * 12;
		BWindow* window = new BWindow(BRect(x, y, x + 240, y + 160),
			("Window " + std::to_string(i + 1)).c_str(), B_TITLED_WINDOW, 0);
		BView* view = new BView(window->Bounds(), "content", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		view->SetViewColor(250, 250, 250);
		window->AddChild(view);
		window->Show();
	}
	app.Run();
	return 0;
}
