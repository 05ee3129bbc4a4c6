#pragma once
// A query over the entities that have one component it writes and one it reads.
//
//   ecs::query_state<Position, Velocity> motion(world);
//   motion.update(world);
//   for (const auto table : motion.tables(world)) { ... table.written()[row] ... }

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "ecs/component.h"
#include "ecs/entity.h"
#include "ecs/table.h"
#include "ecs/world.h"
#include "runtime/memory.h"

namespace ecs {

// What a query does with the components it fetches.
struct query_access {
    component_id written;
    component_id read;
};

// A table the query matched, with where its two columns are in it.
struct matched_table {
    table_id table;
    std::size_t written_column;
    std::size_t read_column;
};

// The part of a query state that does not depend on the component types.
class query_matches {
  public:
    // Fatal when `written` and `read` are the same component.
    query_matches(const world& target, component_id written, component_id read);

    [[nodiscard]] world_id owner() const noexcept { return owner_; }
    [[nodiscard]] const query_access& access() const noexcept { return access_; }
    [[nodiscard]] std::array<component_id, 2> fetched() const noexcept {
        return {access_.written, access_.read};
    }
    [[nodiscard]] std::span<const archetype_id> archetypes() const noexcept { return archetypes_; }
    [[nodiscard]] std::span<const matched_table> tables() const noexcept { return tables_; }

    // Examines the archetypes created since the previous update, in id order.
    void update(const world& target);
    // Fatal unless `target` is the world the query was created for.
    void check_world(const world& target) const;

  private:
    world_id owner_;
    query_access access_;
    std::size_t archetypes_seen_ = 0;
    runtime::vector<archetype_id> archetypes_;
    runtime::vector<matched_table> tables_;  // in the order first matched
};

// The rows of one matched table, as the query sees them.
template <component Written, component Read>
class query_table {
  public:
    query_table(table& rows, const matched_table& match) noexcept : rows_(&rows), match_(&match) {}

    [[nodiscard]] std::size_t row_count() const noexcept { return rows_->row_count(); }
    [[nodiscard]] bool empty() const noexcept { return rows_->empty(); }

    [[nodiscard]] std::span<Written> written() const noexcept {
        return written_column().template values<Written>();
    }
    // Writing through the query marks each row changed here.
    [[nodiscard]] std::span<std::uint32_t> written_changed_ticks() const noexcept {
        return written_column().changed_ticks();
    }
    [[nodiscard]] std::span<const Read> read() const noexcept {
        return std::as_const(rows_->columns()[match_->read_column]).template values<Read>();
    }

  private:
    [[nodiscard]] column& written_column() const noexcept {
        return rows_->columns()[match_->written_column];
    }

    table* rows_;
    const matched_table* match_;
};

template <component Written, component Read>
class query_state {
  public:
    // Registers `Written`, then `Read`, with the world; matches nothing yet.
    explicit query_state(world& target) : matches_(create(target)) {}

    [[nodiscard]] const query_matches& matches() const noexcept { return matches_; }

    void update(const world& target) { matches_.update(target); }

    class table_range {
      public:
        class iterator {
          public:
            iterator(std::span<table> tables, const matched_table* match) noexcept
                : tables_(tables), match_(match) {}
            query_table<Written, Read> operator*() const noexcept {
                return {tables_[match_->table], *match_};
            }
            iterator& operator++() noexcept {
                ++match_;
                return *this;
            }
            bool operator==(const iterator& other) const noexcept { return match_ == other.match_; }

          private:
            std::span<table> tables_;
            const matched_table* match_;
        };

        table_range(std::span<table> tables, std::span<const matched_table> matched) noexcept
            : tables_(tables), matched_(matched) {}
        [[nodiscard]] iterator begin() const noexcept { return {tables_, matched_.data()}; }
        [[nodiscard]] iterator end() const noexcept {
            return {tables_, matched_.data() + matched_.size()};
        }

      private:
        std::span<table> tables_;
        std::span<const matched_table> matched_;
    };

    // The matched tables as of the last update, in the order first matched.
    [[nodiscard]] table_range tables(world& target) const {
        matches_.check_world(target);
        return {target.tables(), matches_.tables()};
    }

  private:
    static query_matches create(world& target) {
        // Separate statements: the ids must come in fetch order.
        const component_id written = target.components().register_component<Written>();
        const component_id read = target.components().register_component<Read>();
        return {target, written, read};
    }

    query_matches matches_;
};

}  // namespace ecs
