#pragma once

namespace Orvane {

class Logger {
public:
};

extern Logger* gLogger;

}  // namespace Orvane
