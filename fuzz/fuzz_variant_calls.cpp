// Feeds every Variant call entry of KespECSService random argument counts,
// types and values, live, freed and non-Node objects. Every call must either
// succeed or be refused with the report the library promises; anything else,
// and any leaked engine value, stops the fuzzer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fatal_messages.h"
#include "lib/entry.h"
#include "standin.h"

namespace {

// Objects and counter shared by every input of the run. The pointers stay valid between inputs
// except freed_node, which is kept on purpose after its object is gone.
struct scene {
    // The fuzzer's log keeps what is written to stderr: only real failures belong there.
    standin::Engine engine{standin::Options{.echo_errors = false}};
    standin::Object* service = nullptr;
    standin::Object* other_service = nullptr;
    standin::Object* sound_pool = nullptr;
    standin::Object* plain_object = nullptr;
    standin::Object* freed_node = nullptr;
    // Counts play() on either object that has the method, and is not reset between inputs, so a
    // check must compare it with a value taken just before the call.
    int plays = 0;

    scene() {
        if (!engine.load_entry(&kesp_library_init)) {
            std::abort();
        }
        engine.initialize();
        service = engine.instantiate("KespECSService");
        // A Node too; like every sound pool it must have a play() (the caller's limit).
        other_service = engine.instantiate("KespECSService");
        other_service->add_script_method("play", 0, [this] { ++plays; });
        sound_pool = engine.construct("Node");
        sound_pool->add_script_method("play", 0, [this] { ++plays; });
        plain_object = engine.construct("Object");
        freed_node = engine.construct("Node");
        // The pointer is not cleared: any_value passes it on so that calls also meet an object
        // that no longer exists.
        engine.free_object(freed_node);
    }
};

scene& the_scene() {
    // Built by the first input and never deleted, so engine start-up is paid once and no
    // destructor runs at exit.
    static scene* const instance = new scene();
    return *instance;
}

// Reads the input a byte at a time; past the end everything reads as zero.
class input {
  public:
    input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Because reading never fails, a short input still makes a whole call. An empty one picks the
    // first method with no arguments.
    std::uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    std::int64_t integer() {
        std::uint64_t value = 0;
        for (int index = 0; index < 8; ++index) {
            // The first byte read ends up highest: six zero bytes followed by 1 and 2 give 258.
            value = value << 8 | byte();
        }
        return static_cast<std::int64_t>(value);
    }
    double real() {
        const std::uint64_t bits = static_cast<std::uint64_t>(integer());
        double value = 0;
        // Copies the bit pattern instead of converting the number, so NaN, infinities and
        // subnormal values turn up too.
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    std::string text() {
        // The length is 0 to 23; a length byte of 25 gives one character. The bytes are arbitrary,
        // so zero bytes and invalid UTF-8 occur.
        std::string value(byte() % 24, '\0');
        for (char& c : value) {
            c = static_cast<char>(byte());
        }
        return value;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// One byte picks the kind of value and later bytes fill it; 27, for example, gives 13, a
// dictionary. Containers call this function again with a larger depth. From depth 2 on they are
// empty, which bounds the recursion whatever the input holds.
standin::Variant any_value(input& in, scene& s, int depth = 0) {
    switch (in.byte() % 14) {
        case 0:
            return standin::Variant::nil();
        case 1:
            return standin::Variant((in.byte() & 1) != 0);
        case 2:
            return standin::Variant(in.integer());
        case 3:
            return standin::Variant(in.real());
        case 4:
            return standin::Variant(in.text());
        case 5:
            return standin::Variant::string_name(in.text());
        case 6:
            return standin::Variant::node_path(in.text());
        case 7:
            return standin::Variant::object(s.sound_pool);
        case 8:
            return standin::Variant::object(s.plain_object);
        case 9:
            return standin::Variant::object(s.freed_node);
        case 10:
            return standin::Variant::object(nullptr);
        case 11:
            return standin::Variant::object(s.other_service);
        case 12:
            return depth < 2 ? standin::Variant::array({any_value(in, s, depth + 1)})
                             : standin::Variant::array();
        default:
            return depth < 2 ? standin::Variant::dictionary(
                                   {{standin::Variant(in.text()), any_value(in, s, depth + 1)}})
                             : standin::Variant::dictionary();
    }
}

[[noreturn]] void stop(const char* what, const std::string& detail) {
    std::fprintf(stderr, "unexpected outcome: %s\n%s\n", what, detail.c_str());
    std::abort();
}

bool starts_with(std::string_view text, std::string_view prefix) {
    // substr cuts at the end of the text, so a text shorter than the prefix compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// The checks after the call depend on these names: the first method must print and play, the other
// two must print nothing.
constexpr const char* methods[] = {"on_enemy_detected", "is_ecs_alive", "get_ecs_tick"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scene& s = the_scene();
    input in(data, size);
    // Each input starts with nothing recorded, or a long run's records fill the memory.
    s.engine.clear_records();
    const std::string method = methods[in.byte() % 3];
    // Taken before any argument exists. The arguments and the result live in the block below and
    // are gone when the count is compared again, so a difference comes from the call itself.
    const standin::LiveValues before = s.engine.live_values();
    {
        std::vector<standin::Variant> args;
        // Zero to five arguments, so wrong counts are tried as well as wrong types.
        const std::size_t count = in.byte() % 6;
        for (std::size_t index = 0; index < count; ++index) {
            args.push_back(any_value(in, s));
        }
        const int plays_before = s.plays;
        const standin::CallResult result = s.engine.call_with(s.service, method, args);

        if (result.ok()) {
            if (method == "on_enemy_detected") {
                if (s.engine.printed().size() != 1 ||
                    !starts_with(s.engine.printed()[0], "[C++] 收到主线程请求: 区块 ") ||
                    s.plays != plays_before + 1) {
                    stop("a report that succeeded without its line and its play", method);
                }
            } else if (!s.engine.printed().empty()) {
                stop("a status query that printed", method);
            }
        } else {
            // The empty reason leaves only the start of the report, which is compared as a prefix,
            // so whatever reason follows is accepted.
            const std::string expected_start = fatal_messages::call_failure_report(method, "");
            // These are the values fail_call writes: refused_call_error, with argument and
            // expected both zero.
            if (result.error.error != 1337 || result.error.argument != 0 ||
                result.error.expected != 0) {
                stop("a refusal with an unexpected call-error record", method);
            }
            if (s.engine.errors().size() != 1 ||
                !starts_with(s.engine.errors()[0].description, expected_start)) {
                stop("a refusal without its one report", method);
            }
            // Arguments are converted before the body runs, so a refusal must leave neither a
            // printed line nor a play behind.
            if (!s.engine.printed().empty() || s.plays != plays_before) {
                stop("a refused call that ran its body", method);
            }
        }
    }
    if (!(s.engine.live_values() == before)) {
        stop("engine values leaked", method);
    }
    return 0;
}
