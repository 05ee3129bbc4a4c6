#pragma once
// The stand-in engine for tests and the demo: one include for all of it.

#include "standin/engine.h"
#include "standin/object.h"
#include "standin/values.h"
