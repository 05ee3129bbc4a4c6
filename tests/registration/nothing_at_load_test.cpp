// The library runs none of its code at load: before any engine exists, nothing is
// entered anywhere. The class id is made on first use and stays.

#include <gtest/gtest.h>

#include "binding/class_names.h"
#include "lib/service_class.h"

namespace {

TEST(NothingAtLoad, NoClassNameIsEnteredThenTheServiceIdIsStable) {
    // First in the binary, before anything has asked for a class id.
    EXPECT_EQ(binding::class_name_count(), 0U);

    const binding::class_id first = vedaduzuvo::service_class_id();
    const std::size_t names = binding::class_name_count();
    EXPECT_EQ(names, 1U);
    EXPECT_EQ(vedaduzuvo::service_class_id(), first);
    EXPECT_EQ(binding::class_id_of("KespECSService"), first);
    EXPECT_EQ(binding::class_name_count(), names);
    EXPECT_EQ(binding::class_name_text(first), "KespECSService");
    EXPECT_NE(binding::class_id_of("Node"), first);
}

}  // namespace
