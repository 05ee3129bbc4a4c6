/*
 * Declares the functions whose addresses the method table hands to the engine. Their signatures
 * must match the engine's callback types exactly, as the table stores them as plain function
 * pointers.
 */
#pragma once
// The call entries of KespECSService's script methods: a Variant entry for
// dynamic calls and a typed entry for pointer calls, per method.

#include "binding/gdextension.h"

namespace vedaduzuvo {

// Takes three Variants: enemy type, distance and sound pool. Failures are reported through
// `error`.
void on_enemy_detected_varcall(void* method_userdata, GDExtensionClassInstancePtr instance,
                               const GDExtensionConstVariantPtr* args,
                               GDExtensionInt argument_count, GDExtensionVariantPtr result,
                               GDExtensionCallError* error);
// Takes the same three values as typed pointers; with no error parameter, it cannot report failure
// to its caller that way.
void on_enemy_detected_ptrcall(void* method_userdata, GDExtensionClassInstancePtr instance,
                               const GDExtensionConstTypePtr* args, GDExtensionTypePtr result);

// Registered as const, without arguments, returning a bool.
void is_ecs_alive_varcall(void* method_userdata, GDExtensionClassInstancePtr instance,
                          const GDExtensionConstVariantPtr* args, GDExtensionInt argument_count,
                          GDExtensionVariantPtr result, GDExtensionCallError* error);
void is_ecs_alive_ptrcall(void* method_userdata, GDExtensionClassInstancePtr instance,
                          const GDExtensionConstTypePtr* args, GDExtensionTypePtr result);

// Registered as const, without arguments, returning an integer marked as unsigned 32-bit.
void get_ecs_tick_varcall(void* method_userdata, GDExtensionClassInstancePtr instance,
                          const GDExtensionConstVariantPtr* args, GDExtensionInt argument_count,
                          GDExtensionVariantPtr result, GDExtensionCallError* error);
void get_ecs_tick_ptrcall(void* method_userdata, GDExtensionClassInstancePtr instance,
                          const GDExtensionConstTypePtr* args, GDExtensionTypePtr result);

}  // namespace vedaduzuvo
