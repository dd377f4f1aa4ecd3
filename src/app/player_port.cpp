/*
 * Holds the process-wide player factory, null until one is set.
 */
#include "app/player_port.h"

namespace {
CPlayerFactory g_playerFactory = nullptr;
}  // namespace

void SetPlayerFactory(CPlayerFactory factory) { g_playerFactory = factory; }

CPlayerFactory GetPlayerFactory() { return g_playerFactory; }
