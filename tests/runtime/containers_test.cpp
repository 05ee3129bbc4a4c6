/*
 * Checks the runtime's string and vector both for what they hold and for how often they go to the
 * heap. An allocation counter is created after any text that must not count, such as the expected
 * std::string, and just before the code under test. Vector elements count their own live objects,
 * and that test works in an inner scope so that the count can be read once the containers are
 * gone.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "allocation_counter.h"
#include "runtime/memory.h"

namespace {

std::string_view view(const runtime::string& text) {
    return text;
}

TEST(RuntimeString, ShortTextsStayInsideTheObjectAndLongerOnesAllocateOnce) {
    struct length_case {
        std::size_t length;
        std::uint64_t allocations;
    };
    // Fifteen characters is the longest text held inside the object and 16 the first that needs
    // the heap; 1000 shows that a long text is still built with a single allocation.
    for (const length_case& c :
         {length_case{0, 0}, length_case{15, 0}, length_case{16, 1}, length_case{1000, 1}}) {
        const test_support::allocation_counter counter;
        const runtime::string text(c.length, 'a');
        EXPECT_EQ(counter.on_this_thread(), c.allocations) << c.length;
        EXPECT_EQ(text.size(), c.length);
        EXPECT_EQ(text.c_str()[c.length], '\0');
    }
}

TEST(RuntimeString, AppendingByteByByteGrowsGeometrically) {
    std::string expected;
    for (int i = 0; i < 10000; ++i) {
        expected.push_back(static_cast<char>('a' + i % 26));
    }
    const test_support::allocation_counter counter;
    runtime::string text;
    for (const char c : expected) {
        text.push_back(c);
    }
    // Doubling from 15 characters passes 10000 after ten steps (15 * 1024 = 15360), so 12 leaves a
    // little room, while growth by a fixed 15 would need hundreds.
    EXPECT_LE(counter.on_this_thread(), 12u);
    EXPECT_EQ(view(text), expected);
}

TEST(RuntimeString, AppendingItsOwnTextSurvivesTheMove) {
    // The second append needs new storage while its source is the old storage.
    for (const std::size_t length : {std::size_t{5}, std::size_t{15}, std::size_t{40}}) {
        runtime::string text(length, 'x');
        // With length 5 the text becomes 10 characters here, still inside the object, and 20 on
        // the next line, which needs the heap.
        text.append(text.data(), text.size());
        text.append(text);
        EXPECT_EQ(view(text), std::string(4 * length, 'x'));
    }
}

TEST(RuntimeString, CopiesAndMovesKeepTheText) {
    for (const std::string_view original :
         {std::string_view("short"), std::string_view("long enough to be on the heap")}) {
        runtime::string source(original);
        const runtime::string copy = source;
        runtime::string moved = std::move(source);
        EXPECT_EQ(view(copy), original);
        EXPECT_EQ(view(moved), original);
        EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
        // The target starts with heap storage of its own, so the move assignment has old storage
        // to deal with.
        runtime::string assigned("something else that is long, on the heap");
        assigned = std::move(moved);
        EXPECT_EQ(view(assigned), original);
        assigned = copy;
        EXPECT_EQ(view(assigned), original);
    }
}

// Counts its live objects, so leaks and double destruction show.
struct tracked {
    // Each constructor adds one, the move constructor included, because a moved-from object is
    // still destroyed later. Assignment creates no object and leaves the count alone.
    static inline int live = 0;
    int value;
    explicit tracked(int v) : value(v) { ++live; }
    tracked(const tracked& other) : value(other.value) { ++live; }
    tracked(tracked&& other) noexcept : value(other.value) { ++live; }
    tracked& operator=(const tracked&) = default;
    tracked& operator=(tracked&&) = default;
    ~tracked() { --live; }
    bool operator==(const tracked& other) const { return value == other.value; }
};

TEST(RuntimeVector, PushingAnElementOfItselfWhileFullCopiesItFirst) {
    {
        runtime::vector<tracked> values;
        values.emplace_back(7);
        // Sizes 1, 2, 4, 8 and 16 are full: those pushes move the element they copy.
        for (int i = 0; i < 10; ++i) {
            values.push_back(values[0]);
            values.push_back(values.back());
        }
        EXPECT_EQ(values.size(), 21u);
        for (const tracked& value : values) {
            EXPECT_EQ(value.value, 7);
        }
        EXPECT_EQ(tracked::live, 21);
        runtime::vector<tracked> copy = values;
        EXPECT_EQ(copy, values);
        runtime::vector<tracked> moved = std::move(copy);
        EXPECT_EQ(moved, values);
        // 21 elements each in values and moved; copy must hold none after the move.
        EXPECT_EQ(tracked::live, 42);
    }
    EXPECT_EQ(tracked::live, 0);
}

TEST(RuntimeVector, ResizingALittleAtATimeStaysAmortised) {
    runtime::vector<std::byte> bytes;
    const test_support::allocation_counter counter;
    for (std::size_t size = 12; size <= 12000; size += 12) {
        bytes.resize(size);
        ASSERT_EQ(bytes[size - 1], std::byte{0});
    }
    // The loop resizes 1000 times, so growing to the exact size each time would allocate about
    // 1000 times.
    EXPECT_LE(counter.on_this_thread(), 12u);
}

}  // namespace
