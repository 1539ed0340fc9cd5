#include "main/Engine.h"

int main(int, char**) {
    Orvane::Engine engine("Data/defaultConfig.xml");
    engine.Run();
    return 0;
}
