#include "QuitRequest.h"

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include "EventDelivery.h"
#include "HandlerRegistry.h"

#include <atomic>

namespace BPrivate {

namespace {

// The application token asked, so that the next application object starts afresh.
std::atomic<int32> gAskedOf{-1};

}  // namespace

void request_quit_from_outside()
{
	int32 application = application_token();
	if (application < 0)
		return;
	gAskedOf = application;
	dismiss_waited_alerts();
	deliver_event(BMessenger::FromTokens(application, application, false),
		BMessage(B_QUIT_REQUESTED));
}

bool quit_requested_from_outside()
{
	int32 application = application_token();
	return application >= 0 && gAskedOf.load() == application;
}

}  // namespace BPrivate
