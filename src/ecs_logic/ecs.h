#pragma once

namespace ecs_logic {

// Starts the ECS worker: the first call in the process writes the ECS start line and
// creates the ECS thread; every later call returns at once. Engine main thread.
void ecs();

}  // namespace ecs_logic
