/*
 * Holds the label, value and enabled flag that controls share, and turns a key press into a
 * message. The public setters compare with the stored state first, so setting what is already
 * there costs no redraw. A key press runs SetValue and then Invoke, which completes a copy of the
 * model message and hands it to BInvoker.
 */
#include <Control.h>

#include <Message.h>
#include <Window.h>

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
	uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  BInvoker(message, NULL),
	  fLabel(label != NULL ? label : ""),
	  fHasLabel(label != NULL),
	  fValue(B_CONTROL_OFF),
	  fEnabled(true)
{}

BControl::~BControl() = default;

void BControl::AttachedToWindow()
{
	if (BView* parent = Parent())
		SetViewColor(parent->ViewColor());
	else
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	// A target chosen before the control was attached is kept.
	if (Target() == NULL)
		SetTarget(Window());
}

void BControl::MakeFocus(bool focus)
{
	if (focus == IsFocus())
		return;
	BView::MakeFocus(focus);
	Invalidate();
}

void BControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes > 0 && (bytes[0] == B_ENTER || bytes[0] == B_SPACE) && IsEnabled()) {
		// The value has to change before Invoke, which copies fValue into "be:value". Any nonzero
		// value counts as on and toggles to 0.
		SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
		Invoke();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void BControl::SetLabel(const char* label)
{
	// NULL and "" both store an empty text, so the flag is compared as well; Label() gives NULL
	// back for the first and "" for the second.
	bool hasLabel = label != NULL;
	std::string text = hasLabel ? label : "";
	if (hasLabel == fHasLabel && text == fLabel)
		return;
	fHasLabel = hasLabel;
	fLabel = text;
	Invalidate();
}

const char* BControl::Label() const
{
	return fHasLabel ? fLabel.c_str() : NULL;
}

void BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}

int32 BControl::Value() const
{
	return fValue;
}

void BControl::SetValueNoUpdate(int32 value)
{
	fValue = value;
}

void BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	Invalidate();
}

bool BControl::IsEnabled() const
{
	return fEnabled;
}

status_t BControl::Invoke(BMessage* message)
{
	BMessage* model = message != NULL ? message : Message();
	if (model == NULL)
		return B_BAD_VALUE;
	// What the message already carries is left as it is.
	BMessage copy(*model);
	if (!copy.HasInt64("when"))
		copy.AddInt64("when", system_time());
	if (!copy.HasPointer("source"))
		copy.AddPointer("source", this);
	if (!copy.HasInt32("be:value"))
		copy.AddInt32("be:value", fValue);
	return BInvoker::Invoke(&copy);
}
