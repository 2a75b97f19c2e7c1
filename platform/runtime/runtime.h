// The whole language runtime the windows are written against.
#pragma once

#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/encodages.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/nombres.h"
#include "platform/runtime/variant.h"
