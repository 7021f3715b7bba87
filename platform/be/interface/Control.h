#pragma once
#include <Invoker.h>
#include <View.h>

#include <string>

enum { B_CONTROL_OFF = 0, B_CONTROL_ON = 1 };

// A view with a label, a value and a model message sent to its target when invoked.
class B_EXPORT BControl : public BView, public BInvoker {
public:
	BControl(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode, uint32 flags);
	virtual ~BControl();

	// Takes the parent's view colour and makes the window the target when none is set.
	virtual void AttachedToWindow();
	// Invalidates, so that the focus mark is drawn or taken away.
	virtual void MakeFocus(bool focus = true);
	// Enter or Space on an enabled control toggles its value and invokes it.
	virtual void KeyDown(const char* bytes, int32 numBytes);

	virtual void SetLabel(const char* label);  // copied
	const char* Label() const;

	virtual void SetValue(int32 value);  // invalidates when the value changes
	int32 Value() const;
	void SetValueNoUpdate(int32 value);

	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	// Sends a copy of message (the model message when null) with "when", "source" and
	// "be:value" added.
	virtual status_t Invoke(BMessage* message = NULL);

private:
	std::string fLabel;
	bool fHasLabel;
	int32 fValue;
	bool fEnabled;
};
