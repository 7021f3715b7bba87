/*
 * Runs the application in main's thread; leaving main destroys it, which saves the settings.
 */
#include "TMGUIApp.h"

int main()
{
	TMGUIApp app;
	app.Run();
	return 0;
}
