#include "../core/game_manager.h"
