#pragma once

#include "binding/gdextension.h"

namespace vedaduzuvo {

// KespECSService's `_ready`: outside the editor, logs the ready and module-load lines
// and starts the ECS worker (once per process).
void service_ready(GDExtensionClassInstancePtr instance, const GDExtensionConstTypePtr* args,
                   GDExtensionTypePtr result);

}  // namespace vedaduzuvo
