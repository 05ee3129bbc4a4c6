// What the load-time constructors leave behind, before any engine exists.

#include <gtest/gtest.h>

#include "binding/class_names.h"
#include "binding/class_registry.h"
#include "lib/service_class.h"
#include "lib/service_instance.h"
#include "lib/service_ready.h"

namespace {

using binding::entry_kind;

TEST(RegistryAtLoad, HoldsThreeSceneEntriesForTheServiceClass) {
    const auto entries = binding::registry_entries();
    // The count has to be fatal on mismatch: kinds has three elements and entries 0 to 2 are
    // indexed below, so any other size must end the test here.
    ASSERT_EQ(entries.size(), 3U);
    const entry_kind kinds[] = {entry_kind::class_info, entry_kind::inherent_methods,
                                entry_kind::engine_callbacks};
    for (std::size_t index = 0; index < entries.size(); ++index) {
        EXPECT_EQ(entries[index].cls, vedaduzuvo::service_class_id());
        EXPECT_EQ(entries[index].level, GDEXTENSION_INITIALIZATION_SCENE);
        EXPECT_EQ(entries[index].kind, kinds[index]);
    }

    // Each payload is read from the entry whose kind the loop above has just compared, so the
    // order class info, inherent methods, engine callbacks is part of what is being checked.
    const binding::class_entry& info = entries[0].class_info;
    EXPECT_EQ(binding::class_name_text(info.base), "Node");
    EXPECT_EQ(info.free_instance, &vedaduzuvo::service_free_instance);
    // The cast fixes the function type that register_nothing is taken as, because EXPECT_EQ is a
    // template and deduces its operand types. The same name is compared as a pre_ready_hook
    // further down.
    EXPECT_EQ(info.register_class,
              static_cast<binding::registration_function>(&vedaduzuvo::register_nothing));
    EXPECT_FALSE(info.tool);
    EXPECT_FALSE(info.internal);
    EXPECT_TRUE(info.instantiable);
    EXPECT_EQ(info.default_get_virtual, nullptr);

    const binding::inherent_method_entry& inherent = entries[1].inherent_methods;
    EXPECT_EQ(inherent.register_methods_and_constants,
              &vedaduzuvo::register_service_methods_and_constants);
    EXPECT_EQ(inherent.pre_ready,
              static_cast<binding::pre_ready_hook>(&vedaduzuvo::register_nothing));

    const binding::engine_callbacks_entry& callbacks = entries[2].engine_callbacks;
    EXPECT_EQ(callbacks.create_instance, &vedaduzuvo::service_create_instance);
    EXPECT_EQ(callbacks.recreate_instance, &vedaduzuvo::service_recreate_instance);
    EXPECT_EQ(callbacks.get_virtual, &vedaduzuvo::service_get_virtual);
    EXPECT_EQ(callbacks.register_class, nullptr);
}

TEST(RegistryAtLoad, ListsHoldOneStepEach) {
    vedaduzuvo::registration_lists& lists = vedaduzuvo::service_registration_lists();
    // The lists are read under their own mutex, held until the test ends. std::mutex is not
    // recursive, so nothing called below may take this lock again.
    const std::lock_guard<std::mutex> hold(lists.lock);
    ASSERT_EQ(lists.methods.size(), 1U);
    EXPECT_EQ(lists.methods[0], &vedaduzuvo::register_service_methods);
    ASSERT_EQ(lists.constants.size(), 1U);
    EXPECT_EQ(lists.constants[0], &vedaduzuvo::register_service_constants);
}

TEST(RegistryAtLoad, ClassIdIsStableAndTheNameEnteredOnce) {
    const binding::class_id first = vedaduzuvo::service_class_id();
    // Counted after the first service_class_id() call, so a name entered by that call is already
    // included. The two lookups that follow must then leave the count unchanged.
    const std::size_t names = binding::class_name_count();
    EXPECT_EQ(vedaduzuvo::service_class_id(), first);
    EXPECT_EQ(binding::class_id_of("KespECSService"), first);
    EXPECT_EQ(binding::class_name_count(), names);
    EXPECT_EQ(binding::class_name_text(first), "KespECSService");
    // Looked up last, so that whatever this call does to the name table cannot disturb the count
    // compared above.
    EXPECT_NE(binding::class_id_of("Node"), first);
}

}  // namespace
