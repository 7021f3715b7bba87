/*
 * Keeps one process-wide pair of display hooks and calls them on request; without a connect hook,
 * connecting succeeds.
 */
#include <DisplayLink.h>

#include <mutex>

namespace BPrivate {

namespace {

std::mutex gHooksMutex;
display_hooks gHooks = {NULL, NULL};

display_hooks current_hooks()
{
	std::lock_guard<std::mutex> guard(gHooksMutex);
	return gHooks;
}

}  // namespace

void set_display_hooks(const display_hooks& hooks)
{
	std::lock_guard<std::mutex> guard(gHooksMutex);
	gHooks = hooks;
}

status_t connect_display()
{
	// Works on a copy, so the mutex is free while the hook runs.
	display_hooks hooks = current_hooks();
	return hooks.connect != NULL ? hooks.connect() : B_OK;
}

void disconnect_display()
{
	display_hooks hooks = current_hooks();
	if (hooks.disconnect != NULL)
		hooks.disconnect();
}

}  // namespace BPrivate
