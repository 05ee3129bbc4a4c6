// Engine values of the stand-in: conversions, text, strings and the leak counters.

#include <set>
#include <utility>

#include "test_support.h"

namespace standin_test {
namespace {

using standin::live_values;
using standin::LiveValues;

// Short names keep the tables below readable. They must stay constant expressions, since
// read_typed uses several of them as case labels.
constexpr GDExtensionVariantType NIL = GDEXTENSION_VARIANT_TYPE_NIL;
constexpr GDExtensionVariantType BOOL = GDEXTENSION_VARIANT_TYPE_BOOL;
constexpr GDExtensionVariantType INT = GDEXTENSION_VARIANT_TYPE_INT;
constexpr GDExtensionVariantType FLOAT = GDEXTENSION_VARIANT_TYPE_FLOAT;
constexpr GDExtensionVariantType STRING = GDEXTENSION_VARIANT_TYPE_STRING;
constexpr GDExtensionVariantType STRING_NAME = GDEXTENSION_VARIANT_TYPE_STRING_NAME;
constexpr GDExtensionVariantType NODE_PATH = GDEXTENSION_VARIANT_TYPE_NODE_PATH;
constexpr GDExtensionVariantType OBJECT = GDEXTENSION_VARIANT_TYPE_OBJECT;
constexpr GDExtensionVariantType DICTIONARY = GDEXTENSION_VARIANT_TYPE_DICTIONARY;
constexpr GDExtensionVariantType ARRAY = GDEXTENSION_VARIANT_TYPE_ARRAY;

using ValuesTest = EngineTest;

TEST_F(ValuesTest, StrictConversionAnswersExactlyTheEnginesTable) {
    auto strict = fn<GDExtensionInterfaceVariantCanConvertStrict>("variant_can_convert_strict");
    const GDExtensionVariantType types[] = {NIL,         BOOL,      INT,    FLOAT,      STRING,
                                            STRING_NAME, NODE_PATH, OBJECT, DICTIONARY, ARRAY};
    // Besides "same type" and "to NIL", only these pairs pass.
    const std::set<std::pair<int, int>> across = {
        {NIL, OBJECT}, {BOOL, FLOAT}, {INT, FLOAT}, {NODE_PATH, STRING}, {STRING_NAME, STRING}};
    // Every ordered pair of the ten types is tried, 100 in all, so a conversion that wrongly
    // passes is caught as well as one that is missing. Direction matters: INT to FLOAT is in the
    // set and passes, FLOAT to INT is not and must fail.
    for (auto from : types) {
        for (auto to : types) {
            const bool expected = from == to || to == NIL || across.count({from, to}) != 0;
            EXPECT_EQ(strict(from, to), expected ? 1 : 0)
                << standin::type_name(from) << " -> " << standin::type_name(to);
        }
    }
}

// Reads what a to-type converter wrote, as a Variant, and destroys it.
Variant read_typed(GDExtensionVariantType type, void* bytes) {
    // How many bytes are valid and whether they need destroying depends on the type, so type must
    // be the one the converter was fetched for.
    switch (type) {
        case BOOL:
            // A bool is one byte here, and only the value 1 counts as true. Any other non-zero
            // byte would read as false and fail a row that expects true.
            return Variant(*static_cast<std::uint8_t*>(bytes) == 1);
        case INT:
            return Variant(*static_cast<std::int64_t*>(bytes));
        case FLOAT:
            return Variant(*static_cast<double*>(bytes));
        case OBJECT:
            // The bytes hold the object pointer itself, hence the cast to a pointer to a pointer.
            return Variant(*static_cast<Object**>(bytes));
        case STRING: {
            // The text has to be copied into v before the destructor runs, because after it the
            // bytes no longer hold a living String.
            Variant v(standin::String::text_at(bytes));
            Engine::interface_function<GDExtensionInterfaceVariantGetPtrDestructor>(
                "variant_get_ptr_destructor")(STRING)(bytes);
            return v;
        }
        case STRING_NAME: {
            Variant v = Variant::string_name(StringName::text_at(bytes));
            Engine::interface_function<GDExtensionInterfaceVariantGetPtrDestructor>(
                "variant_get_ptr_destructor")(STRING_NAME)(bytes);
            return v;
        }
        // A type without a reader fails the test instead of returning a plausible value. Nothing
        // is destroyed on this path, so a new heap type needs a case of its own.
        default:
            ADD_FAILURE() << "no reader for " << standin::type_name(type);
            return Variant();
    }
}

TEST_F(ValuesTest, ToTypeConvertsAsTheEngine) {
    struct Case {
        Variant input;
        GDExtensionVariantType target;
        Variant expected;
    };
    // Floats lose their fraction towards zero: 2.75 gives 2 and -2.75 gives -2, where rounding
    // down would give -3. Where no sensible conversion exists the result is the target's empty
    // value, not an error: an int becomes an empty StringName or a null object, and a dictionary
    // becomes 0.0.
    const Case cases[] = {
        {Variant(3), FLOAT, Variant(3.0)},
        {Variant(true), FLOAT, Variant(1.0)},
        {Variant(2.75), INT, Variant(2)},
        {Variant(-2.75), INT, Variant(-2)},
        {Variant("-17"), INT, Variant(-17)},
        {Variant::string_name("enemy"), STRING, Variant("enemy")},
        {Variant::node_path("a/b"), STRING, Variant("a/b")},
        {Variant(12), STRING, Variant("12")},
        {Variant(), BOOL, Variant(false)},
        {Variant(5), BOOL, Variant(true)},
        {Variant(""), BOOL, Variant(false)},
        {Variant("x"), STRING_NAME, Variant::string_name("x")},
        {Variant(1), STRING_NAME, Variant::string_name("")},
        {Variant(), OBJECT, Variant::object(nullptr)},
        {Variant(7), OBJECT, Variant::object(nullptr)},
        {Variant::dictionary({{Variant("k"), Variant(1)}}), FLOAT, Variant(0.0)},
    };
    auto to_type =
        fn<GDExtensionInterfaceGetVariantToTypeConstructor>("get_variant_to_type_constructor");
    for (const Case& c : cases) {
        // Eight bytes hold any of the targets in the table: a bool, a 64-bit number, a pointer, or
        // the engine's String and StringName. The buffer is raw, so read_typed has to destroy what
        // is written there.
        alignas(8) unsigned char out[8];
        // The converter works on a copy, so the constant row stays untouched and can still supply
        // the text of a failure message.
        Variant input = c.input;
        to_type(c.target)(out, input.ptr());
        EXPECT_EQ(read_typed(c.target, out), c.expected)
            << c.input.text() << " to " << standin::type_name(c.target);
    }
}

TEST_F(ValuesTest, ObjectVariantKeepsTheStoredPointerEvenWhenStale) {
    Object* node = engine.construct("Node");
    Variant held(node);
    engine.free_object(node);
    Object* out = nullptr;
    // The converter hands back the stored pointer without asking whether the object lives, so a
    // caller must check for itself. The Variant's own text does notice the death.
    fn<GDExtensionInterfaceGetVariantToTypeConstructor>("get_variant_to_type_constructor")(OBJECT)(
        &out, held.ptr());
    EXPECT_EQ(out, node);
    EXPECT_EQ(held.text(), "<Freed Object>");

    // From a null pointer comes an OBJECT Variant without an object, not NIL.
    Object* none = nullptr;
    // The slot takes a whole Variant, 24 bytes, whereas the typed values in these tests fit in 8.
    alignas(8) unsigned char slot[24];
    fn<GDExtensionInterfaceGetVariantFromTypeConstructor>("get_variant_from_type_constructor")(
        OBJECT)(slot, &none);
    EXPECT_EQ(Variant::at(slot).type(), OBJECT);
    EXPECT_EQ(Variant::at(slot).as_object(), nullptr);
    EXPECT_EQ(Variant::at(slot).text(), "<Object#null>");
}

TEST_F(ValuesTest, FromTypeKeepsTheValue) {
    auto from_type =
        fn<GDExtensionInterfaceGetVariantFromTypeConstructor>("get_variant_from_type_constructor");
    alignas(8) unsigned char slot[24];
    std::uint8_t yes = 1;
    from_type(BOOL)(slot, &yes);
    EXPECT_EQ(Variant::at(slot), Variant(true));
    // The largest unsigned 32-bit number: cut down to a signed 32-bit value it would come back as
    // -1.
    GDExtensionInt big = 4294967295;
    from_type(INT)(slot, &big);
    EXPECT_EQ(Variant::at(slot), Variant(4294967295));
    double half = 0.5;
    from_type(FLOAT)(slot, &half);
    EXPECT_EQ(Variant::at(slot), Variant(0.5));
    standin::String text("日本");
    // The slot is overwritten freely up to here because BOOL, INT and FLOAT own nothing on the
    // heap. STRING does, so it comes last and is followed by variant_destroy.
    from_type(STRING)(slot, text.ptr());
    EXPECT_EQ(Variant::at(slot), Variant("日本"));
    fn<GDExtensionInterfaceVariantDestroy>("variant_destroy")(slot);
}

TEST_F(ValuesTest, ConvertersExistOnlyForRealTypes) {
    EXPECT_EQ(fn<GDExtensionInterfaceGetVariantFromTypeConstructor>(
                  "get_variant_from_type_constructor")(NIL),
              nullptr);
    EXPECT_EQ(
        fn<GDExtensionInterfaceGetVariantToTypeConstructor>("get_variant_to_type_constructor")(NIL),
        nullptr);
    // One error for each of the two refused lookups. A missing destructor, by contrast, is
    // answered with null and no error.
    EXPECT_EQ(messages(engine).size(), 2u);
}

TEST_F(ValuesTest, TextIsWhatPrintShows) {
    // A text on its own is printed bare, but inside a container it is quoted, with & before a
    // StringName, ^ before a NodePath and inner quotes escaped. A whole float keeps its ".0", so
    // 3.0 stays distinct from 3, and the empty dictionary has two spaces between its braces.
    const std::pair<Variant, std::string> cases[] = {
        {Variant(), "<null>"},
        {Variant(true), "true"},
        {Variant(false), "false"},
        {Variant(-42), "-42"},
        {Variant(1.5), "1.5"},
        {Variant(3.0), "3.0"},
        {Variant("héllo"), "héllo"},
        {Variant::string_name("play"), "play"},
        {Variant::node_path("Root/Pool"), "Root/Pool"},
        {Variant::object(nullptr), "<Object#null>"},
        {Variant::dictionary(), "{  }"},
        {Variant::dictionary({{Variant("a"), Variant(1)}, {Variant("b"), Variant::array({2})}}),
         "{ \"a\": 1, \"b\": [2] }"},
        {Variant::array(), "[]"},
        {Variant::array({Variant(1), Variant("two"), Variant::string_name("three"),
                         Variant::node_path("four"), Variant("q\"")}),
         "[1, \"two\", &\"three\", ^\"four\", \"q\\\"\"]"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(value.text(), text);
    }
    // Kept out of the table because the expected text contains an id known only at run time.
    Object* node = engine.construct("Node");
    EXPECT_EQ(Variant(node).text(), "<Node#" + std::to_string(node->id()) + ">");
}

TEST_F(ValuesTest, Utf8StringsAreParsedAsTheEngineParsesThem) {
    struct Case {
        const char* bytes;
        // Counted in bytes, not characters; -1 means up to the terminating NUL.
        GDExtensionInt size;
        const char* text;
        GDExtensionInt error;
    };
    // The first row is five characters in 6 bytes. A NUL ends the text even inside the given size,
    // so 5 bytes of "ab\0cd" give "ab". Malformed input still yields a usable string, with U+FFFD
    // (EF BF BD) in place of the bad bytes and a return value of 30; the overlong pair C0 AF gives
    // one such character, not two. The literal "a\xFF" is split before "b" because the hex escape
    // would otherwise take the b as another digit.
    const Case cases[] = {
        {"h\xC3\xA9llo", 6, "h\xC3\xA9llo", 0},
        {"abcdef", 3, "abc", 0},
        {"up to nul", -1, "up to nul", 0},
        {"ab\0cd", 5, "ab", 0},
        {"", 0, "", 0},
        {"a\xFF"
         "b",
         3,
         "a\xEF\xBF\xBD"
         "b",
         30},
        {"\xC3", 1, "\xEF\xBF\xBD", 30},
        {"\xC0\xAF", 2, "\xEF\xBF\xBD", 30},  // overlong
    };
    auto make = fn<GDExtensionInterfaceStringNewWithUtf8CharsAndLen2>(
        "string_new_with_utf8_chars_and_len2");
    auto destroy =
        fn<GDExtensionInterfaceVariantGetPtrDestructor>("variant_get_ptr_destructor")(STRING);
    for (const Case& c : cases) {
        alignas(8) unsigned char string[8];
        EXPECT_EQ(make(string, c.bytes, c.size), c.error) << c.text;
        EXPECT_EQ(standin::String::text_at(string), c.text);
        destroy(string);
    }
    // One message for each of the three malformed rows, and none for the valid ones.
    EXPECT_EQ(messages(engine).size(), 3u);
}

// The interface takes a pointer to characters: even an empty text needs one.
TEST_F(ValuesTest, NullCharactersStopTheProcessEvenWithoutALength) {
    // The text is used as a regular expression, so its literal parentheses are escaped.
    const auto refusal = [](const std::string& who) {
        return "standin: " + who +
               " was given a null character pointer \\(\"\" is the empty text\\)\n";
    };
    alignas(8) unsigned char out[8];
    // A length of 0 does not excuse the null pointer: the process stops rather than producing an
    // empty string. The same holds for the two StringName functions below.
    EXPECT_EXIT(fn<GDExtensionInterfaceStringNewWithUtf8CharsAndLen2>(
                    "string_new_with_utf8_chars_and_len2")(out, nullptr, 0),
                testing::KilledBySignal(SIGABRT), refusal("string_new_with_utf8_chars_and_len2"));
    EXPECT_EXIT(fn<GDExtensionInterfaceStringNameNewWithUtf8CharsAndLen>(
                    "string_name_new_with_utf8_chars_and_len")(out, nullptr, 0),
                testing::KilledBySignal(SIGABRT),
                refusal("string_name_new_with_utf8_chars_and_len"));
    EXPECT_EXIT(fn<GDExtensionInterfaceStringNameNewWithLatin1Chars>(
                    "string_name_new_with_latin1_chars")(out, nullptr, 0),
                testing::KilledBySignal(SIGABRT), refusal("string_name_new_with_latin1_chars"));
}

TEST_F(ValuesTest, Utf8CharsReportTheFullLengthAndWriteAtMostTheMaximum) {
    standin::String text("h\xC3\xA9llo");
    auto to_utf8 = fn<GDExtensionInterfaceStringToUtf8Chars>("string_to_utf8_chars");
    // A null buffer with a maximum of 0 only measures, which lets a caller size its buffer first.
    EXPECT_EQ(to_utf8(text.ptr(), nullptr, 0), 6);
    char buffer[8] = "#######";
    // Three bytes are room for h and the two bytes of é. The return value is still the full 6, so
    // it must not be taken for the number of bytes written.
    EXPECT_EQ(to_utf8(text.ptr(), buffer, 3), 6);
    // The four # left over show that no terminating NUL is written either. The string ends only
    // because the buffer's own last byte is still NUL.
    EXPECT_EQ(std::string(buffer), "h\xC3\xA9####");
}

TEST_F(ValuesTest, Latin1NamesBecomeUtf8) {
    alignas(8) unsigned char name[8];
    fn<GDExtensionInterfaceStringNameNewWithLatin1Chars>("string_name_new_with_latin1_chars")(
        name, "caf\xE9", 1);
    // The single Latin-1 byte E9 has become the two UTF-8 bytes C3 A9.
    EXPECT_EQ(StringName::text_at(name), "caf\xC3\xA9");
    fn<GDExtensionInterfaceVariantGetPtrDestructor>("variant_get_ptr_destructor")(STRING_NAME)(
        name);
}

TEST_F(ValuesTest, TypedConstructorsByIndex) {
    auto constructor =
        fn<GDExtensionInterfaceVariantGetPtrConstructor>("variant_get_ptr_constructor");
    auto destructor = fn<GDExtensionInterfaceVariantGetPtrDestructor>("variant_get_ptr_destructor");
    StringName name("enemy");
    standin::String text("orc");
    alignas(8) unsigned char out[8];

    const GDExtensionConstTypePtr from_name[] = {name.ptr()};
    // The index picks the constructor, and its meaning depends on the type: 2 makes a String from
    // a StringName here, and a StringName from a String below. Index 1 copies a value of the same
    // type and index 0 makes an empty one, which needs no arguments.
    constructor(STRING, 2)(out, from_name);
    EXPECT_EQ(standin::String::text_at(out), "enemy");
    destructor(STRING)(out);

    const GDExtensionConstTypePtr from_text[] = {text.ptr()};
    constructor(STRING_NAME, 2)(out, from_text);
    EXPECT_EQ(StringName::text_at(out), "orc");
    destructor(STRING_NAME)(out);

    constructor(STRING, 1)(out, from_text);
    EXPECT_EQ(standin::String::text_at(out), "orc");
    destructor(STRING)(out);

    constructor(STRING_NAME, 0)(out, nullptr);
    EXPECT_EQ(StringName::text_at(out), "");
    destructor(STRING_NAME)(out);
}

TEST_F(ValuesTest, ConstructorIndexBeyondTheEnginesIsRefused) {
    auto constructor =
        fn<GDExtensionInterfaceVariantGetPtrConstructor>("variant_get_ptr_constructor");
    // 4 and 3 are the first indexes past the end: the messages give a size of 4 for STRING, so 0
    // to 3 exist, and a size of 3 for STRING_NAME, so 0 to 2 exist.
    EXPECT_EQ(constructor(STRING, 4), nullptr);
    EXPECT_EQ(constructor(STRING_NAME, 3), nullptr);
    EXPECT_EQ(
        messages(engine),
        (std::vector<std::string>{
            "Index p_constructor = 4 is out of bounds (construct_data[p_type].size() = 4).",
            "Index p_constructor = 3 is out of bounds (construct_data[p_type].size() = 3)."}));
}

TEST_F(ValuesTest, OnlyHeapTypesHaveDestructors) {
    auto destructor = fn<GDExtensionInterfaceVariantGetPtrDestructor>("variant_get_ptr_destructor");
    for (auto type : {STRING, STRING_NAME, NODE_PATH, DICTIONARY, ARRAY}) {
        EXPECT_NE(destructor(type), nullptr) << standin::type_name(type);
    }
    for (auto type : {NIL, BOOL, INT, FLOAT, OBJECT}) {
        EXPECT_EQ(destructor(type), nullptr) << standin::type_name(type);
    }
    // Null is an ordinary answer for types that own nothing, so a caller must check the pointer
    // before calling it, but no error is recorded.
    EXPECT_TRUE(engine.engine_errors().empty());
}

TEST_F(ValuesTest, LiveCountsFollowEveryValueMadeAndDestroyed) {
    // Counts are compared with this starting point, so values already alive elsewhere do not
    // disturb the result.
    const LiveValues before = live_values();
    auto constructor =
        fn<GDExtensionInterfaceVariantGetPtrConstructor>("variant_get_ptr_constructor");
    auto destructor = fn<GDExtensionInterfaceVariantGetPtrDestructor>("variant_get_ptr_destructor");
    auto from_type =
        fn<GDExtensionInterfaceGetVariantFromTypeConstructor>("get_variant_from_type_constructor");
    auto destroy = fn<GDExtensionInterfaceVariantDestroy>("variant_destroy");

    alignas(8) unsigned char string[8];
    alignas(8) unsigned char name[8];
    alignas(8) unsigned char variant[24];
    constructor(STRING, 0)(string, nullptr);  // even an empty value counts
    constructor(STRING_NAME, 0)(name, nullptr);
    from_type(STRING)(variant, string);
    // Two more strings are alive, the one constructed directly and the copy inside the Variant,
    // but only one more StringName.
    EXPECT_EQ(engine.live_strings(), before.strings + 2);
    EXPECT_EQ(engine.live_string_names(), before.string_names + 1);

    destructor(STRING)(string);
    destructor(STRING_NAME)(name);
    EXPECT_EQ(engine.live_strings(), before.strings + 1);  // the Variant holds its own copy
    destroy(variant);
    EXPECT_EQ(live_values(), before);
}

TEST_F(ValuesTest, AValueUsedAfterItsDestructionStopsTheProcess) {
    auto destructor = fn<GDExtensionInterfaceVariantGetPtrDestructor>("variant_get_ptr_destructor");
    alignas(8) unsigned char string[8];
    fn<GDExtensionInterfaceVariantGetPtrConstructor>("variant_get_ptr_constructor")(STRING, 0)(
        string, nullptr);
    // This first destruction is the legal one. Both checks below start from the same dead bytes,
    // which are still readable stack memory, so it is the engine's own check that stops the
    // process and not a memory fault.
    destructor(STRING)(string);
    EXPECT_EXIT(destructor(STRING)(string), testing::KilledBySignal(SIGABRT),
                "standin: destructor:STRING was given a String that is not alive");
    EXPECT_EXIT(
        fn<GDExtensionInterfaceStringToUtf8Chars>("string_to_utf8_chars")(string, nullptr, 0),
        testing::KilledBySignal(SIGABRT),
        "standin: string_to_utf8_chars was given a String that is not alive");
}

TEST_F(ValuesTest, AValueOfAnotherKindStopsTheProcess) {
    // The name is alive, so the refusal is about its kind and the message differs from the one for
    // a dead value.
    StringName name("not a string");
    EXPECT_EXIT(
        fn<GDExtensionInterfaceStringToUtf8Chars>("string_to_utf8_chars")(name.ptr(), nullptr, 0),
        testing::KilledBySignal(SIGABRT),
        "standin: string_to_utf8_chars was given a StringName where a String belongs");
}

TEST_F(ValuesTest, AVariantDestroyedTwiceStopsTheProcess) {
    auto destroy = fn<GDExtensionInterfaceVariantDestroy>("variant_destroy");
    alignas(8) unsigned char variant[24];
    // Placement new builds the Variant in raw bytes, so no destructor runs on it at the end of the
    // scope and variant_destroy alone ends its life.
    new (variant) Variant("text");
    destroy(variant);
    // The message speaks of a String because that is the value the Variant held when it was
    // destroyed the first time.
    EXPECT_EXIT(destroy(variant), testing::KilledBySignal(SIGABRT),
                "standin: variant_destroy was given a String that is not alive");
}

}  // namespace
}  // namespace standin_test
