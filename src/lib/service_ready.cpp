/*
 * Handles the node's ready call under exclusive access to its instance: in the editor it does
 * nothing more, otherwise it prints two lines and starts the ECS worker.
 */
#include "lib/service_ready.h"

#include "binding/engine_print.h"
#include "binding/interface.h"
#include "binding/object_handle.h"
#include "ecs_logic/ecs.h"
#include "lib/native_side.h"
#include "lib/service_instance.h"
#include "runtime/text.h"

namespace vedaduzuvo {
namespace {

constexpr std::string_view ready_line = "[KESP] ✅ KespECSService 运行模式就绪";
// Counts UTF-8 bytes: 23 ASCII characters, 3 bytes for the check mark and 18 for the six Chinese
// characters make 44.
static_assert(ready_line.size() == 44);

bool is_editor_hint() {
    const binding::object_handle engine_singleton = binding::singleton("Engine");
    GDExtensionBool hint = 0;
    const binding::engine_interface& api = binding::engine();
    api.object_method_bind_ptrcall(api.engine_is_editor_hint, engine_singleton.object, nullptr,
                                   &hint);
    return hint != 0;
}

}  // namespace

void service_ready(GDExtensionClassInstancePtr instance, const GDExtensionConstTypePtr* /*args*/,
                   GDExtensionTypePtr /*result*/) {
    const exclusive_access access(instance_from(instance));
    if (is_editor_hint()) {
        return;
    }
    binding::engine_print_line(ready_line);
    binding::engine_print_line(
        runtime::concat(native_side, "内部加载文件模块 ", "ecs_logic::ecs()", " 成功"));
    ecs_logic::ecs();
}

}  // namespace vedaduzuvo
