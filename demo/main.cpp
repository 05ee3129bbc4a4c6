// The library at work, as a game would use it: the stand-in engine loads
// libkespclient.so, a scene with two KespECSService nodes and a sound pool
// becomes ready, a script polls the worker and reports detections, and the
// engine shuts down. Everything is shown as it happens.

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "standin.h"

namespace {

// Flushes each line at once, so that it keeps its place among output that reaches the descriptor
// without passing through this stdio buffer.
void say(const std::string& line) {
    std::printf("script: %s\n", line.c_str());
    std::fflush(stdout);
}

// Turns a failed call into text with its error number, so the demo prints it and goes on.
std::string answer(const standin::CallResult& result) {
    return result.ok() ? result.value.text()
                       : "call failed with error " + std::to_string(result.error.error);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string library = argc > 1 ? argv[1] : KESP_LIBRARY_PATH;
    // Line buffering then holds even when stdout is a pipe or a file, and it must be set before
    // the first output to the stream.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::printf(
        "legend: engine: and script: lines come from this program; an ERROR: line, down to its "
        "at: line, is the engine's error output (standard error); bare numbers are the worker's "
        "tick lines on standard output; every other line is what the engine's print wrote\n");
    standin::Engine engine(standin::Options{.editor_hint = false, .echo_prints = true});
    std::printf("engine: loading %s\n", library.c_str());
    if (!engine.load_library(library)) {
        std::fprintf(stderr, "engine: could not load %s\n", library.c_str());
        return 1;
    }
    engine.initialize();
    std::printf("engine: script API of KespECSService:\n");
    // The description is one text of several lines; splitting it lets every line carry the engine
    // prefix.
    std::istringstream api(engine.script_api("KespECSService"));
    for (std::string line; std::getline(api, line);) {
        std::printf("engine:   %s\n", line.c_str());
    }

    standin::Object* sound_pool = engine.construct("Node");
    int plays = 0;
    // The lambda counts through a reference to plays, so the total printed at the end includes the
    // calls that came through the engine.
    sound_pool->add_script_method("play", 0, [&plays] {
        ++plays;
        say("sound_pool.play() #" + std::to_string(plays));
    });
    // Both nodes are polled below, the first for is_ecs_alive and the second for get_ecs_tick.
    standin::Object* first = engine.instantiate("KespECSService");
    standin::Object* second = engine.instantiate("KespECSService");

    std::printf("engine: scene ready\n");
    std::fflush(stdout);
    engine.make_ready(first);
    engine.make_ready(second);

    const char* enemies[] = {"goblin", "兽人", "dragon"};
    const double distances[] = {12.5, 3.0, 0.1};
    for (int second_index = 0; second_index < 3; ++second_index) {
        // Each round waits first, so the three rounds span at least 3.3 seconds after the nodes
        // became ready.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        say("is_ecs_alive() -> " + answer(engine.call(first, "is_ecs_alive")));
        say("get_ecs_tick() -> " + answer(engine.call(second, "get_ecs_tick")));
        say(std::string("on_enemy_detected(\"") + enemies[second_index] + "\", " +
            standin::Variant(distances[second_index]).text() + ", sound_pool)");
        const standin::CallResult report = engine.call(
            first, "on_enemy_detected", enemies[second_index], distances[second_index], sound_pool);
        if (!report.ok()) {
            say("on_enemy_detected failed with error " + std::to_string(report.error.error));
        }
    }

    say("get_ecs_tick(42), a call with a wrong argument count:");
    std::fflush(stdout);
    say("-> " + answer(engine.call(second, "get_ecs_tick", 42)));

    std::printf("engine: shutting down\n");
    std::fflush(stdout);
    // Shutting down here, rather than leaving it to the destructor, puts the engine's last output
    // before the closing line.
    engine.shutdown();
    std::printf("engine: done (%d sounds played)\n", plays);
    return 0;
}
