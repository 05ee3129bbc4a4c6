/*
 * Checks what a newly built worker_state holds before it has ticked: one entity in its world, two
 * registered components and a motion query that already matches the entity's table. The expected
 * ids follow the order of registration, Position 0 and Velocity 1, and the tests build on that.
 * The last test runs in a child process and reports through its exit status.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ecs_logic/heartbeat.h"
#include "ecs_logic/worker.h"
#include "lib/components.h"
#include "world_probe.h"

namespace {

using vedaduzuvo::Position;
using vedaduzuvo::Velocity;

constexpr ecs::entity the_entity{0};

TEST(WorkerSetUp, BuildsOneEntityAtRestMovingAlongX) {
    ecs_logic::worker_state state;
    ecs::world& world = state.world;
    EXPECT_EQ(world.change_tick(), 1u);
    EXPECT_EQ(world.last_change_tick(), 0u);
    ASSERT_EQ(world.entity_count(), 1u);

    const Position& position = world_probe::value_of<Position>(world, the_entity);
    const Velocity& velocity = world_probe::value_of<Velocity>(world, the_entity);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_EQ(velocity.x, 1.0f);
    EXPECT_EQ(velocity.y, 0.0f);
    EXPECT_EQ(velocity.z, 0.0f);
    for (const ecs::column* column : {&world_probe::column_of<Position>(world, the_entity),
                                      &world_probe::column_of<Velocity>(world, the_entity)}) {
        // Row 0 is the entity's, being the only one. Both ticks equal the world's change tick of
        // 1, so the values count as added and changed since last_change_tick, which is 0.
        EXPECT_EQ(column->added_ticks()[0], 1u);
        EXPECT_EQ(column->changed_ticks()[0], 1u);
    }
    ASSERT_EQ(world.bundles().size(), 1u);
    EXPECT_EQ(world.bundles()[0].components, (runtime::vector<ecs::component_id>{0, 1}));
}

TEST(WorkerSetUp, RegistersPositionThenVelocityOnce) {
    ecs_logic::worker_state state;
    ecs::component_registry& registry = state.world.components();
    // Registering a second time returns the id the set-up gave out; the size of 2 below shows that
    // no new record was made.
    EXPECT_EQ(vedaduzuvo::register_position_component(registry), 0u);
    EXPECT_EQ(vedaduzuvo::register_velocity_component(registry), 1u);
    ASSERT_EQ(registry.size(), 2u);

    const std::string_view names[] = {"vedaduzuvo::Position", "vedaduzuvo::Velocity"};
    for (ecs::component_id id = 0; id < 2; ++id) {
        SCOPED_TRACE(names[id]);
        const ecs::component_record& record = registry.record(id);
        EXPECT_EQ(record.id, id);
        EXPECT_EQ(record.descriptor.name, names[id]);
        // Three 4-byte floats, x, y and z, with no padding.
        EXPECT_EQ(record.descriptor.size, 12u);
        EXPECT_EQ(record.descriptor.alignment, 4u);
        EXPECT_EQ(record.descriptor.drop, nullptr);
        EXPECT_EQ(record.descriptor.storage, ecs::storage_kind::table);
        EXPECT_TRUE(record.descriptor.movable_between_threads);
        EXPECT_TRUE(record.descriptor.shareable_between_threads);
    }
    EXPECT_EQ(registry.record(0).descriptor.key, ecs::key_of<Position>());
    EXPECT_EQ(registry.record(1).descriptor.key, ecs::key_of<Velocity>());
}

TEST(WorkerSetUp, MotionQueryMatchesTheOneTableWithItsOneRow) {
    ecs_logic::worker_state state;
    const ecs::query_matches& matches = state.motion_query.matches();
    EXPECT_EQ(matches.owner(), state.world.id());
    EXPECT_EQ(matches.fetched(), (std::array<ecs::component_id, 2>{0, 1}));
    // These are component ids: a tick writes Position (0) and reads Velocity (1).
    EXPECT_EQ(matches.access().written, 0u);
    EXPECT_EQ(matches.access().read, 1u);
    ASSERT_EQ(matches.archetypes().size(), 1u);
    ASSERT_EQ(matches.tables().size(), 1u);
    EXPECT_EQ(matches.archetypes()[0], state.world.location(the_entity).archetype);
    // The stored table is an index into world.tables(), as the row count below uses it.
    EXPECT_EQ(matches.tables()[0].table, state.world.location(the_entity).table);
    EXPECT_EQ(state.world.tables()[matches.tables()[0].table].row_count(), 1u);
}

// A death-test child is a fresh process: there the worker's world is the
// first one, and nothing has ticked.
TEST(WorkerSetUpDeathTest, InAFreshProcessTheWorldIsIdZeroAndNothingHasTicked) {
    // Each failed check sets a bit of its own, so the exit status tells which ones failed: 5 would
    // mean the tick counter (1) and the world id (4). The counters are read before the state is
    // built.
    EXPECT_EXIT(
        {
            int faults = 0;
            if (ecs_logic::ecs_tick.load() != 0) {
                faults |= 1;
            }
            if (ecs_logic::ecs_last_beat_ms.load() != 0) {
                faults |= 2;
            }
            const ecs_logic::worker_state state;
            if (state.world.id() != 0) {
                faults |= 4;
            }
            std::_Exit(faults);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
