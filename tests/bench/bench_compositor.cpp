// The compositor: a whole screen of overlapping windows (frames per second), all
// decorations again after a colour refresh, and one window's small content update.
#include <Window.h>

#include "Compositor.h"
#include "DecoratorColors.h"
#include "DragState.h"
#include "ServerWindow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Scene {
	std::vector<std::unique_ptr<BPrivate::ServerWindow>> windows;
	BPrivate::CompositeScene scene;
	PixelBuffer screen{1024, 768};
	BPrivate::DragState drag;
};

// Eight titled windows of 300 x 200, each overlapping the next, the last one active.
std::unique_ptr<Scene> make_scene()
{
	auto s = std::make_unique<Scene>();
	for (int32 i = 0; i < 8; i++) {
		auto window = std::make_unique<BPrivate::ServerWindow>();
		window->id = i + 1;
		window->title = "Window " + std::to_string(i + 1);
		window->look = B_TITLED_WINDOW_LOOK;
		window->buffer = std::make_shared<BPrivate::WindowBuffer>();
		window->buffer->pixels.Resize(301, 201, 0x00d8d8d8 + (uint32)i * 0x000a0000);
		window->SetFrame(BRect(40 + i * 80, 40 + i * 60, 340 + i * 80, 240 + i * 60));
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

void BM_ComposeWholeScreen(benchmark::State& state)
{
	std::unique_ptr<Scene> s = make_scene();
	BRegion all(s->screen.Bounds());
	for (auto _ : state) {
		BPrivate::Compositor::Compose(s->screen, all, s->scene);
		benchmark::ClobberMemory();
	}
	state.counters["fps"] = benchmark::Counter((double)state.iterations(),
		benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeWholeScreen)->Unit(benchmark::kMillisecond);

void BM_ComposeDecorationsAfterRefresh(benchmark::State& state)
{
	std::unique_ptr<Scene> s = make_scene();
	BRegion decorations;
	for (const auto& window : s->windows) {
		BRegion shape = window->layout.Shape();
		shape.Exclude(window->layout.content);
		decorations.Include(&shape);
	}
	for (auto _ : state) {
		BPrivate::Compositor::Compose(s->screen, decorations, s->scene);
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
	BRegion update(BRect(content.left + 20, content.top + 20, content.left + 119,
		content.top + 69));
	for (auto _ : state) {
		BPrivate::Compositor::Compose(s->screen, update, s->scene);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_ComposeOneWindowUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
