#pragma once
#include <Application.h>

// The application base of layout programs. Messages it does not handle itself
// go to BApplication::MessageReceived, which MApplication::MessageReceived names.
class B_EXPORT MApplication : public BApplication {
public:
	explicit MApplication(const char* signature);
	virtual ~MApplication();
};
