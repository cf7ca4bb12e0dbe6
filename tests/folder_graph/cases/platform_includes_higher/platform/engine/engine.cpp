#include "platform/engine/engine.h"
#include "platform/ui/button.h"
