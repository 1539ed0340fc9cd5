/*
 * Builds the exception by moving its three by-value strings into the members.
 */
#include "core/Error.h"

#include <utility>

namespace Orvane {

Error::Error(std::string message, std::string caller, std::string fullPath)
    : message_(std::move(message)), caller_(std::move(caller)), fullPath_(std::move(fullPath)) {}

}  // namespace Orvane
