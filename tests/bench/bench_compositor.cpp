// The compositor: a whole screen of overlapping windows (frames per second) beside a plain
// copy of a screen's bytes, all decorations again after a colour refresh, and one window's
// small content update.
#include <Window.h>

#include "Compositor.h"
#include "DecoratorColors.h"
#include "DragState.h"
#include "ServerWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "Pairs.h"
#include "Timing.h"

using BPrivate::DecoratorColors;

using BPrivate::PixelBuffer;

namespace {

struct Scene {
	std::vector<std::unique_ptr<BPrivate::ServerWindow>> windows;
	BPrivate::CompositeScene scene;
	PixelBuffer screen{1024, 768};
	BPrivate::DragState drag;
};

// Titled windows of 300 x 200, each overlapping the next, the last one active: cascades of
// eight, each cascade a little right of and below the one before.
std::unique_ptr<Scene> make_scene(int32 count = 8)
{
	auto s = std::make_unique<Scene>();
	for (int32 i = 0; i < count; i++) {
		auto window = std::make_unique<BPrivate::ServerWindow>();
		window->id = i + 1;
		window->title = "Window " + std::to_string(i + 1);
		window->look = B_TITLED_WINDOW_LOOK;
		window->buffer = std::make_shared<BPrivate::WindowBuffer>();
		window->buffer->pixels.Resize(301, 201, 0x00d8d8d8 + (uint32)i * 0x000a0000);
		float x = 40 + (i % 8) * 80 + (i / 8) * 12, y = 40 + (i % 8) * 60 + (i / 8) * 14;
		window->SetFrame(BRect(x, y, x + 300, y + 200));
		window->shown = true;
		s->windows.push_back(std::move(window));
	}
	for (auto it = s->windows.rbegin(); it != s->windows.rend(); ++it)
		s->scene.frontToBack.push_back(it->get());
	s->scene.active = s->scene.frontToBack.front();
	s->scene.colors = DecoratorColors::Defaults();
	s->scene.desktop = make_color(51, 102, 152);
	s->scene.drag = &s->drag;
	return s;
}

// Manual time: the composite, paired with a copy of the screen's 3 MB from one buffer to
// another in the same iteration.
void BM_ComposeWholeScreen(benchmark::State& state)
{
	using tmbench::Clock;
	using tmbench::ms_since;
	std::unique_ptr<Scene> s = make_scene((int32)state.range(0));
	BRegion all(s->screen.Bounds());
	PixelBuffer copy(s->screen.Width(), s->screen.Height());
	tmbench::Pairs pairs;
	for (auto _ : state) {
		Clock::time_point start = Clock::now();
		BPrivate::Compositor::Compose(s->screen, BPoint(0, 0), all, s->scene);
		benchmark::ClobberMemory();
		double compose = ms_since(start);
		start = Clock::now();
		std::memcpy(copy.Bits(), s->screen.Bits(), s->screen.BytesPerRow() * s->screen.Height());
		benchmark::ClobberMemory();
		pairs.Add(state, compose, ms_since(start));
	}
	state.counters["fps"] = benchmark::Counter((double)state.iterations(),
		benchmark::Counter::kIsRate);
	pairs.Report(state, "compose", "memcpy");
}
BENCHMARK(BM_ComposeWholeScreen)->Arg(8)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the server composites on a colour refresh: the decorations of every shown window.
void BM_ComposeDecorationsAfterRefresh(benchmark::State& state)
{
	std::unique_ptr<Scene> s = make_scene();
	BRegion decorations;
	for (const BPrivate::ServerWindow* window : s->scene.frontToBack) {
		BRegion shape = window->layout.Decorations();
		decorations.Include(&shape);
	}
	for (auto _ : state) {
		BPrivate::Compositor::Compose(s->screen, BPoint(0, 0), decorations, s->scene);
		benchmark::ClobberMemory();
	}
	state.counters["refreshes"] = benchmark::Counter((double)state.iterations(),
		benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeDecorationsAfterRefresh)->Unit(benchmark::kMicrosecond);

void BM_ComposeOneWindowUpdate(benchmark::State& state)
{
	std::unique_ptr<Scene> s = make_scene();
	BRect content = s->scene.active->layout.content;
	BRegion update(
		BRect(content.left + 20, content.top + 20, content.left + 119, content.top + 69));
	for (auto _ : state) {
		BPrivate::Compositor::Compose(s->screen, BPoint(0, 0), update, s->scene);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_ComposeOneWindowUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
