#pragma once
// The fixture of the tests that run the program: a temporary home of each test's own and
// a run of the program in it, both gone when the test ends.
#include <gtest/gtest.h>

#include <memory>

#include "MColorPopup.h"
#include "ProgramRun.h"

namespace tmtest {

class ProgramTest : public ::testing::Test {
protected:
	void MakeHome(HomeLayout layout = {}) { home = std::make_unique<TestHome>(layout); }

	// The settings file, holding these colours and window frame.
	void StoreSettings(const TMGUIPrefs& prefs)
	{
		write_message(home->SettingsPath(), prefs_message(prefs, true));
	}

	// Runs the program in the home made; returns once its application object is made.
	void Launch(int32 width = 1024, int32 height = 768, bool noScreen = false)
	{
		run = std::make_unique<ProgramRun>(width, height, noScreen);
		ASSERT_TRUE(run->Started());
	}

	// A start with these settings, which raises no alert, once the screen has settled.
	void StartWith(const TMGUIPrefs& settings)
	{
		MakeHome();
		StoreSettings(settings);
		Launch();
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(headless::wait_until_idle());
	}

	void TearDown() override
	{
		run.reset();
		home.reset();
	}

	// What the six swatches show, read under the window's lock.
	TMGUIPrefs Swatches()
	{
		return run->Locked([](TMGUIApp* app) {
			TMGUIPrefs shown;
			for (int32 slot = 0; slot < TMGUIPrefs::kColorCount; slot++)
				shown.ColorAt(slot) = app->window->color_popups[slot]->Color();
			return shown;
		});
	}

	// Where a view of the program is on the screen, read under the window's lock.
	BRect OnScreen(BView* view)
	{
		return run->Locked([&](TMGUIApp*) { return view->ConvertToScreen(view->Bounds()); });
	}

	void Click(BPoint where)
	{
		headless::click(where);
		ASSERT_TRUE(headless::wait_until_idle());
	}

	StandInTools& Tools() { return home->Tools(); }

	std::unique_ptr<TestHome> home;
	std::unique_ptr<ProgramRun> run;
};

}  // namespace tmtest
