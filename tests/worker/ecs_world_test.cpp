/*
 * Exercises worlds, the component registry, spawning and queries directly, with no engine loaded,
 * from ids and ticks through column contents to the misuses that abort the process. Nearly every
 * test builds its own world or registry, so it can expect exact entity indices, component ids and
 * rows: these count from 0 in the order the test spawns and registers. World ids are the
 * exception, as they come from one counter shared by the whole process, so tests compare them
 * relatively or put the counter back. Queries are followed from creation through update to the
 * table views, whose writes are then read back through the world.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <limits>
#include <string_view>

#include "ecs/query.h"
#include "ecs/world.h"
#include "fatal_messages.h"
#include "lib/components.h"
#include "world_probe.h"

namespace {

using fatal_messages::line;
using testing::HasSubstr;
using testing::KilledBySignal;
using vedaduzuvo::Position;
using vedaduzuvo::Velocity;

// One float and a trivial destructor: the descriptor test counts on size 4, alignment 4 and a null
// drop function.
struct Mass {
    static constexpr std::string_view component_name = "tests::Mass";
    float kilograms;
};

// A further distinct type, used to shift the ids of other components and to make component sets
// that differ from theirs.
struct Tag {
    static constexpr std::string_view component_name = "tests::Tag";
    char unused;
};

// Its alignment of 32 is twice the 16 that the expected message gives as the most a column
// provides, so registering it must fail.
struct alignas(32) Wide {
    static constexpr std::string_view component_name = "tests::Wide";
    float lanes[8];
};

TEST(EcsWorld, StartsEmptyAtChangeTickOne) {
    const ecs::world world;
    EXPECT_EQ(world.change_tick(), 1u);
    EXPECT_EQ(world.last_change_tick(), 0u);
    EXPECT_EQ(world.components().size(), 0u);
    EXPECT_EQ(world.entity_count(), 0u);
    EXPECT_TRUE(world.archetypes().empty());
    EXPECT_TRUE(world.tables().empty());
}

// The counter holds the next id to hand out, not the last one given. Both checks are relative
// because worlds made earlier in the process have already advanced it.
TEST(EcsWorld, IdsComeFromTheProcessCounterInCreationOrder) {
    const ecs::world first;
    const ecs::world second;
    EXPECT_EQ(second.id(), first.id() + 1);
    EXPECT_EQ(ecs::world_id_counter().load(), second.id() + 1);
}

TEST(EcsWorld, TheLastIdBeforeTheLimitIsStillHandedOut) {
    std::atomic<ecs::world_id>& counter = ecs::world_id_counter();
    const ecs::world_id saved = counter.load();
    constexpr ecs::world_id largest = std::numeric_limits<ecs::world_id>::max();
    // The maximum itself is never handed out: a counter at maximum - 1 still yields that id and
    // then rests at the maximum, the value at which the next test expects creation to abort.
    counter.store(largest - 1);
    const ecs::world last;
    EXPECT_EQ(last.id(), largest - 1);
    EXPECT_EQ(counter.load(), largest);
    // Without this, the counter would stay at the maximum and the next world made in this process
    // would abort.
    counter.store(saved);
}

TEST(EcsWorldDeathTest, CreatingAWorldWithEveryIdTakenIsFatal) {
    EXPECT_EXIT(
        {
            ecs::world_id_counter().store(std::numeric_limits<ecs::world_id>::max());
            const ecs::world world;
        },
        KilledBySignal(SIGABRT), HasSubstr(line(fatal_messages::world_ids_taken)));
}

TEST(EcsRegistry, HandsOutIdsInRegistrationOrderAndOnlyOncePerType) {
    ecs::component_registry registry;
    EXPECT_EQ(registry.register_component<Mass>(), 0u);
    EXPECT_EQ(registry.register_component<Position>(), 1u);
    // Registering a known type returns its old id and uses up no new one, which is why Tag then
    // gets 2 and not 3.
    EXPECT_EQ(registry.register_component<Mass>(), 0u);
    EXPECT_EQ(registry.register_component<Tag>(), 2u);
    EXPECT_EQ(registry.size(), 3u);
    EXPECT_EQ(registry.find<Position>(), 1u);
    // A lookup does not register: a type not seen before gives an empty optional.
    EXPECT_EQ(registry.find<Velocity>(), std::nullopt);
}

TEST(EcsRegistry, RecordsTheDescriptorOfEachType) {
    ecs::component_registry registry;
    // Tag goes first so that Mass gets id 1; the record is then found by id and is not merely the
    // first one.
    registry.register_component<Tag>();
    registry.register_component<Mass>();
    const ecs::component_record& mass = registry.record(1);
    EXPECT_EQ(mass.id, 1u);
    EXPECT_EQ(mass.descriptor.name, "tests::Mass");
    EXPECT_EQ(mass.descriptor.key, ecs::key_of<Mass>());
    EXPECT_NE(mass.descriptor.key, ecs::key_of<Tag>());
    EXPECT_EQ(mass.descriptor.size, 4u);
    EXPECT_EQ(mass.descriptor.alignment, 4u);
    EXPECT_EQ(mass.descriptor.drop, nullptr);
    EXPECT_EQ(mass.descriptor.storage, ecs::storage_kind::table);
    EXPECT_TRUE(mass.descriptor.movable_between_threads);
    EXPECT_TRUE(mass.descriptor.shareable_between_threads);
}

TEST(EcsRegistryDeathTest, AComponentAlignedBeyondColumnStorageIsFatal) {
    ecs::component_registry registry;
    EXPECT_EXIT(registry.register_component<Wide>(), KilledBySignal(SIGABRT),
                HasSubstr(line(fatal_messages::alignment_beyond_columns("tests::Wide", 32, 16))));
}

TEST(EcsSpawn, WritesEachValueIntoItsColumnStampedAtTheChangeTick) {
    ecs::world world;
    const ecs::entity spawned = world.spawn(Mass{2.5f}, Position{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(spawned.index, 0u);
    EXPECT_EQ(world.entity_count(), 1u);
    EXPECT_EQ(world_probe::value_of<Mass>(world, spawned).kilograms, 2.5f);
    const Position& position = world_probe::value_of<Position>(world, spawned);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    // A location gives the table and the row within it. The only entity sits in row 0, and a spawn
    // stamps both ticks, since a new value counts as added and as changed.
    for (const ecs::column& column : world.tables()[world.location(spawned).table].columns()) {
        EXPECT_EQ(column.added_ticks()[0], world.change_tick());
        EXPECT_EQ(column.changed_ticks()[0], world.change_tick());
    }
}

TEST(EcsSpawn, TheSameSetInAnyOrderSharesOneArchetypeAndTable) {
    ecs::world world;
    // The first spawn registers its components as written, so Position gets id 0 and Velocity id
    // 1; the id lists checked below rest on this.
    const ecs::entity first = world.spawn(Position{1, 0, 0}, Velocity{2, 0, 0});
    const ecs::entity second = world.spawn(Velocity{4, 0, 0}, Position{3, 0, 0});
    const ecs::entity third = world.spawn(Position{5, 0, 0});

    EXPECT_EQ(second.index, 1u);
    EXPECT_EQ(third.index, 2u);
    ASSERT_EQ(world.archetypes().size(), 2u);
    EXPECT_EQ(world.tables().size(), 2u);
    EXPECT_EQ(world.location(first).archetype, world.location(second).archetype);
    EXPECT_EQ(world.location(first).table, world.location(second).table);
    EXPECT_NE(world.location(first).archetype, world.location(third).archetype);
    // Rows count within a table, while entity indices run across the whole world.
    EXPECT_EQ(world.location(first).row, 0u);
    EXPECT_EQ(world.location(second).row, 1u);
    EXPECT_EQ(world.tables()[world.location(first).table].row_count(), 2u);
    // The second spawn names its values in the opposite order to the first. Values must reach
    // columns by component, not by argument position, or 3 and 4 would be swapped here.
    EXPECT_EQ(world_probe::value_of<Position>(world, second).x, 3.0f);
    EXPECT_EQ(world_probe::value_of<Velocity>(world, second).x, 4.0f);

    // Bundles are remembered as written; archetypes by their sorted set.
    ASSERT_EQ(world.bundles().size(), 3u);
    EXPECT_EQ(world.bundles()[0].components, (runtime::vector<ecs::component_id>{0, 1}));
    // Velocity (1) was written before Position (0), so this bundle keeps {1, 0} though its entity
    // shares archetype {0, 1}.
    EXPECT_EQ(world.bundles()[1].components, (runtime::vector<ecs::component_id>{1, 0}));
    EXPECT_EQ(world.archetypes()[0].components, (runtime::vector<ecs::component_id>{0, 1}));
}

TEST(EcsSpawnDeathTest, ABundleThatNamesAComponentTwiceIsFatal) {
    ecs::world world;
    const auto message = HasSubstr(line(fatal_messages::component_twice_in_bundle("tests::Mass")));
    EXPECT_EXIT(world.spawn(Mass{1}, Mass{2}), KilledBySignal(SIGABRT), message);
    // The repeated type is not adjacent here, so comparing neighbours in the written order would
    // miss it.
    EXPECT_EXIT(world.spawn(Mass{1}, Tag{}, Mass{2}), KilledBySignal(SIGABRT), message);
    // Asking for an archetype without spawning makes the same check. The extra parentheses keep
    // the template's commas from splitting the macro's arguments.
    EXPECT_EXIT((world.archetype_of<Tag, Mass, Mass>()), KilledBySignal(SIGABRT), message);
}

// The function takes the count directly, so the limit is tested without creating 2^32 entities:
// 0xFFFFFFFF is the last value that fits, and 2^32 is the first refused.
TEST(EcsEntities, IndicesCoverTheWhole32BitRangeAndNoMore) {
    EXPECT_EQ(ecs::next_entity_index(0), 0u);
    EXPECT_EQ(ecs::next_entity_index(std::size_t{0xFFFF'FFFF}), 0xFFFF'FFFFu);
    EXPECT_EXIT(static_cast<void>(ecs::next_entity_index(std::size_t{1} << 32)),
                KilledBySignal(SIGABRT), HasSubstr(line(fatal_messages::entity_indices_taken)));
}

TEST(EcsQuery, CreationRegistersWrittenThenReadAndMatchesNothing) {
    ecs::world world;
    // The written component is the first template argument and is registered first, hence Velocity
    // 0 and Position 1.
    const ecs::query_state<Velocity, Position> query(world);
    EXPECT_EQ(world.components().find<Velocity>(), 0u);
    EXPECT_EQ(world.components().find<Position>(), 1u);
    EXPECT_EQ(query.matches().owner(), world.id());
    EXPECT_EQ(query.matches().fetched(), (std::array<ecs::component_id, 2>{0, 1}));
    EXPECT_EQ(query.matches().access().written, 0u);
    EXPECT_EQ(query.matches().access().read, 1u);
    EXPECT_TRUE(query.matches().archetypes().empty());
    EXPECT_TRUE(query.matches().tables().empty());
}

TEST(EcsQuery, UpdateAddsOnlyNewArchetypesWithBothComponentsInIdOrder) {
    ecs::world world;
    ecs::query_state<Position, Velocity> query(world);
    const ecs::archetype_id mass_only = world.archetype_of<Mass>();
    world.spawn(Velocity{1, 0, 0}, Position{});
    // Creates the archetype and its table but no entity, so the query must match it and later show
    // a table with 0 rows.
    const ecs::archetype_id empty = world.archetype_of<Tag, Position, Velocity>();
    world.spawn(Position{}, Mass{});
    query.update(world);
    query.update(world);  // nothing new: nothing added twice

    // Entity 0 is the first spawn, since asking for an archetype uses up no entity index.
    const ecs::archetype_id both = world.location(ecs::entity{0}).archetype;
    EXPECT_NE(mass_only, both);
    ASSERT_EQ(query.matches().archetypes().size(), 2u);
    EXPECT_EQ(query.matches().archetypes()[0], both);
    EXPECT_EQ(query.matches().archetypes()[1], empty);

    const ecs::archetype_id later = world.archetype_of<Mass, Velocity, Position>();
    // Lands in the archetype just requested, whatever the order of the values, giving the third
    // table its one row.
    world.spawn(Position{}, Velocity{}, Mass{});
    query.update(world);
    ASSERT_EQ(query.matches().archetypes().size(), 3u);
    EXPECT_EQ(query.matches().archetypes()[2], later);

    // Must stop the test on a mismatch, because the loop below stores into an array of three.
    ASSERT_EQ(query.matches().tables().size(), 3u);
    std::size_t rows[3] = {};
    std::size_t index = 0;
    for (const auto table : query.tables(world)) {
        EXPECT_EQ(query.matches().tables()[index].table,
                  world.archetypes()[query.matches().archetypes()[index]].table);
        rows[index++] = table.row_count();
    }
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(rows[0], 1u);
    EXPECT_EQ(rows[1], 0u);
    EXPECT_EQ(rows[2], 1u);
}

TEST(EcsQuery, TablesGiveTheWrittenAndReadColumnsOfEachRow) {
    ecs::world world;
    world.spawn(Mass{}, Velocity{7, 8, 9}, Position{1, 2, 3});
    ecs::query_state<Position, Velocity> query(world);
    query.update(world);
    for (const auto table : query.tables(world)) {
        ASSERT_EQ(table.row_count(), 1u);
        EXPECT_EQ(table.written()[0].y, 2.0f);
        EXPECT_EQ(table.read()[0].z, 9.0f);
        // Writes through the view and then reads back through the world, which shows that the view
        // refers to the column's own storage and not to a copy.
        table.written()[0].y = 5.0f;
        table.written_changed_ticks()[0] = 42;
    }
    EXPECT_EQ(world_probe::value_of<Position>(world, ecs::entity{0}).y, 5.0f);
    EXPECT_EQ(world_probe::column_of<Position>(world, ecs::entity{0}).changed_ticks()[0], 42u);
    // The column that was only read keeps the tick of the spawn, 1, while the written one now
    // shows 42.
    EXPECT_EQ(world_probe::column_of<Velocity>(world, ecs::entity{0}).changed_ticks()[0], 1u);
}

TEST(EcsQueryDeathTest, WritingAndReadingTheSameComponentIsFatal) {
    ecs::world world;
    EXPECT_EXIT((ecs::query_state<Position, Position>(world)), KilledBySignal(SIGABRT),
                HasSubstr(line(fatal_messages::query_writes_and_reads("vedaduzuvo::Position"))));
}

TEST(EcsQueryDeathTest, UsingAQueryWithAnotherWorldIsFatal) {
    ecs::world home;
    ecs::world other;
    // Component ids follow each world's own registration order, so ids kept for one world could
    // name other components in another. Both calls below must refuse the foreign world even though
    // it is empty.
    ecs::query_state<Position, Velocity> query(home);
    const auto message =
        testing::ContainsRegex(line(fatal_messages::query_of_another_world("[0-9]+", "[0-9]+")));
    EXPECT_EXIT(query.update(other), KilledBySignal(SIGABRT), message);
    EXPECT_EXIT(static_cast<void>(query.tables(other)), KilledBySignal(SIGABRT), message);
}

}  // namespace
