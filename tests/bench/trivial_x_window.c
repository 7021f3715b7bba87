/* The peer of the program on X, at its cold start and at idle: a trivial Xlib program that
 * maps a window at the screen's top left, or where the arguments say, and fills it with one
 * colour (arguments: RRGGBB [X Y]), then waits to be ended. */
#include <X11/Xlib.h>

#include <stdlib.h>

int main(int argc, char** argv)
{
	unsigned long color = argc > 1 ? strtoul(argv[1], NULL, 16) : 0x2060a0;
	int x = argc > 3 ? atoi(argv[2]) : 0, y = argc > 3 ? atoi(argv[3]) : 0;
	Display* display = XOpenDisplay(NULL);
	if (display == NULL)
		return 1;
	int screen = DefaultScreen(display);
	Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, 400, 400, 0,
		BlackPixel(display, screen), BlackPixel(display, screen));
	XSelectInput(display, window, ExposureMask);
	GC gc = XCreateGC(display, window, 0, NULL);
	XSetForeground(display, gc, color);
	XMapWindow(display, window);
	for (;;) {
		XEvent event;
		XNextEvent(display, &event);
		if (event.type == Expose && event.xexpose.count == 0) {
			XFillRectangle(display, window, gc, 0, 0, 400, 400);
			XFlush(display);
		}
	}
}
