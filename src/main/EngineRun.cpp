#include <cstdio>

#include "main/Engine.h"

namespace Orvane {

void Engine::Run() { std::fprintf(stderr, "glimmets: the main loop is not built yet\n"); }

}  // namespace Orvane
